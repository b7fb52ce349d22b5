#!/usr/bin/env bash
# The one test command: installs what is missing, builds the presets native, win64,
# win32 and fuzz, and runs the tests of native, win64 (under wine64) and fuzz. Exit status
# is non-zero on any failure.
#
# The tests of native and win64 start as soon as those two trees are built: the Windows
# tests spend most of their time waiting (on the screen, on sockets, on timers), and the
# win32 and fuzz trees build meanwhile, at a lower priority than the tests. The fuzz tests
# follow their build; the output of the first run is shown when both have ended.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/build-lib.sh

bash scripts/setup.sh
bash scripts/check-layers.sh
bash scripts/check-halves.sh
for preset in native win64; do
    pk_build_preset "$preset"
done

source scripts/wine-env.sh
trap pk_wine_stop EXIT
trap 'exit 130' INT TERM
pk_wine_start build/win64

# One ctest run over the two trees: a top-level test file that only lists them.
mkdir -p build/first
printf 'subdirs("../native" "../win64")\n' >build/first/CTestTestfile.cmake
ctest --test-dir build/first --output-on-failure --no-tests=error --timeout 600 \
    -j"$(nproc)" >build/first-tests.log 2>&1 &
first=$!

status=0
(
    renice -n 10 -p "$BASHPID" >/dev/null
    pk_build_preset win32
    pk_build_preset fuzz
) || status=$?
if ((status == 0)); then
    ctest --test-dir build/fuzz --output-on-failure --no-tests=error --timeout 600 \
        -j"$(nproc)" || status=$?
fi

wait "$first" || status=$?
echo "== tests of native and win64"
cat build/first-tests.log
exit "$status"
