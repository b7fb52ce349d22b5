#!/usr/bin/env bash
# Timer objects under wine64: builds the demo preset (64-bit Windows, release) and runs
# bench_timer, which alternates 50 events of a +0.100 timer object in a running dialog with 50
# expiries of a plain 100 ms SetTimer on a bare window, and prints each round, the medians and
# their ratio.
#
# Usage: bench-timer.sh [ROUNDS]    (default 3)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine timer "${1:-3}"
