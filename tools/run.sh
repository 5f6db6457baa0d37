#!/usr/bin/env bash
# Builds the client and starts it against the test world; arguments go to the
# client. Installs what is missing first.
#   tools/run.sh [client arguments]                     the test world
#   tools/run.sh --config-uri <url> [client arguments]  another configuration address
# The fixture cache is built once (again when its description or cachegen
# changes) into build/testworld/fixture. The test world runs for as long as
# the client does, with its world script on: any user name with the password
# "quellmark" logs in; its log is build/testworld/testworld.log.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

config_uri=""
if [ "${1:-}" = "--config-uri" ]; then
  [ $# -ge 2 ] || { echo "run.sh: --config-uri needs an address" >&2; exit 2; }
  config_uri=$2
  shift 2
fi

"$top/tools/install-deps.sh"
export CCACHE_BASEDIR="$top"
export CCACHE_NOHASHDIR=1
export CCACHE_COMPILERCHECK=content
# Configured once: after that ninja runs CMake again by itself when a list
# changes, so a warm start configures nothing (a configure takes tens of
# seconds). A new folder is not looked for by the build: after adding one,
# run `cmake -S . -B build` (docs/building.md).
if [ ! -f build/build.ninja ] || ! grep -qx 'CMAKE_BUILD_TYPE:STRING=CI' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=CI >/dev/null
fi
cmake --build build -j "$(nproc)" --target quellclient cachegen testworld

client=build/projects/quellclient/quellclient
world_dir=build/testworld
fixture=$world_dir/fixture
description=tools/testworld/fixture.json

world_pid=""
stop_world() {
  if [ -n "$world_pid" ] && kill -0 "$world_pid" 2>/dev/null; then
    kill -TERM "$world_pid" 2>/dev/null || true
    wait "$world_pid" 2>/dev/null || true
  fi
}
trap stop_world EXIT

if [ -z "$config_uri" ]; then
  mkdir -p "$world_dir"
  if [ ! -f "$fixture/.built" ] || [ "$description" -nt "$fixture/.built" ] ||
     [ build/tools/cachegen/cachegen -nt "$fixture/.built" ]; then
    rm -rf "$fixture"
    build/tools/cachegen/cachegen "$description" "$fixture"
    touch "$fixture/.built"
  fi
  ports=$world_dir/ports.json
  rm -f "$ports"
  # Its worlds keep their numbers (1 to 3, where those ports are free) from
  # run to run, so a default world chosen in one run is there in the next.
  build/tools/testworld/testworld --fixture "$fixture/served" --store-fixture "$fixture/store" --ports-file "$ports" \
    --world-script on --world-id 1 --world-map "$description" --world-staff 2 2>"$world_dir/testworld.log" &
  world_pid=$!
  for _ in $(seq 1 500); do
    [ -s "$ports" ] && break
    kill -0 "$world_pid" 2>/dev/null || { cat "$world_dir/testworld.log" >&2; exit 1; }
    sleep 0.01
  done
  [ -s "$ports" ] || { echo "run.sh: the test world did not start" >&2; exit 1; }
  config_uri=$(sed -n 's/.*"configURI": "\([^"]*\)".*/\1/p' "$ports")
  echo "run.sh: test world at $config_uri (log: $world_dir/testworld.log)"
  echo "run.sh: log in with any user name and the password \"quellmark\""
fi

# The client fetches its configuration document from the address; the test
# world's is a local environment ("local" as the second setting).
set +e
"$client" 1 local live highmem members english quellmark --configURI "$config_uri" "$@"
status=$?
set -e
exit $status
