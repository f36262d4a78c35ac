#!/usr/bin/env bash
# Installs the Debian packages Kalvora needs to build, test and run.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation
    libjpeg-turbo-progs
    libheif-dev libheif-examples qt6-image-formats-plugins
    poppler-utils
    libflatbuffers-dev flatbuffers-compiler
)

# `make fuzz` builds with clang and libFuzzer.
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

[ ${#missing[@]} -eq 0 ] && exec "$(dirname "$0")/fetch-face-model.sh"

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
"$(dirname "$0")/fetch-face-model.sh"
