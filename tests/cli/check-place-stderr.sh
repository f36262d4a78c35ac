#!/bin/sh
# `place` on every photo of the photo corpus, and on the test portraits cut short, says at most
# one line on standard error, its own (beginning with the photo's quoted name), never an image
# library's; a photo cut short says so.
# Usage: check-place-stderr.sh KALVORA_CLI CORPUS_DIR TEST_PHOTOS_DIR
set -u
cli=$1
corpus=$2
photos=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for photo in "$photos"/astronaut.png "$photos"/grace_hopper.jpg; do
    [ -f "$photo" ] || continue
    name=$(basename "$photo")
    size=$(wc -c <"$photo")
    head -c $((size * 3 / 10)) "$photo" >"$work/cut-$name"
done
for photo in "$corpus"/* "$work"/cut-*; do
    QT_QPA_PLATFORM=offscreen "$cli" place "$photo" --view front >/dev/null 2>"$work/err"
    lines=$(wc -l <"$work/err")
    if [ "$lines" -gt 1 ] || { [ "$lines" -eq 1 ] && ! grep -q "^'" "$work/err"; }; then
        echo "FAIL: $(basename "$photo"): $(cat "$work/err")"
        status=1
    fi
    case $(basename "$photo") in
    cut-*)
        grep -q "the photo is cut short" "$work/err" ||
            { echo "FAIL: $(basename "$photo"): $(cat "$work/err")"; status=1; }
        ;;
    esac
done
exit $status
