#!/usr/bin/env bash
# Builds the native and 64-bit Windows trees and shows what was built.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/build-lib.sh

bash scripts/setup.sh
for preset in native win64; do
    pk_build_preset "$preset"
done

echo
echo "formhost.exe and spawnhost.exe come with later work; nothing runs yet. Built:"
find build/native build/win64 -path '*/CMakeFiles' -prune -o -path '*/wineprefix' -prune -o \
    -type f \( -name '*.exe' -o -name '*.a' -o -perm -u+x \) ! -name 'libgtest*' -print | sort
