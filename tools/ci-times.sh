#!/usr/bin/env bash
# Where a build and test run spent its time: the build's wall and CPU time
# (written by tools/test.sh), the ten slowest build steps (from Ninja's log),
# the ten slowest tests (from CTest's cost data) and the tests that passed
# only when run a second time.
#   tools/ci-times.sh [build folder]     default: build
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$top/$build" ;; esac

python3 - "$build" <<'EOF'
import os, sys

build = sys.argv[1]

def minutes(seconds):
    return "%d min %04.1f s" % (seconds // 60, seconds % 60)

print("== Build and test times (%s)" % build)
times = os.path.join(build, "ci-build-times.txt")
if os.path.exists(times):
    values = {}
    for line in open(times):
        key, _, value = line.partition("=")
        values[key.strip()] = float(value)
    wall, cpu = values.get("wall", 0.0), values.get("cpu", 0.0)
    print("build wall time: %s" % minutes(wall))
    print("build CPU time:  %s (%.1f CPU-minutes, on %d jobs)" % (minutes(cpu), cpu / 60, values.get("jobs", 0)))
    if "reconfigure" in values:
        print("configure again and ninja -n: %s" % minutes(values["reconfigure"]))
    if "tests" in values:
        print("test wall time:  %s" % minutes(values["tests"]))
else:
    print("no %s: the build was not run by tools/test.sh" % times)

# .ninja_log v5: start end mtime output hash, times in ms. A step run again
# appears again; the last entry counts.
log = os.path.join(build, ".ninja_log")
steps = {}
if os.path.exists(log):
    for line in open(log):
        if line.startswith("#"):
            continue
        fields = line.rstrip("\n").split("\t")
        if len(fields) < 4:
            continue
        steps[fields[3]] = (int(fields[1]) - int(fields[0])) / 1000.0
print("build steps in the log: %d, their summed time %.1f CPU-minutes" % (len(steps), sum(steps.values()) / 60))
print()
print("ten slowest build steps:")
print("| seconds | step |")
print("|---:|---|")
for output, seconds in sorted(steps.items(), key=lambda kv: -kv[1])[:10]:
    print("| %.1f | %s |" % (seconds, output))

# CTestCostData.txt: "name runs average-seconds" a line, then "---" and the
# failed tests' names.
costs = os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")
tests = []
if os.path.exists(costs):
    for line in open(costs):
        if line.startswith("---"):
            break
        fields = line.split()
        if len(fields) == 3:
            tests.append((float(fields[2]), fields[0]))
print()
print("ten slowest tests (of %d):" % len(tests))
print("| seconds | test |")
print("|---:|---|")
for seconds, name in sorted(tests, reverse=True)[:10]:
    print("| %.1f | %s |" % (seconds, name))

rerun = os.path.join(build, "tests-passed-on-rerun.txt")
if os.path.exists(rerun):
    print()
    print("tests that failed in the full run and passed when run again on their own:")
    for line in open(rerun):
        print("  " + line.strip())
EOF
