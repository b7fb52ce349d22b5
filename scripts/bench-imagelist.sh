#!/usr/bin/env bash
# Image lists under wine64: builds the demo preset (64-bit Windows, release) and runs
# bench_imglist, which alternates adding 200 distinct 32x32 BMP files as tile objects to an
# image list by YiImageListIndex with a plain loop of LoadImageA (LR_LOADFROMFILE) and
# ImageList_Add of the same files, and prints each round, the medians and their ratio.
#
# Usage: bench-imagelist.sh [ROUNDS]    (default 5)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

bash scripts/setup.sh >/dev/null
source scripts/build-lib.sh
pk_bench_wine imglist "${1:-5}"
