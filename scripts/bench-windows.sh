#!/usr/bin/env bash
# Loading and showing a window of 200 push buttons in a group box under wine64: builds the demo
# preset (64-bit Windows, release) and runs bench_windows, which alternates the engine (a dialog
# loaded from its script and started, until drawn) with the same windows made by plain Win32
# calls, and prints both medians, their ratio and the engine's split into load, start and draw.
#
# Then it counts system calls per control, of the program's processes and of the wine server
# (strace -c): runs of only engine rounds, only plain rounds and none, after the same start;
# per control = (calls of the run - calls of the empty run) / (rounds * 200).
#
# Usage: bench-windows.sh [ROUNDS [COUNT_ROUNDS]]    (defaults 15 and 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

rounds=${1:-15}
count_rounds=${2:-5}
bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine windows "$rounds"

command -v strace >/dev/null || {
    echo "bench-windows: no strace, no system-call counts" >&2
    exit 0
}
bench=$(realpath build/demo/bench/win/bench_windows.exe)
scratch=$(realpath build/demo)/bench-windows-count
rm -rf "$scratch"
mkdir -p "$scratch"

# The wine server of this harness's prefix.
server_pid() {
    local dir exe
    exe=$(realpath "$WINESERVER")
    for dir in /proc/[0-9]*; do
        [[ $(readlink "$dir/exe" 2>/dev/null) == "$exe" ]] || continue
        tr '\0' '\n' <"$dir/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
        echo "${dir#/proc/}"
        return 0
    done
    echo "bench-windows: no wine server of $WINEPREFIX found" >&2
    return 1
}

total_of() {
    awk '$NF == "total" { print $4 }' "$1"
}

# count KIND: prints the calls of the program's processes and of the server.
count() {
    local kind=$1 server tracer
    server=$(server_pid)
    strace -c -f -p "$server" -o "$scratch/$kind.server" 2>/dev/null &
    tracer=$!
    sleep 1 # until attached
    (cd "$scratch" && strace -c -f -o "$scratch/$kind.program" \
        "$WINE64" "$bench" --count "$kind" "$count_rounds")
    kill -INT "$tracer"
    wait "$tracer" || true
    echo "$(total_of "$scratch/$kind.program") $(total_of "$scratch/$kind.server")"
}

read -r none_p none_s < <(count none)
read -r engine_p engine_s < <(count engine)
read -r plain_p plain_s < <(count plain)
per() {
    awk -v a="$1" -v b="$2" -v n="$count_rounds" 'BEGIN { printf "%8.1f", (a - b) / (n * 200) }'
}
echo "system calls per control ($count_rounds rounds of each beside an empty run):"
echo "                    program   server"
echo "  engine           $(per "$engine_p" "$none_p") $(per "$engine_s" "$none_s")"
echo "  plain Win32      $(per "$plain_p" "$none_p") $(per "$plain_s" "$none_s")"
