#!/usr/bin/env bash
# The one test command: installs what is missing, builds the presets native, win64,
# win32 and fuzz, and runs the tests of native, fuzz and win64 (under wine64) in one
# ctest run that ends with a single summary. Exit status is non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/build-lib.sh

bash scripts/setup.sh
bash scripts/check-layers.sh
for preset in native win64 win32 fuzz; do
    pk_build_preset "$preset"
done

source scripts/wine-env.sh
trap pk_wine_stop EXIT
trap 'exit 130' INT TERM
pk_wine_start build/win64

# One ctest run over the three trees: a top-level test file that only lists them.
printf 'subdirs("native" "fuzz" "win64")\n' >build/CTestTestfile.cmake
ctest --test-dir build --output-on-failure --no-tests=error --timeout 600 -j"$(nproc)"
