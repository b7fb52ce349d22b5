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
