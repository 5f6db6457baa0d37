#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs one target, a list of them or all of them.
#   tools/fuzz.sh                          every target, 60 seconds each
#   tools/fuzz.sh packet_reads 300         one target for 300 seconds
#   tools/fuzz.sh font_metrics,sprite_file 20   two targets, 20 seconds each
#   tools/fuzz.sh all 120                  every target, 120 seconds each
#   TVK_FUZZ_JOBS=3 tools/fuzz.sh          up to three targets at once
#   TVK_FUZZ_CORES="0 1 2 3" tools/fuzz.sh one lane of targets per core, each
#                                          lane pinned to its core (timing runs)
#   TVK_FUZZ_BUILD=0 tools/fuzz.sh ...     run what is built, without configuring
#                                          or building first (inside a timing lock)
# Each target starts from its committed seeds (fuzz/corpus/<target>/, only
# read) and from what earlier runs found. New corpus entries and crash files go
# outside the checkout, to $TVK_FUZZ_OUT/<target>/corpus and .../crashes
# (default $HOME/.cache/quellmark-fuzz). A target with a coverage list
# (fuzz/coverage/<list>.txt, named by the list's "# targets:" line, or
# fuzz/coverage/<target>.txt) is built in build-fuzz-<list>/, with the other
# targets of its list, tracing only what the list names. Each run prints its
# inputs a second, by the wall clock and by the processor time it had. Exits
# non-zero when a target crashed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
[ "${TVK_FUZZ_BUILD:-1}" = 0 ] || TVK_WITH_CLANG=1 "$top/tools/install-deps.sh"

target=${1:-all}
seconds=${2:-60}
jobs=${TVK_FUZZ_JOBS:-1}
cores=${TVK_FUZZ_CORES:-}
out=${TVK_FUZZ_OUT:-$HOME/.cache/quellmark-fuzz}

export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content

all=()
for source in fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  [ -d "fuzz/corpus/$name" ] && all+=("$name")
done
if [ "$target" = all ]; then
  targets=("${all[@]}")
else
  IFS=, read -r -a targets <<<"$target"
  for name in "${targets[@]}"; do
    if [ ! -d "fuzz/corpus/$name" ]; then
      echo "unknown fuzz target '$name'; targets: ${all[*]}" >&2
      exit 2
    fi
  done
fi

# The coverage list a target is built with, or nothing: a list names its
# targets on a "# targets:" line, or is named after its one target.
list_of() {
  local list
  for list in fuzz/coverage/*.txt; do
    if grep -Eq "^# targets:(.* )?$1( |\$)" "$list"; then echo "$list"; return; fi
  done
  [ -f "fuzz/coverage/$1.txt" ] && echo "fuzz/coverage/$1.txt"
  return 0
}
build_of() {
  local list
  list=$(list_of "$1")
  if [ -n "$list" ]; then echo "build-fuzz-$(basename "$list" .txt)"; else echo build-fuzz; fi
}
configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=CI -DTVK_FUZZ=ON -DTVK_QUICK_BUILD=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${@:2}" >/dev/null
}
shared=()
declare -A listed=()
[ "${TVK_FUZZ_BUILD:-1}" = 0 ] && targets_to_build=() || targets_to_build=("${targets[@]}")
for name in "${targets_to_build[@]}"; do
  list=$(list_of "$name")
  if [ -n "$list" ]; then
    listed[$list]+=" fuzz_$name"
  else
    shared+=("fuzz_$name")
  fi
done
# One build for each list, of all the targets asked for that it names.
for list in "${!listed[@]}"; do
  dir="build-fuzz-$(basename "$list" .txt)"
  configure "$dir" -DTVK_FUZZ_COVERAGE="$top/$list"
  read -r -a wanted <<<"${listed[$list]}"
  cmake --build "$dir" -j "${TVK_JOBS:-$(nproc)}" --target "${wanted[@]}"
done
if [ ${#shared[@]} -gt 0 ]; then
  configure build-fuzz
  cmake --build build-fuzz -j "${TVK_JOBS:-$(nproc)}" --target "${shared[@]}"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp"

# run_one <name> [<core>]
run_one() {
  local name=$1
  local dir="$out/$name"
  local pin=()
  [ -n "${2:-}" ] && pin=(taskset -c "$2")
  mkdir -p "$dir/corpus" "$dir/crashes"
  # Inputs up to 8 KiB, or as long as the target's largest seed: a format
  # whose smallest valid record is longer (a map square's terrain data)
  # would otherwise only ever see its seeds cut short.
  local max_len=8192 seed_len
  seed_len=$(find "fuzz/corpus/$name" -type f -printf '%s\n' | sort -n | tail -n 1)
  [ -n "$seed_len" ] && [ "$seed_len" -gt "$max_len" ] && max_len=$seed_len
  echo "fuzzing $name for $seconds s, inputs up to $max_len bytes (log: $dir/fuzz.log)"
  local program
  program="$(build_of "$name")/fuzz/fuzz_$name"
  : >"$dir/fuzz.log"
  : >"$dir/cpu.txt"
  : >"$dir/replay.log"
  # libFuzzer's time-out is on the wall clock, which a machine busy with
  # other work (or short of memory) stretches: a unit that takes
  # milliseconds can be held for seconds. An input the run stopped at for
  # its time, or reported slow, is run once more alone under the same
  # bound: one that hangs again is a finding; one that finishes within it
  # was the machine's, goes to $dir/stalls/, and the run goes on for the
  # seconds left.
  local started=$SECONDS left=$seconds status marker="$dir/.segment"
  while :; do
    # stdout carries the client's log lines: closed, so they do not slow the run.
    # The run's processor seconds (user and system) go to cpu.txt: on a shared
    # machine a pinned target gets a part of its core, and the inputs a
    # processor second compare targets and changes where the wall clock's
    # figure is the machine's.
    local TIMEFORMAT='%3U %3S'
    touch "$marker"
    status=0
    { time "${pin[@]}" "$program" -max_total_time="$left" -timeout=10 \
        -rss_limit_mb=2048 -max_len="$max_len" -close_fd_mask=1 -print_final_stats=1 \
        -artifact_prefix="$dir/crashes/" "$dir/corpus" "fuzz/corpus/$name" >>"$dir/fuzz.log" 2>&1; } \
      2>>"$dir/cpu.txt" || status=$?
    local artifact held=0 found=0 new=()
    mapfile -t new < <(find "$dir/crashes" -type f -newer "$marker")
    for artifact in "${new[@]}"; do
      case "$(basename "$artifact")" in
        timeout-* | slow-unit-*)
          if "${pin[@]}" "$program" -timeout=10 -artifact_prefix="$dir/crashes/again-" "$artifact" \
              >>"$dir/replay.log" 2>&1; then
            mkdir -p "$dir/stalls"
            mv "$artifact" "$dir/stalls/"
            held=1
          else
            found=1
          fi
          ;;
        *) found=1 ;;
      esac
    done
    rm -f "$marker"
    left=$((seconds - (SECONDS - started)))
    # Stopped by the machine alone: on for the time left, if any.
    if [ $status -ne 0 ] && [ $held -eq 1 ] && [ $found -eq 0 ]; then
      status=0
      if [ "$left" -gt 0 ]; then
        echo "$name: held at an input that then ran within the bound (now in $dir/stalls/); on for $left s"
        continue
      fi
    fi
    [ $found -eq 0 ] || status=1
    break
  done
  if [ $status -eq 0 ]; then
    local runs cpu
    runs=$(awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }' "$dir/fuzz.log")
    cpu=$(awk '{ s += $1 + $2 } END { printf "%d", (s > 0 ? r / s : 0) }' r="$runs" "$dir/cpu.txt")
    echo "$name: no crash ($runs runs, $((runs / seconds)) a second, $cpu a processor second)"
  else
    echo "$name: CRASHED, see $dir/fuzz.log and $dir/crashes/" >&2
    return 1
  fi
}

failed=0
if [ -n "$cores" ]; then
  read -r -a lanes <<<"$cores"
  for lane in "${!lanes[@]}"; do
    (
      lane_failed=0
      for ((i = lane; i < ${#targets[@]}; i += ${#lanes[@]})); do
        run_one "${targets[$i]}" "${lanes[$lane]}" || lane_failed=1
      done
      exit $lane_failed
    ) &
  done
  for lane in "${!lanes[@]}"; do
    wait -n || failed=1
  done
  exit $failed
fi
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
