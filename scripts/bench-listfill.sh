#!/usr/bin/env bash
# Filling a list box with 10,000 lines (or LINES) under wine64: builds the demo preset (64-bit Windows,
# release) and runs bench_listfill, which alternates the engine (one vector set of a started
# list box's `.content` and the flush that shows it, until drawn) with a plain loop of
# LB_ADDSTRING into a list box of the same style, and prints both medians, their ratio and the
# engine's split into the set and the flush; then the same for a pop-up text of the list look
# (one content set) against CB_ADDSTRING into a combobox of its window style.
#
# Usage: bench-listfill.sh [ROUNDS] [LINES]    (defaults 15 and 10,000; at most 65,535 lines)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine listfill "${1:-15}" "${2:-10000}"
