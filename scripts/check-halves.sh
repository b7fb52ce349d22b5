#!/usr/bin/env bash
# Keeps each class header's "Halves:" line complete. A class is a `YClassRecord Y...ClassRec`
# defined in a file below object/; its header is the header beside that file whose "Halves:"
# line names the file. The line is the comment from "Halves:" to the end of its sentence (a
# period before a blank or the end of a line, or a semicolon); every word in it with a slash
# is a path from the top of the tree, where `*` stands for any characters but a slash.
#
# The files of a class are the file of its record and every file that defines a function
# registered for the class: a slot of its record (`.classfunc = ...`, `.wsiHandler = ...`) or
# an entry of a slot row `{&Y...ClassRec, ...}` (the binary and print rows, the window-system
# rows). What an ancestor class registers too, or defines in the file of its record, is the
# ancestor's. A file that holds rows for the classes of more than one header is a registry,
# not a half: the functions it defines for its own rows do not count. Only the source folders
# below are read; the headless window side stands in for the Win32 one in the tests and is
# not a half.
#
# Lists each file missing from its class header's line, each class whose record file no
# header beside it names, and each path on a line that names no file, and exits 1 when there
# is one.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.." || exit 2

# The folders whose sources are read (a folder inside another is listed by itself too).
FOLDERS="object/ format/print/ format/bile/ format/script/ wsi/ wsimsw/"

# scan ROOT: prints each fault of the sources below ROOT.
scan() {
    local root=$1 all sources
    all=$(mktemp) && sources=$(mktemp) || return 2
    (
        cd "$root" || exit 2
        find . -type d \( -name build -o -name '.git' \) -prune -o -type f -print |
            sed 's#^\./##' >"$all"
        # shellcheck disable=SC2086
        find $FOLDERS -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null |
            LC_ALL=C sort -u >"$sources"
        # shellcheck disable=SC2016
        xargs -r awk -v all="$all" '
        function dirof(p) { sub(/\/[^\/]*$/, "", p); return p }
        # A path with `*` as a regular expression.
        function globre(g) {
            gsub(/[.+?^${}()|[\]\\]/, "\\\\&", g)
            gsub(/\*/, "[^/]*", g)
            return "^" g "$"
        }
        function named(header, path,    n, t, i) {
            n = split(tokens[header], t, " ")
            for (i = 1; i <= n; i++) if (path ~ globre(t[i])) return 1
            return 0
        }
        # The words with a slash of a "Halves:" text, cut at the end of its sentence.
        function words(text,    n, w, i, out, s) {
            if (match(text, /\.([ \t]|$)|;/)) text = substr(text, 1, RSTART - 1)
            gsub(/[,()]/, " ", text)
            n = split(text, w, /[ \t]+/)
            out = ""
            for (i = 1; i <= n; i++) if (w[i] ~ /\//) out = out " " w[i]
            return out
        }
        # Whether an ancestor of the class registers the function too: it then belongs to
        # the ancestor.
        function inherited(c, f,    p) {
            for (p = parent[c]; p != ""; p = parent[p]) if ((p, f) in registered) return 1
            return 0
        }
        # Whether the file holds the record of an ancestor of the class: what it defines
        # then belongs to the ancestor.
        function ancestral(c, file,    p) {
            for (p = parent[c]; p != ""; p = parent[p]) if (recfile[p] == file) return 1
            return 0
        }
        # Notes the names of the row read.
        function row(    n, ids, i) {
            sub(/\}.*/, "", rowrest)
            n = split(rowrest, ids, /[^A-Za-z0-9_]+/)
            for (i = 1; i <= n; i++) {
                if (ids[i] !~ /^[A-Za-z_]/ || ids[i] == "nullptr" || ids[i] ~ /ClassRec$/) continue
                want[++nwant] = rowcls SUBSEP ids[i] SUBSEP FILENAME
                registered[rowcls, ids[i]] = 1
            }
            rowcls = ""
        }
        BEGIN { while ((getline line < all) > 0) present[line] = 1 }
        FNR == 1 { halves = ""; collecting = 0; record = ""; rowcls = "" }
        # The "Halves:" text of a header, over as many comment lines as it takes.
        FILENAME ~ /\.h$/ {
            if (!collecting && !(FILENAME in tokens) && /^\/\/ Halves:/) {
                collecting = 1
                halves = substr($0, index($0, "Halves:") + 7)
            } else if (collecting && /^\/\//) {
                halves = halves " " substr($0, 3)
            } else if (collecting) {
                collecting = 0
                tokens[FILENAME] = words(halves)
            }
            if (collecting && halves ~ /\.([ \t]|$)|;/) {
                collecting = 0
                tokens[FILENAME] = words(halves)
            }
        }
        /^YClassRecord Y[A-Za-z0-9_]*ClassRec = \{/ {
            record = $2; sub(/ClassRec$/, "", record); sub(/^Y/, "", record)
            recfile[record] = FILENAME
            next
        }
        record != "" && /^\};/ { record = ""; next }
        record != "" && match($0, /\.parent = &Y[A-Za-z0-9_]*ClassRec/) {
            parent[record] = substr($0, RSTART + 12, RLENGTH - 20)
            next
        }
        # A slot of the record being read.
        record != "" && match($0, /\.([a-z]+func|wsi(Handler|Filter|Inqval)) = &?[A-Za-z_]+/) {
            s = substr($0, RSTART); sub(/^[^=]*= &?/, "", s); sub(/[^A-Za-z0-9_].*/, "", s)
            want[++nwant] = record SUBSEP s SUBSEP FILENAME
            registered[record, s] = 1
            next
        }
        # A slot row: the class and the names after it, up to the brace that ends the row.
        rowcls != "" {
            rowrest = rowrest " " $0
            if (/\}/) row()
        }
        match($0, /\{&Y[A-Za-z0-9_]*ClassRec,/) {
            rowcls = substr($0, RSTART + 3, RLENGTH - 12)
            rowrest = substr($0, RSTART + RLENGTH)
            rowclasses[FILENAME] = rowclasses[FILENAME] " " rowcls
            if (rowrest ~ /\}/) row()
        }
        # A function defined at the top level of a source file.
        FILENAME ~ /\.cpp$/ && /^[A-Za-z_][^;=]*[A-Za-z0-9_]\(/ && !/;[ \t]*$/ {
            s = $0; sub(/\(.*/, "", s); sub(/.*[^A-Za-z0-9_]/, "", s)
            defs[s] = defs[s] " " FILENAME
        }
        END {
            for (c in recfile) {
                d = dirof(recfile[c])
                for (h in tokens)
                    if (dirof(h) == d && named(h, recfile[c])) header[c] = h
                if (!(c in header))
                    print recfile[c] ": the record of class " c " is on no Halves line beside it"
            }
            for (f in rowclasses) {
                n = split(rowclasses[f], cs, " "); first = ""
                for (i = 1; i <= n; i++) {
                    h = (cs[i] in header) ? header[cs[i]] : cs[i]
                    if (first == "") first = h
                    else if (h != first) registry[f] = 1
                }
            }
            for (k = 1; k <= nwant; k++) {
                split(want[k], w, SUBSEP)
                if (!(w[1] in header) || !(w[2] in defs) || inherited(w[1], w[2])) continue
                n = split(defs[w[2]], fs, " ")
                own = 0
                for (i = 1; i <= n; i++) if (fs[i] == w[3]) own = 1
                if (own && (w[3] in registry)) continue
                for (i = 1; i <= n; i++) {
                    if ((own && fs[i] != w[3]) || ancestral(w[1], fs[i])) continue
                    h = header[w[1]]
                    if (!named(h, fs[i]) && !((h SUBSEP fs[i]) in told)) {
                        told[h, fs[i]] = 1
                        print h ": " fs[i] " (" w[2] " of class " w[1] ") is not on its Halves line"
                    }
                }
            }
            for (h in tokens) {
                n = split(tokens[h], t, " ")
                for (i = 1; i <= n; i++) {
                    hit = 0
                    for (p in present) if (p ~ globre(t[i])) { hit = 1; break }
                    if (!hit) print h ": " t[i] " on its Halves line names no file"
                }
            }
        }' <"$sources"
    )
    rm -f "$all" "$sources"
}

# A fixture tree with one fault of each kind beside lines that are complete.
selftest() {
    local dir want got
    dir=$(mktemp -d) || return 1
    mkdir -p "$dir"/{object/items/,format/print/,format/bile/,wsi/items/,wsimsw/items/}
    printf '%s\n' '// The class.' '// Halves: object/items/box*.cpp, wsi/items/ibox.*,' \
        '// format/bile/bilebox.cpp (its records); and more/words.' '#pragma once' \
        >"$dir/object/items/box.h"
    printf '%s\n' '// Halves: object/items/pile.cpp, format/print/gone.cpp.' \
        >"$dir/object/items/pile.h"
    printf '%s\n' 'YClassRecord YBoxClassRec = {' '    .classfunc = YBoxClassFunc,' '};' \
        'int YBoxShared(void* object) {' '}' >"$dir/object/items/box.cpp"
    printf '%s\n' 'int YBoxClassFunc(YMessage* msg) {' '}' >"$dir/object/items/boxmsg.cpp"
    # A class of its own below `box`: what `box` registers or defines beside its record is
    # box's.
    printf '%s\n' '// Halves: object/items/crate.cpp.' >"$dir/object/items/crate.h"
    printf '%s\n' 'YClassRecord YCrateClassRec = {' '    .parent = &YBoxClassRec,' \
        '    .classfunc = YBoxClassFunc,' '    .createfunc = YBoxShared,' \
        '    .wsiFilter = YiCrateFilter,' '};' >"$dir/object/items/crate.cpp"
    printf '%s\n' 'intptr_t YiCrateFilter(void* object, YiFilterArgs* args) {' '}' \
        >"$dir/wsimsw/items/icrate.cpp"
    printf '%s\n' 'YClassRecord YPileClassRec = {' '    .queryfunc = YPileQuery,' '};' \
        >"$dir/object/items/pile.cpp"
    printf '%s\n' 'intptr_t YPileQuery(void* object, PK_Attribute query,' \
        '    intptr_t arg) {' '}' \
        >"$dir/object/items/pilequery.cpp"
    printf '%s\n' 'YClassRecord YLoneClassRec = {' '};' >"$dir/object/items/lone.cpp"
    printf '%s\n' 'PK_ID YBileBoxRead(YClassRecord* cls, PK_ID parent) {' '}' \
        >"$dir/format/bile/bilebox.cpp"
    printf '%s\n' 'int YBileBoxWrite(void* object, PK_ID id, int pass);' \
        'int YBileBoxWrite(void* object,' '    PK_ID id, int pass) {' '}' >"$dir/format/bile/bileboxw.cpp"
    printf '%s\n' 'int local(YiTask* task) {' '}' 'const YiClassSlots kRows[] = {' \
        '    {&YBoxClassRec, local, nullptr,' '     YiBoxInqval},' \
        '    {&YPileClassRec, local, nullptr},' \
        '};' 'const YClassFormatSlots kFormats[] = {' \
        '    {&YBoxClassRec, YBileBoxRead, YBileBoxWrite, nullptr, nullptr},' '};' \
        >"$dir/wsi/items/iclass.cpp"
    printf '%s\n' 'intptr_t YiBoxInqval(void* object, uint32_t attribute, intptr_t arg) {' '}' \
        >"$dir/wsimsw/items/ibox.cpp"
    want='object/items/box.h: format/bile/bileboxw.cpp (YBileBoxWrite of class Box) is not on its Halves line
object/items/box.h: wsi/items/ibox.* on its Halves line names no file
object/items/box.h: wsimsw/items/ibox.cpp (YiBoxInqval of class Box) is not on its Halves line
object/items/crate.h: wsimsw/items/icrate.cpp (YiCrateFilter of class Crate) is not on its Halves line
object/items/lone.cpp: the record of class Lone is on no Halves line beside it
object/items/pile.h: object/items/pilequery.cpp (YPileQuery of class Pile) is not on its Halves line
object/items/pile.h: format/print/gone.cpp on its Halves line names no file'
    want=$(LC_ALL=C sort <<<"$want")
    got=$(scan "$dir" | LC_ALL=C sort)
    rm -rf "$dir"
    [[ $got == "$want" ]] || { printf 'check-halves: self-test failed, got:\n%s\n' "$got"; return 1; }
}

selftest || exit 1
hits=$(scan . | LC_ALL=C sort)
if [[ -n $hits ]]; then
    echo "check-halves: class files missing from their headers' Halves lines:"
    echo "$hits"
    exit 1
fi
echo "check-halves: every class header names every file of its class"
