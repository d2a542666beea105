#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer and runs them.
#
#   scripts/fuzz.sh [target] [seconds]
#
# target: a name from fuzz/CMakeLists.txt (input_report, plist_format, ...), a
# comma-separated list of names, or "all" (default); seconds: how long each target runs (default 600). Installs
# clang when it is missing. Targets run one after another, or ORV_FUZZ_JOBS at
# a time. The build goes to ORV_FUZZ_BUILD_DIR (default build-fuzz/); new
# inputs go to <build>/fuzz-corpus/<target>, crash inputs to
# <build>/fuzz-artifacts/<target>/ and each run's output to
# <build>/fuzz-logs/<target>.log. The seed corpus in fuzz/corpus/ is only read.
# A crash input worth keeping is copied into fuzz/corpus/<target>/ by hand.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGET="${1:-all}"
SECONDS_EACH="${2:-600}"
JOBS="${ORV_JOBS:-$(nproc)}"
FUZZ_JOBS="${ORV_FUZZ_JOBS:-1}"

bash "$ROOT/scripts/setup.sh"
if ! command -v clang++ > /dev/null; then
  echo "Installing clang"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends clang
fi

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_FUZZ=ON -DORV_BUILD_BENCHMARKS=OFF
else
  cmake -S "$ROOT" -B "$BUILD" > /dev/null
fi
cmake --build "$BUILD" --target orv_fuzz_targets -j "$JOBS"

targets=()
if [ "$TARGET" = "all" ]; then
  for exe in "$BUILD"/fuzz/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
else
  IFS=',' read -r -a targets <<< "$TARGET"
fi

export QT_QPA_PLATFORM=offscreen
# Runs as root on the build machines, as the tests do: the web engine refuses
# to start its sandbox then.
export QTWEBENGINE_DISABLE_SANDBOX=1
# Leaks of system libraries (fontconfig behind the key faces' fonts) are not ours.
export LSAN_OPTIONS="suppressions=$ROOT/cmake/lsan.supp:print_suppressions=0"
mkdir -p "$BUILD/fuzz-logs"

run_one() {
  local name="$1"
  local exe="$BUILD/fuzz/fuzz_$name"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target '$name'" >&2
    return 2
  fi
  mkdir -p "$BUILD/fuzz-corpus/$name" "$BUILD/fuzz-artifacts/$name"
  # The files a target writes on every run go to memory when it can.
  local tmp
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    tmp="$(mktemp -d "/dev/shm/orv-fuzz-$name.XXXXXX")"
  else
    tmp="$(mktemp -d "$BUILD/fuzz-tmp-$name.XXXXXX")"
  fi
  local status=0
  # New inputs go to the first folder; the seeds are read from the second.
  TMPDIR="$tmp" "$exe" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$BUILD/fuzz-artifacts/$name/" \
    "$BUILD/fuzz-corpus/$name" "$ROOT/fuzz/corpus/$name" > "$BUILD/fuzz-logs/$name.log" 2>&1 || status=$?
  rm -rf "$tmp"
  return "$status"
}

summary() {
  local name="$1" status="$2"
  local log="$BUILD/fuzz-logs/$name.log"
  local last cov execs
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")"
  execs="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  printf '%-18s %-8s exec/s %-8s cov %-8s %s\n' "$name" "$status" "${execs:-?}" "${cov:-?}" "$log"
}

failed=0
pids=()
names=()
for name in "${targets[@]}"; do
  run_one "$name" &
  pids+=("$!")
  names+=("$name")
  if [ "${#pids[@]}" -ge "$FUZZ_JOBS" ]; then
    if wait "${pids[0]}"; then summary "${names[0]}" ok; else summary "${names[0]}" FAILED; failed=1; fi
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then summary "${names[$i]}" ok; else summary "${names[$i]}" FAILED; failed=1; fi
done
exit "$failed"
