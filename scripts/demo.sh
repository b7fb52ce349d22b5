#!/usr/bin/env bash
# The demo: installs what is missing, builds the programs it shows (a release build for
# 64-bit Windows) and runs spawnhost.exe, then formhost.exe, under wine64, each serving a
# test host on loopback.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/build-lib.sh

bash scripts/setup.sh
pk_build_preset demo

echo
echo "== spawnhost.exe under wine64 (the first start prepares a wine prefix: a minute or two)"
source scripts/wine-env.sh
trap pk_wine_stop EXIT
pk_wine_start build/demo
demo=build/demo
python3 tests/spawnhost/demo.py --spawnhost $demo/spawnhost.exe --formhost $demo/formhost.exe \
    --ddesrv $demo/tests/spawnhost/spawntest_ddesrv.exe \
    --recorder $demo/tests/spawnhost/spawntest_recorder.exe \
    --out $demo/shown --screenshot scripts/screenshot.sh

echo
echo "== formhost.exe under wine64: a host on loopback fills a form, the user's clicks answer"
python3 tests/formhost/demo.py --exe $demo/formhost.exe \
    --panel $demo/tests/formhost/formhosttest_panel.exe \
    --out $demo/shown --screenshot scripts/screenshot.sh
