#!/usr/bin/env bash
# Keeps the engine's layers pointing down: the runtime (the files at the root of file/)
# includes nothing from the script language (file/script/), the binary files (file/bile/),
# object/, rule/, binding/ or the programs above them, and object/ includes nothing from
# rule/, binding/ or the programs. The dialog server's mapping layer (map/) reaches the
# engine through its public calls only: nothing of the engine's folders. Lists each
# offending include as file:line and exits 1 when there is one.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
failed=0

# check LABEL FOLDERS FILE... : reports the files' includes of the folders they may not reach.
check() {
    local label=$1 above=$2
    shift 2
    local hits
    (($# == 0)) && return 0
    hits=$(grep -nHE "${include}(${above})/" "$@")
    if [[ -n $hits ]]; then
        echo "check-layers: $label includes a folder it may not reach:"
        echo "$hits"
        failed=1
    fi
}

shopt -s nullglob globstar
runtime=(file/*.cpp file/*.h file/*.inc)
objects=(object/**/*.cpp object/**/*.h object/**/*.inc)

check "the runtime in file/" 'file/script|file/bile|object|rule|binding|server|arch|wsimsw' "${runtime[@]}"
check "object/" 'rule|binding|server|arch|wsimsw' "${objects[@]}"
mapping=(map/*.cpp map/*.h)
check "map/" 'file|sysdep|object|rule|binding|wsi|wsimsw|wsiheadless' "${mapping[@]}"

if ((failed)); then exit 1; fi
echo "check-layers: file/ runtime (${#runtime[@]} files), object/ (${#objects[@]} files) and map/ (${#mapping[@]} files) point down"
