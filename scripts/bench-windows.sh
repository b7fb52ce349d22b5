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
pk_bench_wine windows "${1:-15}"
