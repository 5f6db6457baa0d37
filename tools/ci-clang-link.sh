#!/usr/bin/env bash
# CI's clang check: the client program built and linked by clang in
# build-clang-link/, and no object of that build calling into libatomic.
# gcc and clang do not always agree on whether an atomic is lock-free: with
# the same standard library, an atomic of an 8-byte struct of two ints is a
# plain load and store under gcc and a call to libatomic's generic
# __atomic_load / __atomic_store under clang (which goes by the alignment of
# the type, not of the atomic object), and nothing links libatomic. The gcc
# build cannot show it, `is_always_lock_free` is true under both, and clang's
# own warning about it is silenced inside the standard library's headers:
# the compiled objects are what tells. An object outside the client's link
# is scanned too.
#   tools/ci-clang-link.sh        TVK_JOBS sets the build's parallel jobs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
TVK_WITH_CLANG=1 "$top/tools/install-deps.sh"

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content

build=build-clang-link
# Unoptimised and without debug information, the cheapest build there is:
# clang chooses the call into libatomic from the atomic's type, at any
# optimisation.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
  -DTVK_QUICK_BUILD=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
status=0
# On past a failed link, so that every object of the client is built and
# scanned.
cmake --build "$build" -j "${TVK_JOBS:-$(nproc)}" --target quellclient -- -k 0 || status=$?

calls=$(find "$build" -name '*.o' -print0 | xargs -0 -r nm -A -u | awk '$NF ~ /^__atomic_/ { print $1, $NF }')
if [ -n "$calls" ]; then
  echo "== FAILED: objects built by clang call into libatomic, which nothing links (an atomic of a type"
  echo "   whose alignment is less than its size: align the type to its size, pack it, or guard it by a mutex):"
  echo "$calls" | sed "s|^$build/||; s/: / /; s/^/   /" | sort -u
  status=1
elif [ $status -ne 0 ]; then
  echo "== FAILED: the client did not build or link with clang"
fi
exit $status
