#!/usr/bin/env bash
# Builds the client and starts it; arguments go to the client.
# Installs what is missing first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
"$top/tools/install-deps.sh"
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=CI >/dev/null
cmake --build build -j "$(nproc)" --target quellclient
exec build/projects/quellclient/quellclient "$@"
