#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the Windows harness need.
# Quiet and idempotent: does nothing when everything is there; otherwise runs
# apt-get update once and installs only what is missing. Works without stdin (CI).
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    googletest libgtest-dev libbenchmark-dev ccache clang-format
    wine64 fonts-wine g++-mingw-w64-x86-64 g++-mingw-w64-i686
    xvfb xauth x11-apps x11-utils openbox netpbm bison xdotool python3 lua5.4 tcl8.6
)

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$pkg")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
if ((EUID != 0)); then
    command -v sudo >/dev/null || {
        echo "setup.sh: must run as root to install: ${missing[*]}" >&2
        exit 1
    }
    sudo=(sudo -n)
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
echo "setup.sh: installing ${#missing[@]} packages (a few minutes): ${missing[*]}"
{ "${sudo[@]}" apt-get update -qq && "${sudo[@]}" apt-get install -y "${missing[@]}"; } \
    </dev/null >"$log" 2>&1 &
apt=$!
# Progress: a line per package as it is set up.
tail -n +1 -f --pid="$apt" "$log" | grep --line-buffered '^Setting up ' |
    sed -u -E 's/^Setting up ([^ ]+).*/setup.sh:   \1/' || true
if ! wait "$apt"; then
    cat "$log" >&2
    echo "setup.sh: installing ${missing[*]} failed" >&2
    exit 1
fi
echo "setup.sh: installed ${missing[*]}"
