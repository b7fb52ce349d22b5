#!/usr/bin/env bash
# Repainting a canvas under wine64: builds the demo preset (64-bit Windows, release) and runs
# bench_canvas, which alternates 1,000 repaints (InvalidateRect, UpdateWindow) of a started
# canvas whose bound C function fills its clip box with 1,000 repaints of a window of a plain
# class filling its clip box in WM_PAINT; it prints the medians, the ratio and its goal.
#
# Usage: bench-canvas.sh [ROUNDS]    (default 9)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine canvas "${1:-9}"
