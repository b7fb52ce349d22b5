#!/usr/bin/env bash
# The rule interpreter against Lua 5.4 and Tcl 8.6: builds the bench preset and times the
# same two programs on the three interpreters as whole processes: a 10,000,000-iteration
# loop with a branch, and the recursive fib(32). The rules run in bench_rulerun (which boots
# the engine, reads the dialog of bench/interprules.h, runs the rule once and prints its
# result), the others are bench/lang under lua5.4 and tclsh8.6. The runs alternate (rule,
# Lua, Tcl, rule, Lua, Tcl, ...), 5 of each; the script checks that the results agree and
# prints the median wall-clock times and the ratios rule/Lua and rule/Tcl. The goal: within
# 1.5 times Lua, and faster than Tcl.
#
# Rule-language integers are 32 bits and wrap around, so the loop sums are compared modulo
# 2^32. bench_interp times the rule calls alone, without the process around them.
#
# BENCH_RULERUN=path runs that program instead of building the preset (BENCH_INTERP=path of
# a bench_interp binary: the bench_rulerun beside it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs=5
bash scripts/setup.sh

rulerun=${BENCH_RULERUN:-}
if [[ -z $rulerun && -n ${BENCH_INTERP:-} ]]; then rulerun=$(dirname "$BENCH_INTERP")/bench_rulerun; fi
if [[ -z $rulerun ]]; then
    source scripts/build-lib.sh
    mkdir -p build
    if ! pk_build_preset bench >build/bench-rulerun-build.log 2>&1; then
        cat build/bench-rulerun-build.log >&2
        exit 1
    fi
    rulerun=build/bench/bench/bench_rulerun
fi
[[ -x $rulerun ]] || {
    echo "bench-interp: no program $rulerun" >&2
    exit 1
}

# timed NAME CMD...: runs a program once; its wall-clock seconds are appended to
# times_NAME and its output kept in output_NAME. It must succeed and print what it printed
# before.
declare -A times output
timed() {
    local name=$1 start end out
    shift
    start=$EPOCHREALTIME
    if ! out=$("$@"); then
        echo "bench-interp: $* failed" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    if [[ -n ${output[$name]:-} && $out != "${output[$name]}" ]]; then
        echo "bench-interp: $* printed ${output[$name]}, then $out" >&2
        exit 1
    fi
    output[$name]=$out
    times[$name]+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')"
}
# The median of the times of NAME.
median() {
    tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d' | sort -g |
        awk '{ t[NR] = $1 } END { print NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

for ((k = 0; k < runs; ++k)); do
    timed rule_loop "$rulerun" loop
    timed lua_loop lua5.4 bench/lang/loop.lua
    timed tcl_loop tclsh8.6 bench/lang/loop.tcl
    timed rule_fib "$rulerun" fib
    timed lua_fib lua5.4 bench/lang/fib.lua
    timed tcl_fib tclsh8.6 bench/lang/fib.tcl
done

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
check "loop (Lua)" "${output[rule_loop]}" "$(wrap32 "${output[lua_loop]}")"
check "loop (Tcl)" "${output[rule_loop]}" "$(wrap32 "${output[tcl_loop]}")"
check "fib (Lua)" "${output[rule_fib]}" "${output[lua_fib]}"
check "fib (Tcl)" "${output[rule_fib]}" "${output[tcl_fib]}"
((ok)) || exit 1

echo "whole processes, median of $runs alternated runs, seconds; loop sum ${output[lua_loop]}" \
    "(rule, 32 bits: ${output[rule_loop]}), fib(32) ${output[rule_fib]}"
awk -v rl="$(median rule_loop)" -v ll="$(median lua_loop)" -v tl="$(median tcl_loop)" \
    -v rf="$(median rule_fib)" -v lf="$(median lua_fib)" -v tf="$(median tcl_fib)" 'BEGIN {
    printf "%-8s %9s %9s %9s %10s %10s\n", "program", "rule", "lua5.4", "tcl8.6", "rule/Lua", "rule/Tcl"
    printf "%-8s %9.3f %9.3f %9.3f %10.2f %10.2f\n", "loop", rl, ll, tl, rl / ll, rl / tl
    printf "%-8s %9.3f %9.3f %9.3f %10.2f %10.2f\n", "fib(32)", rf, lf, tf, rf / lf, rf / tf
    print "goal: rule/Lua <= 1.50 and rule/Tcl < 1.00"
}'
