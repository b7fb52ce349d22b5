#!/usr/bin/env bash
# Showing and paging a table of 10,000 x 8 cells under wine64: builds the demo preset (64-bit
# Windows, release) and runs bench_tablepage, which alternates the engine (a filled table field
# started until drawn, then 100 Page Down keys each until drawn) with a plain owner-drawn list
# box of 10,000 rows drawing the same cells and grid lines, shown and paged alike, and the same
# table with 100 rows shown alike; it prints the medians, the ratios and their goals.
#
# Usage: bench-tablepage.sh [ROUNDS]    (default 9)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine tablepage "${1:-9}"
