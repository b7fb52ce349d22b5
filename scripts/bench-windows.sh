#!/usr/bin/env bash
# Loading and showing a window of 200 push buttons in a group box under wine64: builds the demo
# preset (64-bit Windows, release) and runs bench_windows, which alternates the engine (a dialog
# loaded from its script and started, until drawn) with the same windows made by plain Win32
# calls, and prints both medians, their ratio and the engine's split into load, start and draw.
#
# Usage: bench-windows.sh [ROUNDS]    (default 15)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
mkdir -p build
if ! { pk_build_preset demo && cmake --build build/demo --target bench_windows; } \
    >build/bench-windows-build.log 2>&1; then
    cat build/bench-windows-build.log >&2
    exit 1
fi
source scripts/wine-env.sh
trap pk_wine_stop EXIT
pk_wine_start build/demo >/dev/null
work=$(mktemp -d)
trap 'pk_wine_stop; rm -rf "$work"' EXIT
bench=$(realpath build/demo/bench/win/bench_windows.exe)
(cd "$work" && "$WINE64" "$bench" "${1:-15}")
