#!/usr/bin/env bash
# The rule interpreter against Lua 5.4 and Tcl 8.6: builds the bench preset, runs the
# interpreter benchmark (a 10,000,000-iteration loop with a branch, and the recursive
# fib(32), both written as rules) and the same programs in bench/lang under lua5.4 and
# tclsh8.6, best of 3 runs each, checks that the results agree, and prints the times and
# the ratios rule/Lua and rule/Tcl. The goal: within 1.5 times Lua, and faster than Tcl.
#
# The rule times are those of the rule call alone (read and compiled once before); the Lua
# and Tcl times are whole-process wall-clock times (their start-up is a few milliseconds).
# Rule-language integers are 32 bits and wrap around, so the loop sums are compared
# modulo 2^32.
#
# BENCH_INTERP=path runs that benchmark binary instead of building the preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=3
bash scripts/setup.sh

source scripts/build-lib.sh
json=$(mktemp)
trap 'rm -f "$json"' EXIT
pk_bench_run interp "${BENCH_INTERP:-}" "$json" --benchmark_repetitions="$runs"
# The rule benchmark: "Loop seconds result Fib seconds result", the fastest repetition.
rule=$(python3 - "$json" <<'PY'
import json, sys
best, label = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    if b.get("error_occurred"):
        sys.exit("rule benchmark %s: %s" % (b["name"], b.get("error_message", "failed")))
    name = b["name"].split("/")[0]
    seconds = b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    best[name] = min(best.get(name, seconds), seconds)
    label[name] = b.get("label", "").removeprefix("result=")
print(" ".join("%s %.6f %s" % (n, best[n], label[n]) for n in ("Loop", "Fib")))
PY
)
read -r _ rule_loop rule_loop_result _ rule_fib rule_fib_result <<<"$rule"

# best_of CMD...: runs a program $runs times; the fastest run's seconds in $best and its
# output in $output. Every run must succeed and print the same output.
best_of() {
    local start end t
    best="" output=""
    for ((k = 0; k < runs; ++k)); do
        start=$EPOCHREALTIME
        if ! out=$("$@"); then
            echo "bench-interp: $* failed" >&2
            exit 1
        fi
        end=$EPOCHREALTIME
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
        if [[ -n $output && $out != "$output" ]]; then
            echo "bench-interp: $* printed $output, then $out" >&2
            exit 1
        fi
        output=$out
        if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
}

best_of lua5.4 bench/lang/loop.lua
lua_loop=$best lua_loop_result=$output
best_of lua5.4 bench/lang/fib.lua
lua_fib=$best lua_fib_result=$output
best_of tclsh8.6 bench/lang/loop.tcl
tcl_loop=$best tcl_loop_result=$output
best_of tclsh8.6 bench/lang/fib.tcl
tcl_fib=$best tcl_fib_result=$output

# A 64-bit sum as the rule language has it: modulo 2^32, signed.
wrap32() {
    local v=$(($1 & 0xffffffff))
    ((v >= 0x80000000)) && v=$((v - 0x100000000))
    echo "$v"
}
ok=1
check() {
    if [[ $2 != "$3" ]]; then
        echo "bench-interp: $1 disagrees: rule $2, other $3" >&2
        ok=0
    fi
}
check "loop (Lua)" "$rule_loop_result" "$(wrap32 "$lua_loop_result")"
check "loop (Tcl)" "$rule_loop_result" "$(wrap32 "$tcl_loop_result")"
check "fib (Lua)" "$rule_fib_result" "$lua_fib_result"
check "fib (Tcl)" "$rule_fib_result" "$tcl_fib_result"
((ok)) || exit 1

echo "best of $runs runs, seconds; loop sum $lua_loop_result" \
    "(rule, 32 bits: $rule_loop_result), fib(32) $rule_fib_result"
awk -v rl="$rule_loop" -v ll="$lua_loop" -v tl="$tcl_loop" \
    -v rf="$rule_fib" -v lf="$lua_fib" -v tf="$tcl_fib" 'BEGIN {
    printf "%-8s %9s %9s %9s %10s %10s\n", "program", "rule", "lua5.4", "tcl8.6", "rule/Lua", "rule/Tcl"
    printf "%-8s %9.3f %9.3f %9.3f %10.2f %10.2f\n", "loop", rl, ll, tl, rl / ll, rl / tl
    printf "%-8s %9.3f %9.3f %9.3f %10.2f %10.2f\n", "fib(32)", rf, lf, tf, rf / lf, rf / tf
    print "goal: rule/Lua <= 1.50 and rule/Tcl < 1.00"
}'
