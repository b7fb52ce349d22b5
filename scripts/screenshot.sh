#!/usr/bin/env bash
# Saves the whole X screen of $DISPLAY (the harness's Xvfb) as a PNG file.
set -euo pipefail

(($# == 1)) || {
    echo "usage: screenshot.sh OUT.png" >&2
    exit 2
}
[[ -n ${DISPLAY:-} ]] || {
    echo "screenshot.sh: DISPLAY is not set (start the harness: pk_wine_start)" >&2
    exit 1
}
out=$1
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pnmtopng >"$tmp" 2>/dev/null
chmod 644 "$tmp"
mv "$tmp" "$out"
