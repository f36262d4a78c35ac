#!/usr/bin/env bash
# Public-domain portraits for the automatic-placement tests, from Debian packages (their data
# only: nothing is installed). Without them those tests skip; everything else runs.
set -uo pipefail

cd "$(dirname "$0")/.."
target=data/testdata
mkdir -p "$target"

# fetch PACKAGE PATH-IN-PACKAGE: copies one file out of a Debian package into the test data.
fetch() {
    local package=$1 inside=$2
    local photo=$target/$(basename "$inside")
    [ -f "$photo" ] && return 0
    local work
    work=$(mktemp -d)
    download() { (cd "$work" && apt-get download "$package" >/dev/null 2>&1); }
    if ! download; then
        apt-get update -qq >/dev/null 2>&1 || true
        download || { echo "fetch-test-photos: $package not available" >&2; rm -rf "$work"; return 0; }
    fi
    dpkg -x "$work"/"$package"_*.deb "$work/extract"
    cp "$work/extract/$inside" "$photo"
    rm -rf "$work"
    echo "fetch-test-photos: $photo installed"
}

fetch python-matplotlib-data usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg
fetch python3-skimage usr/lib/python3/dist-packages/skimage/data/astronaut.png
