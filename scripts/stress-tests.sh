#!/usr/bin/env bash
# Runs the test suite (or the tests named by the CTest arguments) under load:
# pinned to two cores with one busy loop on each of them, every test repeated
# until it fails, three runs by default. Run it by hand before resolving an
# issue that adds timing-sensitive tests; it is not part of .ci/run.
#
#   bash scripts/stress-tests.sh [ctest args]      e.g.  -R tst_hub_mic
#
# Environment:
#   ORV_STRESS_CORES    the two cores to pin to (default 0,1)
#   ORV_STRESS_REPEAT   runs per test (default 3); a --repeat in the arguments wins
#   ORV_STRESS_JOBS     tests at a time (default 2)
#   ORV_STRESS_LOG      CTest's output (default build/stress-tests-<cores>.log)
#   ORV_BUILD_DIR, ORV_JOBS as for scripts/build.sh (the build itself is not pinned)
#
# Prints each failing test with its output, then the list of failures and the
# wall time; exits with CTest's status.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"
CORES="${ORV_STRESS_CORES:-0,1}"
REPEAT="${ORV_STRESS_REPEAT:-3}"
JOBS="${ORV_STRESS_JOBS:-2}"

bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"

args=("$@")
has_repeat=0
for a in "${args[@]}"; do
  case "$a" in --repeat|--repeat=*|--repeat-until-fail) has_repeat=1 ;; esac
done
if [ "$has_repeat" = 0 ]; then
  args=(--repeat "until-fail:$REPEAT" "${args[@]}")
fi

# One busy loop pinned to each core; stopped by process id when this script ends.
loops=()
stop_loops() {
  for pid in "${loops[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${loops[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_loops EXIT
IFS=',' read -r -a core_list <<< "$CORES"
for core in "${core_list[@]}"; do
  taskset -c "$core" bash -c 'while :; do :; done' &
  loops+=("$!")
done

# One log per set of cores, so that runs on other cores side by side keep theirs.
LOG="${ORV_STRESS_LOG:-$BUILD/stress-tests-${CORES//,/-}.log}"
echo "Stress run: cores $CORES, ${#loops[@]} busy loops, $JOBS jobs, ctest ${args[*]}"
start="$(date +%s)"
set +e
taskset -c "$CORES" env ORV_BUILD_DIR="$BUILD" ORV_TEST_JOBS="$JOBS" \
  bash "$ROOT/scripts/test.sh" "${args[@]}" > "$LOG" 2>&1
rc=$?
set -e
end="$(date +%s)"

# CTest's own output with --output-on-failure: the output of every failing run
# follows its result line; the summary at the end lists the failures.
if [ "$rc" != 0 ]; then
  echo
  echo "Failing tests with their output:"
  awk '/Test +#[0-9]+: .*\*\*\*|Test +#[0-9]+: .*(Failed|Timeout|Exception)/ { show = 1 }
       /Test +#[0-9]+: .* Passed/ { show = 0 }
       /tests passed|tests failed/ { show = 0 }
       show' "$LOG"
fi
echo
sed -n '/tests passed\|tests failed/,$p' "$LOG"
echo "Wall time: $((end - start)) s (log in $LOG)"
exit "$rc"
