#!/usr/bin/env bash
# formhost's link under wine64: builds formhost.exe, bench_wsping.exe, bench_wspanel.exe and
# bench_fhserve.exe (demo preset, 64-bit Windows, release) and the host bench_fhost (bench
# preset, native), then runs the host in the wine harness. The host times SET+GET round trips
# of formhost (Debug 0) against a plain WinSock program that answers with frames of the same
# sizes, on its receiving thread and with the driver's hand-over between two threads, in
# alternating blocks; and formhost's start until its connection is accepted against the same
# for a WinSock program that only connects and for bench_wspanel.exe, which shows formhost's
# status window and tray icon by plain calls before it connects (the like-with-like start),
# with formhost's start until its first reply beside it. It prints the medians and the
# ratios, and splits what formhost's round trip costs beyond the plain one into
# the hand-over between its threads, serving the requests in-process (bench_fhserve: decode,
# scheduler, mapping layer and encode without the link) and the rest.
#
# Usage: bench-formhost.sh [HOST OPTIONS]   (--rounds N --block N --starts N --path PATH;
#                                            defaults 41 blocks of 50 pairs, 9 starts)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
log=build/bench-formhost-build.log
mkdir -p build
if ! { cmake --preset demo &&
    cmake --build build/demo --target formhost bench_wsping bench_wspanel bench_fhserve &&
    cmake --preset bench && cmake --build build/bench --target bench_fhost; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
fi

source scripts/wine-env.sh
work=$(mktemp -d)
trap 'pk_wine_stop; rm -rf "$work"' EXIT
# A prefix of its own: the benchmark changes its registry.
pk_wine_start build/bench-formhost >/dev/null

# formhost finds quorcl.ini in the folder the registry names, and the defaults dialog in the
# folder it starts in.
printf '[FormHost]\r\nDebug=0\r\n' >"$work/quorcl.ini"
cp map/defaults.qv "$work/"
reg() { timeout 120 "$WINE64" reg add "$@" /f >/dev/null 2>&1; }
reg 'HKCU\Software\Zelmarin\Quorvex\DLG\Directories' /v BaseDirectory /t REG_SZ \
    /d "Z:${work//\//\\}"
# Both programs show their status window minimized first, then hide it. Hiding a window the
# window manager manages waits for the manager to withdraw it (up to 2 s in winex11), which
# measures the manager rather than the program; unmanaged windows are hidden at once. Both
# programs run unmanaged, so the start is compared like with like.
for exe in formhost.exe bench_wspanel.exe; do
    reg "HKCU\\Software\\Wine\\AppDefaults\\$exe\\X11 Driver" /v Managed /t REG_SZ /d N
done

build/bench/bench/bench_fhost --wine "$WINE64" --formhost "$(realpath build/demo/formhost.exe)" \
    --ping "$(realpath build/demo/bench/win/bench_wsping.exe)" \
    --panel "$(realpath build/demo/bench/win/bench_wspanel.exe)" \
    --serve "$(realpath build/demo/bench/win/bench_fhserve.exe)" --work "$work" "$@"
