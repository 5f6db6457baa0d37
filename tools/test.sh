#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first.
#   tools/test.sh              build in build/, run all tests
#   tools/test.sh --sanitize   the same with AddressSanitizer and UBSan, in build-sanitize/
#   tools/test.sh --clang      the same built by clang, in build-clang/ (both: build-clang-sanitize/)
#   tools/test.sh -R logger    extra arguments go to ctest
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=build
sanitize=OFF
compiler=gcc
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; shift ;;
    --clang) compiler=clang; shift ;;
    *) break ;;
  esac
done

if [ $compiler = clang ]; then
  TVK_WITH_CLANG=1 "$top/tools/install-deps.sh"
  build=build-clang
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
else
  "$top/tools/install-deps.sh"
  compilers=()
fi
if [ $sanitize = ON ]; then
  if [ $compiler = clang ]; then build=build-clang-sanitize; else build=build-sanitize; fi
  export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp"
fi

# A clone in another folder hits the cache that this folder's builds warmed.
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content

# The libraries' one-way dependencies (tools/layers.txt), before anything is built.
python3 "$top/tools/check_layers.py"

jobs=${TVK_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI -DTVK_SANITIZE=$sanitize -DTVK_QUICK_BUILD=OFF "${compilers[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

# Tests that open windows need a display: run the whole suite on a private Xvfb
# server (Mesa's llvmpipe gives OpenGL 4.5 core there).
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" \
  ctest --output-on-failure -j "$jobs" --timeout 300 "$@"
