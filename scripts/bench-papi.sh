#!/usr/bin/env bash
# The cost of the value calls' frame: builds the bench preset and runs bench_papi (PK_SetValue
# + PK_GetValue of an integer and of a string against YObjectSetValue + YObjectGetValue, trace
# off, and each step of the frame timed alone as often as one set+get pair does it),
# repetitions interleaved, and prints the medians per set+get pair, the ratio PK / Y for each
# value, and the frame's cost (PK - Y) split by step, each step with its empty loop subtracted,
# as a share of that cost; "other" is what the steps leave (below 0 when the steps, timed
# alone, cost more than they do overlapped inside the calls).
#
# BENCH_PAPI=path runs that benchmark binary instead of building the preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=9
bash scripts/setup.sh >/dev/null

source scripts/build-lib.sh
json=$(mktemp)
trap 'rm -f "$json"' EXIT
pk_bench_run papi "${BENCH_PAPI:-}" "$json" --benchmark_repetitions="$runs" \
    --benchmark_enable_random_interleaving=true
PYTHONPATH=scripts python3 - "$json" "$runs" <<'PY'
import sys
from benchjson import medians
med = medians(sys.argv[1], scale=1e9)

# The steps of one set+get pair: the benchmark row and what it times.
steps = [
    ("ErrorClear", "error-stack clear (2)"),
    ("RunState", "run-state checks (set +w, get)"),
    ("ConvertIn", "value conversion in"),
    ("ConvertOut", "value conversion out"),
    ("StringTake", "string take into scratch arena"),
    ("StringHandOut", "string hand-out into interface arena"),
    ("TraceResult", "result trace (2)"),
    ("TraceTests", "trace-stream tests (4)"),
]
print("medians of %s interleaved repetitions, ns per set+get pair:" % sys.argv[2])
order = ["PK_SetGet", "Y_SetGet", "StepLoop/"] + ["Step%s/" % row for row, _ in steps]
for name in sorted(med, key=lambda n: (next(i for i, p in enumerate(order) if n[3:].startswith(p)), n)):
    print("  %-30s %8.2f" % (name[3:], med[name]))
for kind in ("Integer", "String"):
    pk, y = med["BM_PK_SetGet" + kind], med["BM_Y_SetGet" + kind]
    frame, loop = pk - y, med["BM_StepLoop/" + kind]
    print("\n%s: PK %.1f ns, Y %.1f ns, ratio PK / Y %.2f, frame cost PK - Y %.1f ns"
          % (kind.lower(), pk, y, pk / y, frame))
    print("  %-38s %8s %8s" % ("step", "ns", "share"))
    left = frame
    for row, text in steps:
        key = "BM_Step%s/%s" % (row, kind)
        if key not in med:
            continue
        ns = med[key] - loop
        left -= ns
        print("  %-38s %8.2f %7.1f%%" % (text, ns, 100 * ns / frame))
    print("  %-38s %8.2f %7.1f%%" % ("other", left, 100 * left / frame))
    if left < 0:
        print("  (other below 0: the steps timed alone cost more than inside the calls, where"
              " out-of-order execution overlaps them)")
PY
