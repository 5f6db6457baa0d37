#!/usr/bin/env bash
# Runs every benchmark program of a Release build, one a layer (the build
# lists them in bench/programs.txt), whole, one at a time, with three
# repetitions in random interleaving, and writes one JSON a program.
#   tools/bench-all.sh                        build-release/, results in build-release/bench-results/
#   tools/bench-all.sh --build DIR --out DIR  another build or results folder
#   tools/bench-all.sh --min-time 0.01        a short smoke run (the library's --benchmark_min_time)
#   tools/bench-all.sh --only 'frame|marrow7' only the programs whose name matches, or that hold
#                                             a subject whose name matches (bench/subjects.txt)
#   tools/bench-all.sh --timeout 1800         stop a program after that many seconds (it counts as failed)
# Each program's output goes to <out>/<program>.log beside its JSON. Exits 0
# only if every program ran to its end, exited 0 and reported no benchmark
# that stopped with an error. Programs that open a window run on a private
# Xvfb server of 1920 x 1080 when there is no display.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

build="$top/build-release"
out=""
min_time=""
only=""
timeout_s=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd) || exit 2; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    --timeout) timeout_s="$2"; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "bench-all: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -n "$out" ] || out="$build/bench-results"
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd)

# The build lists its benchmark programs (not the helpers they start).
list="$build/bench/programs.txt"
if [ ! -f "$list" ]; then
  echo "bench-all: no $list (configure $build with TVK_QUICK_BUILD=OFF)" >&2
  exit 2
fi
mapfile -t programs < <(grep -v '^$' "$list")
if [ -n "$only" ]; then
  # A subject's name picks the program that holds it.
  holders=()
  if [ -f "$build/bench/subjects.txt" ]; then
    mapfile -t holders < <(awk -v pattern="$only" '$1 ~ pattern { print $2 }' "$build/bench/subjects.txt" | sort -u)
  fi
  mapfile -t programs < <(printf '%s\n' "${programs[@]}" | while read -r program; do
    name=$(basename "$program")
    if [[ "$name" =~ $only ]] || printf '%s\n' "${holders[@]}" | grep -qxF -- "$name"; then
      echo "$program"
    fi
  done)
fi
if [ ${#programs[@]} -eq 0 ] || [ -z "${programs[0]}" ]; then
  echo "bench-all: no benchmark programs to run" >&2
  exit 2
fi

export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1}
display=()
if [ -z "${DISPLAY:-}" ]; then
  # A full-HD screen: the frame and grab benchmarks ask windows and back
  # buffers of 1920 x 1080, and a window is never made larger than its screen.
  display=(xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX +render -noreset")
fi
limit=()
[ -n "$timeout_s" ] && limit=(timeout --kill-after=30 "$timeout_s")

args=(--benchmark_repetitions=3 --benchmark_enable_random_interleaving=true --benchmark_out_format=json)
[ -n "$min_time" ] && args+=("--benchmark_min_time=$min_time")

failed=()
echo "bench-all: ${#programs[@]} programs of $build, results in $out; load: $(cut -d' ' -f1-3 /proc/loadavg)"
for program in "${programs[@]}"; do
  name=$(basename "$program")
  start=$(date +%s)
  errors=""
  if [ ! -x "$program" ]; then
    echo "FAILED  $name (not built: cmake --build $build --target $name)"
    failed+=("$name")
    continue
  fi
  # Each program from its own folder, as when it is run by hand.
  (cd "$(dirname "$program")" &&
    "${limit[@]}" "${display[@]}" "$program" "${args[@]}" "--benchmark_out=$out/$name.json") \
    >"$out/$name.log" 2>&1
  status=$?
  seconds=$(($(date +%s) - start))
  # A benchmark that stopped with an error leaves the program's exit at 0:
  # its JSON says so.
  if [ $status -eq 0 ]; then
    errors=$(python3 - "$out/$name.json" <<'PY'
import json, sys
try:
    runs = json.load(open(sys.argv[1]))["benchmarks"]
except (OSError, ValueError, KeyError) as fault:
    print(f"no readable results ({fault})")
    sys.exit(0)
bad = sorted({r["name"] for r in runs if r.get("error_occurred")})
if not runs:
    print("no benchmarks ran")
elif bad:
    print("errors in " + ", ".join(bad))
PY
)
    [ -n "$errors" ] && status=1
  fi
  if [ $status -eq 0 ]; then
    echo "ok      $name (${seconds} s)"
  else
    echo "FAILED  $name (exit $status after ${seconds} s${errors:+: $errors}; see $out/$name.log)"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "bench-all: ${#failed[@]} of ${#programs[@]} programs failed: ${failed[*]}"
  exit 1
fi
echo "bench-all: all ${#programs[@]} programs ran whole; load: $(cut -d' ' -f1-3 /proc/loadavg)"
