#!/usr/bin/env bash
# Saves the whole X screen of $DISPLAY (the harness's Xvfb) as a PNG file, or only the X
# window WINDOW-ID (as xdotool names it). A Wine window shown wholly inside another window of
# the same program reads back black from the screen under this Wine and Xvfb, though the
# window itself holds what it painted: such a window is photographed by its id.
set -euo pipefail

(($# == 1 || $# == 2)) || {
    echo "usage: screenshot.sh OUT.png [WINDOW-ID]" >&2
    exit 2
}
[[ -n ${DISPLAY:-} ]] || {
    echo "screenshot.sh: DISPLAY is not set (start the harness: pk_wine_start)" >&2
    exit 1
}
out=$1
what=(-root)
(($# == 2)) && what=(-id "$2")
tmp=$(mktemp "$out.XXXXXX")
trap 'rm -f "$tmp"' EXIT
xwd "${what[@]}" -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pnmtopng >"$tmp" 2>/dev/null
chmod 644 "$tmp"
mv "$tmp" "$out"
