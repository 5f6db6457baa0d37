#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs one target or all of them.
#   tools/fuzz.sh                     every target, 60 seconds each
#   tools/fuzz.sh packet_reads 300    one target for 300 seconds
#   tools/fuzz.sh all 120             every target, 120 seconds each
#   TVK_FUZZ_JOBS=3 tools/fuzz.sh     up to three targets at once
# Each target starts from its committed seeds (fuzz/corpus/<target>/, only
# read) and from what earlier runs found. New corpus entries and crash files go
# outside the checkout, to $TVK_FUZZ_OUT/<target>/corpus and .../crashes
# (default $HOME/.cache/quellmark-fuzz). Exits non-zero when a target crashed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
TVK_WITH_CLANG=1 "$top/tools/install-deps.sh"

target=${1:-all}
seconds=${2:-60}
jobs=${TVK_FUZZ_JOBS:-1}
out=${TVK_FUZZ_OUT:-$HOME/.cache/quellmark-fuzz}
build=build-fuzz

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI -DTVK_FUZZ=ON -DTVK_QUICK_BUILD=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null

all=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  [ -d "fuzz/corpus/$name" ] && all+=("$name")
done
if [ "$target" = all ]; then
  targets=("${all[@]}")
else
  if [ ! -d "fuzz/corpus/$target" ]; then
    echo "unknown fuzz target '$target'; targets: ${all[*]}" >&2
    exit 2
  fi
  targets=("$target")
fi
cmake --build "$build" -j "${TVK_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp"

run_one() {
  local name=$1
  local dir="$out/$name"
  mkdir -p "$dir/corpus" "$dir/crashes"
  echo "fuzzing $name for $seconds s (log: $dir/fuzz.log)"
  # stdout carries the client's log lines: closed, so they do not slow the run.
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$dir/crashes/" \
      "$dir/corpus" "fuzz/corpus/$name" >"$dir/fuzz.log" 2>&1; then
    echo "$name: no crash ($(grep -E '^stat::number_of_executed_units' "$dir/fuzz.log" | awk '{print $2}') runs)"
  else
    echo "$name: CRASHED, see $dir/fuzz.log and $dir/crashes/" >&2
    return 1
  fi
}

failed=0
running=0
for name in "${targets[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
