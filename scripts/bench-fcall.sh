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
python3 - "$json" "$runs" <<'PY'
import json, statistics, sys
times = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    if b.get("error_occurred"):
        sys.exit("benchmark %s: %s" % (b["name"], b.get("error_message", "failed")))
    seconds = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    times.setdefault(b["name"].split("/")[0], []).append(seconds * 1e9 / 1e6)
med = {name: statistics.median(t) for name, t in times.items()}
c, rule, plain = med["CallC"] - med["PlainLoop"], med["CallRule"] - med["PlainLoop"], med["PlainLoop"]
print("medians of %s interleaved repetitions, ns per iteration of 1,000,000:" % sys.argv[2])
for name in ("CallC", "CallRule", "PlainLoop"):
    print("  %-10s %8.1f" % (name, med[name]))
print("C function call: %.1f ns   rule call: %.1f ns   (plain loop subtracted)" % (c, rule))
print("ratio rule call / C function call: %.2f" % (rule / c))
PY
