# shellcheck shell=bash
# Windows test harness: wine64 in a prefix of its own, a private Xvfb screen with a window
# manager on it, and a persistent wineserver that stays warm for all test programs. Source
# this file:
#
#   source scripts/wine-env.sh
#   trap pk_wine_stop EXIT
#   pk_wine_start build/win64     # exports WINEPREFIX, DISPLAY, WINEDEBUG, WINEARCH,
#                                 # WINE64 and WINESERVER
#   scripts/wine-run prog.exe     # as often as needed
#   pk_wine_stop                  # stops exactly what pk_wine_start started
#
# The window manager (openbox, with scripts/openbox-rc.xml) stacks and focuses the windows
# as a desktop does and answers Wine's map and unmap requests at once. It draws no frames:
# the prefix has Wine draw the captions itself (X11 Driver "Decorated" = "N"), as Windows
# would, so the pictures show what a user of the programs sees.

PK_WINE_STAMP=.pk-prefix-ready

pk__wine_fail() {
    echo "wine-env: $*" >&2
    return 1
}

# The first executable of the arguments (empty ones skipped), or nothing.
pk__first_executable() {
    local candidate
    for candidate in "$@"; do
        if [[ -n $candidate && -x $candidate ]]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

# Finds the wine64 loader and its wineserver; exports WINE64 and WINESERVER.
pk_wine_paths() {
    WINE64=$(pk__first_executable "${WINE64:-}" /usr/lib/wine/wine64 \
        "$(command -v wine64 2>/dev/null)" "$(command -v wine 2>/dev/null)") ||
        pk__wine_fail "no wine64 found (install the wine64 package: scripts/setup.sh)" || return
    WINESERVER=$(pk__first_executable "${WINESERVER:-}" /usr/lib/wine/wineserver64 \
        /usr/lib/wine/wineserver "$(command -v wineserver 2>/dev/null)") ||
        pk__wine_fail "no wineserver found beside $WINE64" || return
    export WINE64 WINESERVER
}

# Starts Xvfb on the first free display from :91 on; exports DISPLAY, sets PK_XVFB_PID.
pk__xvfb_start() {
    local ready n pid i
    ready=$(mktemp) || return
    for ((n = 91; n < 200; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        # Xvfb writes the display number to fd 3 once it accepts connections.
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 \
            3>"$ready" </dev/null >/dev/null 2>&1 &
        pid=$!
        for ((i = 0; i < 200; i++)); do
            [[ -s $ready ]] && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.05
        done
        if [[ -s $ready ]]; then
            rm -f "$ready"
            PK_XVFB_PID=$pid
            export DISPLAY=:$n
            return 0
        fi
        # Lost a race for this display, or it never came up: try the next one.
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -f "$ready"
    pk__wine_fail "could not start Xvfb on any display from :91 to :199"
}

# Starts openbox on $DISPLAY and waits until it manages the screen; sets PK_WM_PID.
pk__wm_start() {
    local wm pid i config
    wm=$(command -v openbox) ||
        pk__wine_fail "no openbox found (install the openbox package: scripts/setup.sh)" || return
    config=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/openbox-rc.xml
    "$wm" --sm-disable --config-file "$config" </dev/null >/dev/null 2>&1 &
    pid=$!
    # A window manager announces itself with a check window on the root window.
    for ((i = 0; i < 200; i++)); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            PK_WM_PID=$pid
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pk__wine_fail "openbox did not start on $DISPLAY"
}

# Debian's wine64 does not find its own fonts (Tahoma, Marlett for the caption
# buttons, the system bitmap fonts) in /usr/share/wine/fonts; linking them into the
# prefix's Fonts folder makes windows look as they do on any other Wine.
pk__wine_link_fonts() {
    local dir fonts=$WINEPREFIX/drive_c/windows/Fonts
    for dir in "$(dirname "$WINE64")/../../share/wine/fonts" /usr/share/wine/fonts; do
        [[ -d $dir ]] || continue
        if ! { mkdir -p "$fonts" && ln -sf "$(cd "$dir" && pwd)"/* "$fonts"/; }; then
            pk__wine_fail "could not link Wine's fonts into $fonts"
            return
        fi
        return 0
    done
    pk__wine_fail "Wine's fonts are missing (package fonts-wine)"
}

# Creates the prefix once; the stamp file marks a complete one.
pk__wine_prefix_init() {
    [[ -f $WINEPREFIX/$PK_WINE_STAMP ]] && return 0
    rm -rf "$WINEPREFIX"
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Empty overrides for mscoree/mshtml keep wineboot from offering the Mono and
    # Gecko installers, which would wait for an answer.
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 300 "$WINE64" wineboot -i </dev/null \
        >/dev/null 2>&1 || pk__wine_fail "wineboot -i failed for $WINEPREFIX" || return
    pk__wine_link_fonts || return
    timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ \
        /d N /f </dev/null >/dev/null 2>&1 ||
        pk__wine_fail "could not set X11 Driver\\Decorated in $WINEPREFIX" || return
    # The registry reaches the disk when the server ends: stop it before marking the
    # prefix complete.
    "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w || pk__wine_fail "wineserver did not finish" || return
    touch "$WINEPREFIX/$PK_WINE_STAMP"
}

# pk_wine_start BUILD_DIR: the whole harness, see the top of this file.
pk_wine_start() {
    local build_dir=${1:?usage: pk_wine_start BUILD_DIR}
    pk_wine_stop # one harness per shell
    pk_wine_paths || return
    mkdir -p "$build_dir" || return
    export WINEPREFIX
    WINEPREFIX=$(cd "$build_dir" && pwd)/wineprefix
    export WINEDEBUG=-all WINEARCH=win64
    # A server left behind by an interrupted run of this prefix would keep the
    # persistent one below from starting.
    "$WINESERVER" -k >/dev/null 2>&1 || true
    pk__xvfb_start || return
    pk__wm_start || return
    pk__wine_prefix_init || return
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 ||
        pk__wine_fail "could not start wineserver for $WINEPREFIX" || return
    PK_WINESERVER_STARTED=1
    # Bring up Wine's own background processes now: started by the first test they
    # would inherit its output pipe and keep ctest waiting for it to close.
    timeout 120 "$WINE64" wineboot </dev/null >/dev/null 2>&1 ||
        pk__wine_fail "wine does not start in $WINEPREFIX" || return
}

# Stops the wineserver of this prefix (and the programs still running in it), the window
# manager and the Xvfb that pk_wine_start started. Safe to call more than once.
pk_wine_stop() {
    if [[ -n ${PK_WINESERVER_STARTED:-} || -n ${PK_XVFB_PID:-} ]] &&
        [[ -n ${WINESERVER:-} && -n ${WINEPREFIX:-} ]]; then
        "$WINESERVER" -k >/dev/null 2>&1 || true
        timeout 30 "$WINESERVER" -w >/dev/null 2>&1 || true
    fi
    unset PK_WINESERVER_STARTED
    if [[ -n ${PK_WM_PID:-} ]]; then
        kill "$PK_WM_PID" 2>/dev/null || true
        wait "$PK_WM_PID" 2>/dev/null || true
        unset PK_WM_PID
    fi
    if [[ -n ${PK_XVFB_PID:-} ]]; then
        kill "$PK_XVFB_PID" 2>/dev/null || true
        wait "$PK_XVFB_PID" 2>/dev/null || true
        unset PK_XVFB_PID DISPLAY
    fi
    return 0
}
