#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first.
#   tools/test.sh              build in build/, run all tests
#   tools/test.sh --sanitize   the same with AddressSanitizer and UBSan, in build-sanitize/
#   tools/test.sh --tsan       the same with ThreadSanitizer, in build-tsan/ (with --clang: build-clang-tsan/)
#   tools/test.sh --clang      the same built by clang file by file, in build-clang/ (both: build-clang-sanitize/)
#   tools/test.sh -R logger    extra arguments go to ctest
# TVK_JOBS sets the build's parallel jobs (default: the cores), TVK_TEST_JOBS
# the tests' (default: three times TVK_JOBS).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

build=build
sanitize=OFF
tsan=OFF
compiler=gcc
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; shift ;;
    --tsan) tsan=ON; shift ;;
    --clang) compiler=clang; shift ;;
    *) break ;;
  esac
done

if [ $compiler = clang ]; then
  TVK_WITH_CLANG=1 "$top/tools/install-deps.sh"
  build=build-clang
  # File by file, without precompiled headers: a source that compiles only
  # because its unity group or the precompiled header included something
  # first fails here.
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTVK_UNITY_BUILD=OFF -DTVK_PRECOMPILED_HEADERS=OFF)
else
  "$top/tools/install-deps.sh"
  compilers=()
fi
if [ $sanitize = ON ]; then
  if [ $compiler = clang ]; then build=build-clang-sanitize; else build=build-sanitize; fi
  export LSAN_OPTIONS="suppressions=$top/tools/lsan.supp"
  # The leak check's scan of dynamic TLS now and then reads a bogus block
  # from glibc 2.36's thread vector after Mesa's driver ran, and the check
  # dies at exit ("Tracer caught signal 11"). Without following
  # __tls_get_addr it scans each thread's static TLS, where every
  # thread-local of this project is.
  export ASAN_OPTIONS="intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
if [ $tsan = ON ]; then
  if [ $sanitize = ON ]; then
    echo "--tsan and --sanitize cannot be combined: ThreadSanitizer runs alone" >&2
    exit 2
  fi
  if [ $compiler = clang ]; then build=build-clang-tsan; else build=build-tsan; fi
  export TSAN_OPTIONS="suppressions=$top/tools/tsan.supp second_deadlock_stack=1"
fi

# A clone in another folder hits the cache that this folder's builds warmed.
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content

# The libraries' one-way dependencies (tools/layers.txt), and the documentation's
# links, pages and written blocks, before anything is built.
python3 "$top/tools/check_layers.py"
python3 "$top/tools/check_docs.py"

# The children's CPU seconds so far (user plus system), from the shell's own
# count: tools/ci-times.sh reports the build's share. `times` must run in
# this shell, not in a command substitution's fork, whose children are none.
times_file=$(mktemp)
children_cpu() {
  sed -n 2p "$times_file" | awk '{ split($1, u, /[ms]/); split($2, s, /[ms]/); printf "%.2f", u[1] * 60 + u[2] + s[1] * 60 + s[2] }'
}

jobs=${TVK_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI -DTVK_SANITIZE=$sanitize -DTVK_THREAD_SANITIZE=$tsan -DTVK_QUICK_BUILD=OFF "${compilers[@]}" >/dev/null
build_start=$(date +%s.%N)
times > "$times_file"
cpu_start=$(children_cpu)
cmake --build "$build" -j "$jobs"
build_end=$(date +%s.%N)
times > "$times_file"
cpu_end=$(children_cpu)
rm -f "$times_file"
{
  echo "wall=$(awk "BEGIN { print $build_end - $build_start }")"
  echo "cpu=$(awk "BEGIN { print $cpu_end - $cpu_start }")"
  echo "jobs=$jobs"
} > "$build/ci-build-times.txt"

# Tests that open windows need a display: run the whole suite on a private Xvfb
# server (Mesa's llvmpipe gives OpenGL 4.5 core there).
export SDL_AUDIODRIVER=dummy
export LIBGL_ALWAYS_SOFTWARE=1
# Most tests spend their time waiting (on sockets, a tick, the test world or
# the picture test's client), not computing: CTest runs three a core. Under
# a sanitizer they compute several times as much, and one a core is as many
# as keeps the client programs' waits within their limits.
if [ $sanitize = ON ] || [ $tsan = ON ]; then
  test_jobs=${TVK_TEST_JOBS:-$jobs}
else
  test_jobs=${TVK_TEST_JOBS:-$((jobs * 3))}
fi
cd "$build"
tests_start=$(date +%s.%N)
status=0
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset")
rm -f tests-passed-on-rerun.txt
"${xvfb[@]}" ctest --output-on-failure -j "$test_jobs" --timeout 300 "$@" || status=$?
# A test that fails once in a loaded run (a signal from the GL driver, a
# socket that timed out) runs once more on its own. Many failures are a real
# break and do not; a test that passes the second time still gets named, in
# the output and in tests-passed-on-rerun.txt, so that flakes stay visible.
failed_list=Testing/Temporary/LastTestsFailed.log
if [ $status -ne 0 ] && [ -s $failed_list ] && [ "$(wc -l < $failed_list)" -le 5 ]; then
  cp $failed_list failed-first-run.txt
  echo "== $(wc -l < $failed_list) test(s) failed; running them once more on their own:"
  cut -d: -f2- $failed_list | sed 's/^/   /'
  if "${xvfb[@]}" ctest --output-on-failure --rerun-failed -j 1 --timeout 300 "$@"; then
    status=0
    cut -d: -f2- failed-first-run.txt > tests-passed-on-rerun.txt
    echo "== FLAKY: these failed in the full run and passed on their own:"
    sed 's/^/   /' tests-passed-on-rerun.txt
  fi
  rm -f failed-first-run.txt
fi
echo "tests=$(awk "BEGIN { print $(date +%s.%N) - $tests_start }")" >> ci-build-times.txt
exit $status
