#!/usr/bin/env bash
# The cost of calling a bound C function from a rule against calling a rule: builds the bench
# preset and runs bench_fcall (three loops of 1,000,000 iterations in one process: calling a
# C function of two integers, calling a rule of the same signature, and the sum written in
# place), repetitions interleaved, and prints the medians per iteration, the cost of each
# call with the plain loop subtracted, and the ratio rule call / C call.
#
# BENCH_FCALL=path runs that benchmark binary instead of building the preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=9
bash scripts/setup.sh >/dev/null

source scripts/build-lib.sh
json=$(mktemp)
trap 'rm -f "$json"' EXIT
pk_bench_run fcall "${BENCH_FCALL:-}" "$json" --benchmark_repetitions="$runs" \
    --benchmark_enable_random_interleaving=true
PYTHONPATH=scripts python3 - "$json" "$runs" <<'PY'
import sys
from benchjson import medians
# ns per call: each repetition runs 1,000,000 iterations.
med = medians(sys.argv[1], lambda b: b["name"].split("/")[0], 1e9 / 1e6)
c, rule, plain = med["CallC"] - med["PlainLoop"], med["CallRule"] - med["PlainLoop"], med["PlainLoop"]
print("medians of %s interleaved repetitions, ns per iteration of 1,000,000:" % sys.argv[2])
for name in ("CallC", "CallRule", "PlainLoop"):
    print("  %-10s %8.1f" % (name, med[name]))
print("C function call: %.1f ns   rule call: %.1f ns   (plain loop subtracted)" % (c, rule))
print("ratio rule call / C function call: %.2f" % (rule / c))
PY
