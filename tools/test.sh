#!/usr/bin/env bash
# Builds everything and runs every test. Installs what is missing first.
#   tools/test.sh              build in build/, run all tests
#   tools/test.sh --sanitize   the same with AddressSanitizer and UBSan, in build-sanitize/
#   tools/test.sh --tsan       the same with ThreadSanitizer, in build-tsan/ (with --clang: build-clang-tsan/)
#   tools/test.sh --clang      the same built by clang file by file, in build-clang/ (both: build-clang-sanitize/)
#   tools/test.sh --release    the same optimised as for a user (-O3), in build-release/
#                              (with --clang: build-clang-release/), the tree the benchmarks are run from
#   tools/test.sh -R logger    extra arguments go to ctest
# TVK_JOBS sets the build's parallel jobs (default: the cores), TVK_TEST_JOBS
# the tests' (default: three times TVK_JOBS).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# The run is its descendants' subreaper: whatever the tests start stays
# below it in the process tree, even a program that leaves its parent or
# clears its environment, so that what they left is told from what anyone
# else runs meanwhile (the user's own client from this checkout) by the tree
# alone. The setting outlives the exec; the pid stays the run's.
if [ "${TVK_RUN_SUBREAPER:-}" != "$$" ]; then
  exec python3 "$top/tools/test_leftovers.py" subreaper bash "$0" "$@"
fi
unset TVK_RUN_SUBREAPER
cd "$top"

build=build
sanitize=OFF
tsan=OFF
release=OFF
compiler=gcc
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=ON; shift ;;
    --tsan) tsan=ON; shift ;;
    --clang) compiler=clang; shift ;;
    --release) release=ON; shift ;;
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
build_type=CI
if [ $release = ON ]; then
  if [ $sanitize = ON ] || [ $tsan = ON ]; then
    echo "--release cannot be combined with a sanitizer: their builds have optimisations of their own" >&2
    exit 2
  fi
  if [ $compiler = clang ]; then build=build-clang-release; else build=build-release; fi
  build_type=Release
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
configure=(cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=$build_type -DTVK_SANITIZE=$sanitize -DTVK_THREAD_SANITIZE=$tsan -DTVK_QUICK_BUILD=OFF "${compilers[@]}")
"${configure[@]}" >/dev/null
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

# The same configure once more must leave the build as it is: CMake
# configures by itself whenever a list changes, and a unity group that
# comes out otherwise once the build has made its files would have every
# such configure rebuild its libraries.
status=0
configure_start=$(date +%s.%N)
"${configure[@]}" >/dev/null
if ! ninja -C "$build" -n > "$build/reconfigure-work.txt" || ! grep -q '^ninja: no work to do' "$build/reconfigure-work.txt"; then
  echo "== FAILED: a configure after the build left work to do (ninja -n):"
  grep -v '^ninja: Entering' "$build/reconfigure-work.txt" | head -20 | sed 's/^/   /'
  status=1
fi
echo "reconfigure=$(awk "BEGIN { print $(date +%s.%N) - $configure_start }")" >> "$build/ci-build-times.txt"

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

# The tests run as from a user's desktop terminal, and are checked to leave
# that desktop alone: under a live session bus of the run's own whose only
# activatable services are stand-ins for the desktop's (the portal, the
# secret service, ...), each of which records its start and never answers,
# as a broken keyring does; the stand-ins' folder is named in XDG_DATA_DIRS
# too, where a bus started with the system's session configuration would
# look; and with an empty home and a temporary folder of the run's. Each
# test program seals itself from all of it (tools/testsupport/test_seal.cpp),
# so after the tests no stand-in may have started, the home and the
# temporary folder must be empty, no X server's lock file of theirs may be
# left, and nothing they started may still run. Only the tests get this
# home: the build and the compiler cache keep the user's.
run_folder=$(mktemp -d "${TMPDIR:-/tmp}/tvk-run.XXXXXX")
bus_folder=$run_folder/bus
mkdir -m 0700 "$run_folder/home" "$bus_folder"
# The temporary folder as /tmp is: anyone's to write in, and reachable (a
# test's check run as another user, RunUnprivileged, does not count on it:
# the folders above may be closed to that user).
mkdir -m 1777 "$run_folder/tmp"
chmod 0711 "$run_folder"
mkdir -p "$bus_folder/share/dbus-1/services"
started_services=$bus_folder/started.txt
: > "$started_services"
# Its output is no test's: a stand-in left running keeps no test's pipe open.
printf '#!/bin/sh\necho "$1 $$" >> "%s"\nexec sleep 3600 </dev/null >/dev/null 2>&1\n' "$started_services" \
  > "$bus_folder/stand-in"
chmod 0755 "$bus_folder/stand-in"
for service in org.freedesktop.portal.Desktop org.freedesktop.portal.Documents \
  org.freedesktop.impl.portal.desktop.gtk org.freedesktop.impl.portal.desktop.kde \
  org.freedesktop.impl.portal.desktop.gnome org.freedesktop.secrets org.gnome.keyring \
  org.kde.kwalletd5 org.kde.kwalletd6 org.freedesktop.Notifications org.freedesktop.FileManager1 \
  org.freedesktop.ScreenSaver org.a11y.Bus ca.desrt.dconf org.gtk.vfs.Daemon; do
  printf '[D-BUS Service]\nName=%s\nExec=%s %s\n' "$service" "$bus_folder/stand-in" "$service" \
    > "$bus_folder/share/dbus-1/services/$service.service"
done
# On an abstract socket, as the tests' own buses (tools/testsupport/private_bus_config.h):
# a socket's path has room for 107 bytes, which a TMPDIR of a user's own
# (/tmp/user/1000, a folder in the home) and this run's folder in it may
# not leave, and an abstract name leaves no file behind.
{
  echo '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"'
  echo ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">'
  echo '<busconfig>'
  echo '  <type>session</type>'
  echo "  <listen>unix:abstract=tvk-run-bus-$$-${run_folder##*/}</listen>"
  echo '  <auth>EXTERNAL</auth>'
  echo "  <servicedir>$bus_folder/share/dbus-1/services</servicedir>"
  echo '  <policy context="default">'
  echo '    <allow send_destination="*" eavesdrop="true"/>'
  echo '    <allow eavesdrop="true"/>'
  echo '    <allow own="*"/>'
  echo '  </policy>'
  echo '</busconfig>'
} > "$bus_folder/session.conf"
dbus-daemon --config-file="$bus_folder/session.conf" --nofork --nopidfile --print-address=3 \
  3>"$bus_folder/address" </dev/null >"$bus_folder/log" 2>&1 &
bus_pid=$!
# The bus and its stand-ins end with the run, however it ends.
end_run_bus() {
  kill "$bus_pid" 2>/dev/null || true
  awk '{ print $2 }' "$started_services" | while read -r pid; do kill "$pid" 2>/dev/null || true; done
  wait "$bus_pid" 2>/dev/null || true
}
trap 'end_run_bus; rm -rf "$run_folder"' EXIT
for _ in $(seq 100); do
  [ -s "$bus_folder/address" ] && break
  kill -0 "$bus_pid" 2>/dev/null || break
  sleep 0.1
done
bus_address=$(head -1 "$bus_folder/address")
if [ -z "$bus_address" ]; then
  echo "== FAILED: the run's session bus did not start; dbus-daemon wrote:"
  sed 's/^/   /' "$bus_folder/log"
  exit 1
fi
# Mesa's shader cache is the build's: in a fresh home a test program's own,
# every program would compile its shaders again.
tests_env=(env HOME="$run_folder/home" TMPDIR="$run_folder/tmp" DBUS_SESSION_BUS_ADDRESS="$bus_address"
  XDG_DATA_DIRS="$bus_folder/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
  MESA_SHADER_CACHE_DIR="${MESA_SHADER_CACHE_DIR:-$PWD/mesa-shader-cache}"
  TVK_RUN_X_SERVERS="$run_folder/x-servers")
# Each X server the run starts is named there (the test support's, a file a
# server: tools/testsupport/window_manager.h; xvfb-run's, by x-record
# below): the check of what the tests left counts only their files, and
# never touches another program's X files.
mkdir -m 1777 "$run_folder/x-servers"
# Under a sanitizer every process the tests start writes its reports into
# the run's folder instead of onto its output: a report of a child whose
# test passed (a death test's child, a program a test ran and did not read)
# is heard too. Each test program makes a folder of its own there and names
# it in every sanitizer's log path, for itself and whatever it starts
# (tools/testsupport/test_seal.cpp); a process outside any test program
# writes into the folder itself. The file is named by the process's program
# and id. After the tests, tools/sanitizer_reports.py names each report's
# test and process, and the run fails on any it does not find declared by
# its test.
sanitizer_reports=
if [ $sanitize = ON ] || [ $tsan = ON ]; then
  sanitizer_reports=$run_folder/sanitizer
  mkdir -m 1777 "$sanitizer_reports"
  log="log_path='$sanitizer_reports/report':log_exe_name=1"
  if [ $sanitize = ON ]; then
    tests_env+=(ASAN_OPTIONS="$ASAN_OPTIONS:$log" LSAN_OPTIONS="$LSAN_OPTIONS:$log"
      UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}$log")
  else
    tests_env+=(TSAN_OPTIONS="$TSAN_OPTIONS:$log")
  fi
  tests_env+=(TVK_SANITIZER_REPORTS="$sanitizer_reports")
  # Each test's command, by which its program's folder names it.
  "${tests_env[@]}" ctest --show-only=json-v1 "$@" > tests.json
fi

tests_start=$(date +%s.%N)
tests_status=0
xvfb=("${tests_env[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset"
  python3 "$top/tools/test_leftovers.py" x-record "$run_folder/x-servers")
rm -f tests-passed-on-rerun.txt first-run.xml rerun.xml
# Each test's output is kept whole (up to 4 MiB, then its head and tail) in
# first-run.xml, so that a failure can be told by what it printed.
"${xvfb[@]}" ctest --output-on-failure -j "$test_jobs" --timeout 300 --output-junit "$PWD/first-run.xml" \
  --test-output-size-failed 4194304 --test-output-truncation middle "$@" || tests_status=$?
# The first run's failed tests by name: what one killed at its time-out
# left is told apart from the others' leftovers in the check below.
: > first-run-failed.txt
if [ $tests_status -ne 0 ] && [ -s Testing/Temporary/LastTestsFailed.log ]; then
  sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log > first-run-failed.txt
fi
# Which failed tests run once more, on their own:
# - a test program whose tests passed and whose leak check then could not run
#   because its tracer died at exit (on a loaded machine, among the GL
#   driver's threads), each such test;
# - a test that failed once in a loaded run (a signal from the GL driver, a
#   socket that timed out), when at most five did: many failures are a real
#   break;
# - never a test with a sanitizer report (nor one whose output was cut
#   where a report could be): that is a failure as it stands.
# A test that passes the second time still gets named with its reason, in
# the output and in tests-passed-on-rerun.txt, so that flakes stay visible.
failed_list=Testing/Temporary/LastTestsFailed.log
if [ $tests_status -ne 0 ] && [ -s $failed_list ]; then
  python3 "$top/tools/failed_tests.py" first-run.xml $failed_list ${sanitizer_reports:+"$sanitizer_reports" tests.json} \
    > failed-first-run.txt
  reports=$(grep -c '^report|' failed-first-run.txt || true)
  others=$(grep -c '^other|' failed-first-run.txt || true)
  grep '^tracer|' failed-first-run.txt > rerun.txt || true
  if [ "$others" -le 5 ]; then
    grep '^other|' failed-first-run.txt >> rerun.txt || true
  else
    echo "== $others tests failed: too many for a loaded machine, none of them runs again"
  fi
  if [ "$reports" -gt 0 ]; then
    echo "== $reports test(s) failed with a sanitizer report (or output cut where one could be); not run again:"
    grep '^report|' failed-first-run.txt | cut -d'|' -f2- | sed 's/|/: /; s/^/   /'
  fi
  if [ -s rerun.txt ]; then
    echo "== $(wc -l < rerun.txt) test(s) failed; running them once more on their own:"
    cut -d'|' -f2- rerun.txt | sed 's/|/: /; s/^/   /'
    # --rerun-failed runs what the failed list names: only these.
    cp $failed_list failed-first-run-ids.txt
    awk -F'|' 'NR == FNR { again[$2] = 1; next } { name = $0; sub(/^[0-9]+:/, "", name); if (name in again) print }' \
      rerun.txt failed-first-run-ids.txt > $failed_list
    rerun_status=0
    "${xvfb[@]}" ctest --output-on-failure --rerun-failed -j 1 --timeout 300 --output-junit "$PWD/rerun.xml" "$@" ||
      rerun_status=$?
    # Those that passed the second time, each with why it ran again.
    python3 "$top/tools/failed_tests.py" --passed rerun.xml |
      awk -F'|' 'NR == FNR { passed[$0] = 1; next } ($2 in passed) { print $2 ": " $3 }' - rerun.txt \
      > tests-passed-on-rerun.txt
    if [ -s tests-passed-on-rerun.txt ]; then
      echo "== FLAKY: these failed in the full run and passed on their own:"
      sed 's/^/   /' tests-passed-on-rerun.txt
    fi
    if [ $rerun_status -eq 0 ] && [ "$reports" -eq 0 ] && [ "$others" -le 5 ]; then
      tests_status=0
    fi
    mv failed-first-run-ids.txt $failed_list
  fi
  rm -f failed-first-run.txt rerun.txt
fi
# Every process's sanitizer reports, whatever its test's result: kept in
# sanitizer-reports/ of the build folder, with each test program's command.
rm -rf sanitizer-reports sanitizer-reports.txt
if [ -n "$sanitizer_reports" ]; then
  sanitizer_status=0
  python3 "$top/tools/sanitizer_reports.py" check "$sanitizer_reports" tests.json "$PWD/sanitizer-reports" \
    > sanitizer-reports.txt || sanitizer_status=$?
  for kind in excused:"expected by their tests, who said so (excused)" tracer:"the leak check's tracer died (its test's result decides)" \
    note:"no report, a sanitizer's message"; do
    if grep -q "^${kind%%:*}|" sanitizer-reports.txt; then
      echo "== NOTE: sanitizer files of the tests' processes, ${kind#*:}:"
      grep "^${kind%%:*}|" sanitizer-reports.txt | cut -d'|' -f2- | sed 's/|/: /g; s/^/   /'
    fi
  done
  if [ $sanitizer_status -ne 0 ]; then
    echo "== FAILED: sanitizer reports of the tests' processes (whole in $build/sanitizer-reports/):"
    grep '^report|' sanitizer-reports.txt | cut -d'|' -f2- | sed 's/|/: /g; s/^/   /'
    tests_status=1
  fi
fi
echo "tests=$(awk "BEGIN { print $(date +%s.%N) - $tests_start }")" >> ci-build-times.txt
if [ $tests_status -ne 0 ]; then
  status=$tests_status
fi

# What the tests reached and what they left.
if [ -s "$started_services" ]; then
  echo "== FAILED: the tests started desktop services on the run's session bus:"
  awk '{ print $1 }' "$started_services" | sort | uniq -c | sed 's/^ */   /'
  status=1
fi
end_run_bus
leftovers_status=0
python3 "$top/tools/test_leftovers.py" check "$run_folder" "$bus_address" $$ \
  "$run_folder/x-servers" first-run-failed.txt > "$run_folder/leftovers.txt" || leftovers_status=$?
# A test that failed (killed at its time-out, say) has its own result, run
# again above: what it left is named, ended and removed, and fails nothing
# by itself.
if grep -q '^failed|' "$run_folder/leftovers.txt"; then
  echo "== NOTE: left by tests that failed in the first run (now ended or removed):"
  grep '^failed|' "$run_folder/leftovers.txt" | cut -d'|' -f2- | sed 's/^/   /'
fi
if [ $leftovers_status -ne 0 ]; then
  if grep -q '^processes|' "$run_folder/leftovers.txt"; then
    echo "== FAILED: processes the tests started were still running (now killed):"
    grep '^processes|' "$run_folder/leftovers.txt" | cut -d'|' -f2- | sed 's/^/   /'
  fi
  if grep -q '^x-files|' "$run_folder/leftovers.txt"; then
    echo "== FAILED: X servers the tests started left their lock files (now removed):"
    grep '^x-files|' "$run_folder/leftovers.txt" | cut -d'|' -f2- | sed 's/^/   /'
  fi
  status=1
fi
for kept in HOME:home TMPDIR:tmp; do
  if [ -n "$(ls -A "$run_folder/${kept#*:}")" ]; then
    echo "== FAILED: the tests left files in ${kept%%:*}:"
    (cd "$run_folder/${kept#*:}" && find . -mindepth 1 -maxdepth 3 | sort | head -40 | sed 's|^\./|   |')
    status=1
  fi
done
exit $status
