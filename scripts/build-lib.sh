# shellcheck shell=bash
# Shared by test.sh and demo.sh: configure and build one CMake preset quietly.

# pk_build_preset PRESET: configure (output kept in build/PRESET-configure.log and
# shown only on failure), then build with ninja's progress lines.
pk_build_preset() {
    local preset=$1 log=build/$1-configure.log
    mkdir -p build
    echo "== $preset"
    if ! cmake --preset "$preset" >"$log" 2>&1; then
        cat "$log" >&2
        echo "configure of preset $preset failed" >&2
        return 1
    fi
    cmake --build --preset "$preset"
}

# pk_bench_run NAME BINARY OUT.json ARGS...: runs the benchmark program BINARY, or, when it is
# empty, build/bench/bench/bench_NAME after building the bench preset (its log in
# build/bench-NAME-build.log, shown only on failure), with ARGS and its results as JSON in
# OUT.json. The program's output is shown only when it fails.
pk_bench_run() {
    local name=$1 bench=$2 json=$3 log
    shift 3
    if [[ -z $bench ]]; then
        mkdir -p build
        if ! pk_build_preset bench >"build/bench-$name-build.log" 2>&1; then
            cat "build/bench-$name-build.log" >&2
            return 1
        fi
        bench=build/bench/bench/bench_$name
    fi
    log=$(mktemp)
    if ! "$bench" --benchmark_out_format=json --benchmark_out="$json" "$@" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

# pk_bench_wine NAME ARGS...: builds bench_NAME.exe in the demo preset (64-bit Windows,
# release; its log in build/bench-NAME-build.log, shown only on failure) and runs it under
# wine64 on a private Xvfb screen in a scratch folder, with ARGS. It sets the shell's EXIT
# trap to stop wine and remove the folder.
pk_bench_wine() {
    local name=$1 log=build/bench-$1-build.log work bench
    shift
    mkdir -p build
    if ! { pk_build_preset demo && cmake --build build/demo --target "bench_$name"; } \
        >"$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
    source scripts/wine-env.sh
    work=$(mktemp -d)
    # shellcheck disable=SC2064 # the scratch folder is known now
    trap "pk_wine_stop; rm -rf '$work'" EXIT
    pk_wine_start build/demo >/dev/null
    bench=$(realpath "build/demo/bench/win/bench_$name.exe")
    (cd "$work" && "$WINE64" "$bench" "$@")
}
