#!/bin/sh
# Builds the Debian package from a build tree into a folder of its own and checks it as a
# packager would: the file name, every file a user needs, the face model (or that it is missing,
# said plainly), the dependencies read from the programs, the desktop entry and the AppStream
# metadata validated, the manual pages readable, and lintian's verdict where lintian is there.
# Usage: check-package.sh BUILD_DIR SOURCE_DIR VERSION
set -eu
build=$1
source=$2
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
deb="$work/kalvora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb") (cpack made: $(ls "$work"))"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
expected="/usr/bin/kalvora
/usr/bin/kalvora-cli
/usr/share/applications/io.github.kalvora.Kalvora.desktop
/usr/share/mime/packages/kalvora-session.xml
/usr/share/metainfo/io.github.kalvora.Kalvora.metainfo.xml
/usr/share/icons/hicolor/scalable/apps/kalvora.svg
/usr/share/man/man1/kalvora.1.gz
/usr/share/man/man1/kalvora-cli.1.gz
/usr/share/bash-completion/completions/kalvora-cli
/usr/share/doc/kalvora/copyright
/usr/share/doc/kalvora/changelog.gz"
for size in 16 22 24 32 48 64 128 256; do
    expected="$expected
/usr/share/icons/hicolor/${size}x${size}/apps/kalvora.png"
done
echo "$expected" | while read -r f; do
    grep -qx "$f" "$work/files" || fail "the package has no $f"
done
model="/usr/share/kalvora/models/face_landmark.tflite"
if [ -f "$source/data/models/face_landmark.tflite" ]; then
    for f in "$model" /usr/share/kalvora/models/LICENSE-Apache-2.0 /usr/share/kalvora/models/NOTICE; do
        grep -qx "$f" "$work/files" || fail "the package has no $f"
    done
else
    grep -qx "$model" "$work/files" && fail "a model the build never fetched is in the package"
    echo "NOTE: the face model was not fetched (scripts/fetch-face-model.sh): the package is" \
        "built without it, and automatic placement of the front will say it is missing."
fi

# The dependencies are the programs' own, as dpkg-shlibdeps reads them, and the cascade's.
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libopencv-core libheif1 opencv-data; do
    echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/io.github.kalvora.Kalvora.desktop" ||
    fail "the desktop entry is not valid"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.kalvora.Kalvora.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
for page in kalvora kalvora-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $page warns: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$work/root/usr/share/man/man1/$page.1.gz" 2>/dev/null |
        grep -q "^EXAMPLES" || fail "man $page has no examples"
done

if command -v lintian >/dev/null 2>&1; then
    lintian --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" ||
        true
    lintian --fail-on error,warning "$deb" >/dev/null 2>&1 || fail "lintian reports errors or warnings"
else
    echo "NOTE: lintian is not installed; the package was not checked by it."
fi
echo "kalvora_${version} is whole: $(wc -l <"$work/files") entries"
