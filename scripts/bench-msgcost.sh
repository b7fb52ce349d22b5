#!/usr/bin/env bash
# One message to the engine's windows under wine64: builds the demo preset (64-bit Windows,
# release) and runs bench_msgcost, which sends WM_NULL and a tree view's delete notification
# 10,000 times each to a started window, its tree view and the tree's parent, beside windows
# of the default procedure and of a plain procedure of its own, and prints microseconds per
# message.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine msgcost
