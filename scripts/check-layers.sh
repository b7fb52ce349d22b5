#!/usr/bin/env bash
# Keeps the engine's layers pointing down. The table below lists the source folders in layer
# order, lowest first; a file may include files of its own layer and of the layers below, never
# of one above. A folder written "dir/." holds only the files directly in dir/; any other
# folder holds everything under it, and a file belongs to the longest folder that holds it.
# The layers marked "apart" hold folders that never include each other, and a layer with a
# list of "only" paths reaches the layers below it through those alone. Lists each offending
# include as file:line and exits 1 when there is one. tests/, bench/ and fuzz/ are not checked.
#
# The window-system seam is the files directly in wsi/ (wsi.h, itask.h, iwindata.h, imonitor.h,
# steps.inc): what the engine asks of a window system. The folders below wsi/ hold the portable
# window-side halves of the classes, a layer above the rules.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# layer name        | folders                                   | apart | only
read -r -d '' LAYERS <<'EOF'
runtime             | file sysdep include                       |       |
window-system seam  | wsi/.                                     |       |
object core         | object/core                               |       |
declarations        | object/decl object/resources              |       |
visual base         | object/visual                             |       |
classes             | object/windows object/controls object/items | apart |
dialog formats      | format                                    |       |
rules               | rule                                      |       |
window side         | wsi                                       |       |
system sides        | wsimsw wsiheadless                        |       |
programming API     | binding                                   |       |
server and map      | server map                                |       | include wsi/imonitor.h object/core/evnames.h
programs            | arch                                      |       |
EOF

# scan ROOT TABLE: prints each include of ROOT's sources that the table forbids.
scan() {
    local root=$1 table=$2 tops
    tops=$(awk -F'|' '{n = split($2, f, " "); for (i = 1; i <= n; i++) { sub(/\/.*/, "", f[i]); print f[i] }}' \
        <<<"$table" | sort -u)
    (
        cd "$root" || exit 2
        # shellcheck disable=SC2086
        find $tops -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.y' \
            -o -name '*.rc' \) 2>/dev/null | LC_ALL=C sort |
            xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"'
    ) | awk -F'|' -v table="$table" '
        function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
        BEGIN {
            nl = split(table, rows, "\n")
            for (l = 1; l <= nl; l++) {
                split(rows[l], c, "|")
                nf = split(trim(c[2]), f, " ")
                for (i = 1; i <= nf; i++) layer[f[i]] = l
                apart[l] = trim(c[3]) == "apart"
                only[l] = trim(c[4])
            }
        }
        # The table folder that holds `p`, or "" when none does.
        function home(p,    d, best, e) {
            d = p; sub(/\/[^\/]*$/, "", d)
            best = ""
            for (e in layer) {
                if (e ~ /\/\.$/) { if (d "/." != e) continue }
                else if (index(p, e "/") != 1) continue
                if (length(e) > length(best)) best = e
            }
            return best
        }
        function allowed(p, list,    n, a, i) {
            n = split(list, a, " ")
            for (i = 1; i <= n; i++) if (p == a[i] || index(p, a[i] "/") == 1) return 1
            return 0
        }
        {
            split($0, part, ":")
            src = part[1]; target = $0
            sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
            s = home(src); t = home(target)
            if (s == "" || t == "") next
            ls = layer[s]; lt = layer[t]
            why = ""
            if (lt > ls) why = "points up"
            else if (lt == ls && apart[ls] && s != t) why = "reaches a folder beside its own"
            else if (lt < ls && only[ls] != "" && !allowed(target, only[ls]))
                why = "reaches the engine past " only[ls]
            if (why != "") print part[1] ":" part[2] ": " target " (" why ")"
        }'
}

# A fixture tree with one allowed and one forbidden include of each rule.
selftest() {
    local dir want got
    dir=$(mktemp -d) || return 1
    mkdir -p "$dir"/{file,format/script,wsi/core,object/windows,object/items,map}
    printf '#include "file/alloc.h"\n#include "format/script/parse.h"\n' >"$dir/file/a.h"
    printf '#include "wsi/wsi.h"\n#include "wsi/core/x.h"\n' >"$dir/format/script/b.cpp"
    printf '#include "object/windows/w.h"\n#include "object/items/c.h"\n' >"$dir/object/windows/c.cpp"
    printf '#include "wsi/imonitor.h"\n#include "wsi/wsi.h"\n' >"$dir/map/d.cpp"
    want='file/a.h:2: format/script/parse.h (points up)
format/script/b.cpp:2: wsi/core/x.h (points up)
map/d.cpp:2: wsi/wsi.h (reaches the engine past include wsi/imonitor.h object/core/evnames.h)
object/windows/c.cpp:2: object/items/c.h (reaches a folder beside its own)'
    got=$(scan "$dir" "$LAYERS" | LC_ALL=C sort)
    rm -rf "$dir"
    [[ $got == "$want" ]] || { printf 'check-layers: self-test failed, got:\n%s\n' "$got"; return 1; }
}

selftest || exit 1
hits=$(scan . "$LAYERS")
if [[ -n $hits ]]; then
    echo "check-layers: includes that break the layer order:"
    echo "$hits"
    exit 1
fi
echo "check-layers: every include points down the layer table"
