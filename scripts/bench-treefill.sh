#!/usr/bin/env bash
# Filling a tree view with 10,000 items under wine64: builds the demo preset (64-bit Windows,
# release) and runs bench_treefill, which alternates the engine (one vector set of a started
# tree view's `.content`, one of its `.level` and the flush that shows them, until drawn) with
# a plain loop of TVM_INSERTITEMA of the same items under their parents into a tree view of
# the same styles, and prints both medians, their ratio and the engine's split into the sets
# and the flush.
#
# Usage: bench-treefill.sh [ROUNDS]    (default 9)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine treefill "${1:-9}"
