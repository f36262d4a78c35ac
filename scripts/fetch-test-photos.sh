#!/usr/bin/env bash
# Public-domain portraits for the automatic-placement tests, from a Debian package (its data
# only: nothing is installed). Without them those tests skip; everything else runs.
set -uo pipefail

cd "$(dirname "$0")/.."
target=data/testdata
photo=$target/grace_hopper.jpg
[ -f "$photo" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fetch() { (cd "$work" && apt-get download python-matplotlib-data >/dev/null 2>&1); }
if ! fetch; then
    apt-get update -qq >/dev/null 2>&1 || true
    fetch || { echo "fetch-test-photos: python-matplotlib-data not available" >&2; exit 0; }
fi
dpkg -x "$work"/python-matplotlib-data_*.deb "$work/extract"
mkdir -p "$target"
cp "$work/extract/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg" "$photo"
echo "fetch-test-photos: $photo installed"
