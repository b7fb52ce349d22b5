#!/usr/bin/env bash
# Builds the native and 64-bit Windows trees, shows what was built and runs spawnhost.exe
# under wine64 against a test host.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/build-lib.sh

bash scripts/setup.sh
for preset in native win64; do
    pk_build_preset "$preset"
done

echo
echo "formhost.exe comes with later work. Built:"
find build/native build/win64 -path '*/CMakeFiles' -prune -o -path '*/wineprefix' -prune -o \
    -type f \( -name '*.exe' -o -name '*.a' -o -perm -u+x \) ! -name 'libgtest*' -print | sort

# spawnhost.exe under wine64: a host on loopback sends it RUN, DLG and DDE requests and
# faulty packets, answers its message boxes, and keeps a screenshot of its window.
echo
echo "== spawnhost.exe under wine64"
source scripts/wine-env.sh
trap pk_wine_stop EXIT
pk_wine_start build/win64
spawn=build/win64/tests/spawnhost
python3 tests/spawnhost/e2e.py --exe build/win64/spawnhost.exe \
    --ddesrv $spawn/spawntest_ddesrv.exe --recorder $spawn/spawntest_recorder.exe \
    --work $spawn/demo --screenshot scripts/screenshot.sh
echo "spawnhost's window: $spawn/demo/spawnhost.png, its log: $spawn/demo/spawnhost.log"
