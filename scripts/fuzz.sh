#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs them on their corpus and merges the new
# inputs into fuzz/corpus/<target>/. Run by hand; not part of .ci/run.
#
#   bash scripts/fuzz.sh [--seconds N] [--jobs N] [target ...]
#
# target: a name from fuzz/CMakeLists.txt (input_report, plist_format, ...) or
# a comma-separated list of names; none or "all" runs every target.
#   --seconds N  how long each target runs (default 60)
#   --jobs N     targets run at a time (default ORV_FUZZ_JOBS, else 1)
#   --no-merge   leave fuzz/corpus/ as it is
#
# Installs clang and the libFuzzer and sanitizer runtimes from Debian when they
# are missing. Builds the programs of the targets named (all when none are).
# The build goes to ORV_FUZZ_BUILD_DIR (default build-fuzz/; build
# parallelism ORV_JOBS). Each run works on a copy of the seeds in
# <build>/fuzz-corpus/<target>/; afterwards libFuzzer's merge adds to
# fuzz/corpus/<target>/ only the inputs that reach code its files did not.
# Crash inputs go to <build>/fuzz-artifacts/<target>/ and each run's output to
# <build>/fuzz-logs/<target>.log. Prints one line per target: runs (inputs
# executed), runs/s (inputs a second over the run's wall-clock time), new
# inputs merged into the corpus, the corpus's size afterwards,
# crashes (0 or 1: a run stops at its first finding). A target with a source,
# a registration or a corpus but no built program (or the other way round) is
# "missing". Exits 1 when a target crashed, could not run or is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH=60
FUZZ_JOBS="${ORV_FUZZ_JOBS:-1}"
JOBS="${ORV_JOBS:-$(nproc)}"
MERGE=1
names=()

while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --seconds=*) SECONDS_EACH="${1#*=}"; shift ;;
    --jobs) FUZZ_JOBS="$2"; shift 2 ;;
    --jobs=*) FUZZ_JOBS="${1#*=}"; shift ;;
    --no-merge) MERGE=0; shift ;;
    -h|--help) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz: unknown option $1" >&2; exit 2 ;;
    *) IFS=',' read -r -a more <<< "$1"; names+=("${more[@]}"); shift ;;
  esac
done
case "$SECONDS_EACH" in ''|*[!0-9]*) echo "fuzz: --seconds takes a whole number" >&2; exit 2 ;; esac
case "$FUZZ_JOBS" in ''|*[!0-9]*|0) echo "fuzz: --jobs takes a number of at least 1" >&2; exit 2 ;; esac
if [ "${#names[@]}" -eq 1 ] && [ "${names[0]}" = "all" ]; then names=(); fi

bash "$ROOT/scripts/setup.sh"

# clang itself, and the runtimes of libFuzzer and the sanitizers, which
# Debian ships apart (clang only recommends them).
runtime_present() {
  command -v clang++ > /dev/null || return 1
  local dir
  dir="$(clang++ -print-runtime-dir 2>/dev/null || true)"
  [ -n "$dir" ] && [ -f "$dir/libclang_rt.fuzzer-x86_64.a" ] && [ -f "$dir/libclang_rt.asan-x86_64.a" ] \
    && [ -f "$dir/libclang_rt.ubsan_standalone-x86_64.a" ] && return 0
  # Older clang prints no runtime folder: look for the files where Debian puts them.
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a > /dev/null 2>&1
}
if ! runtime_present; then
  echo "fuzz: installing clang with the libFuzzer and sanitizer runtimes"
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
  LOG="$BUILD/setup-fuzz.log"
  mkdir -p "$BUILD"
  if ! { "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update \
         && "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
              clang libclang-rt-dev; } > "$LOG" 2>&1; then
    echo "fuzz: installing clang failed (last lines of $LOG below)" >&2
    tail -n 20 "$LOG" >&2
    exit 1
  fi
fi

export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
mkdir -p "$BUILD"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORV_FUZZ=ON -DORV_BUILD_BENCHMARKS=OFF > "$BUILD/configure.log" \
    || { cat "$BUILD/configure.log" >&2; exit 1; }
else
  cmake -S "$ROOT" -B "$BUILD" > "$BUILD/configure.log" || { cat "$BUILD/configure.log" >&2; exit 1; }
fi
# Only the programs of the targets named (those registered; the others are
# reported missing below), or every one.
build_targets=()
if [ "${#names[@]}" -eq 0 ]; then
  build_targets=(orv_fuzz_targets)
else
  for name in "${names[@]}"; do
    if grep -q "^orv_add_fuzz_target($name[ )]" "$ROOT/fuzz/CMakeLists.txt"; then build_targets+=("fuzz_$name"); fi
  done
fi
echo "fuzz: building the targets in $BUILD"
if [ "${#build_targets[@]}" -gt 0 ] \
   && ! cmake --build "$BUILD" --target "${build_targets[@]}" -j "$JOBS" > "$BUILD/build.log" 2>&1; then
  grep -E 'error|FAILED' "$BUILD/build.log" | head -n 40 >&2
  echo "fuzz: the build failed (log in $BUILD/build.log)" >&2
  exit 1
fi

# Every target the tree has: a source fuzz/fuzz_<name>.cpp, a line
# orv_add_fuzz_target(<name> ...) and a corpus folder fuzz/corpus/<name>/,
# and the programs built. A name that lacks one of them (a source nobody
# registered, a registration that builds nothing, a corpus without its
# target) is reported "missing" and fails the run.
all_targets() {
  {
    for src in "$ROOT"/fuzz/fuzz_*.cpp; do
      [ -f "$src" ] && basename "$src" .cpp | sed 's/^fuzz_//'
    done
    sed -n 's/^orv_add_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' "$ROOT/fuzz/CMakeLists.txt"
    for dir in "$ROOT"/fuzz/corpus/*/; do
      [ -d "$dir" ] && basename "$dir"
    done
    for exe in "$BUILD"/fuzz/fuzz_*; do
      [ -x "$exe" ] && [ -f "$exe" ] && basename "$exe" | sed 's/^fuzz_//'
    done
  } | sort -u
}
# Why a target cannot run, or nothing when it can.
missing_part() {
  local name="$1"
  local why=()
  [ -f "$ROOT/fuzz/fuzz_$name.cpp" ] || why+=("no fuzz/fuzz_$name.cpp")
  grep -q "^orv_add_fuzz_target($name[ )]" "$ROOT/fuzz/CMakeLists.txt" || why+=("not in fuzz/CMakeLists.txt")
  [ -d "$ROOT/fuzz/corpus/$name" ] || why+=("no corpus folder")
  [ -x "$BUILD/fuzz/fuzz_$name" ] || why+=("not built")
  local IFS=';'
  echo "${why[*]}"
}

targets=()
if [ "${#names[@]}" -eq 0 ]; then
  mapfile -t targets < <(all_targets)
else
  targets=("${names[@]}")
fi

export QT_QPA_PLATFORM=offscreen
# Runs as root on the build machines, as the tests do: the web engine refuses
# to start its sandbox then.
export QTWEBENGINE_DISABLE_SANDBOX=1
# Leaks of system libraries (fontconfig behind the key faces' fonts) are not ours.
export LSAN_OPTIONS="suppressions=$ROOT/cmake/lsan.supp:print_suppressions=0"
# GLib's slice allocator keeps freed blocks in caches shared between threads:
# a block one input's worker thread frees goes back to the system only when a
# later thread ends, so an input that starts threads (a profile import) seems
# to keep memory, and libFuzzer runs it again with a leak check each time.
# Taken plainly from malloc, each block is freed where it is given back, and
# the sanitizers see every block (GLib 2.76 and later always do so).
export G_SLICE=always-malloc
mkdir -p "$BUILD/fuzz-logs" "$BUILD/fuzz-results"

# One target: fuzz a working copy of its seeds for the set time, then merge
# what it found into the corpus. Writes "<runs> <new> <crashes> <status>" to
# <build>/fuzz-results/<target>.
run_one() {
  local name="$1"
  local exe="$BUILD/fuzz/fuzz_$name"
  local seeds="$ROOT/fuzz/corpus/$name"
  local work="$BUILD/fuzz-corpus/$name"
  local artifacts="$BUILD/fuzz-artifacts/$name"
  local log="$BUILD/fuzz-logs/$name.log"
  local result="$BUILD/fuzz-results/$name"
  if [ -n "$(missing_part "$name")" ]; then
    echo "- - - - - missing" > "$result"
    return 0
  fi
  rm -rf "$work" "$artifacts"
  mkdir -p "$work" "$artifacts"
  cp -p "$seeds"/* "$work"/ 2>/dev/null || true
  # The files a target writes on every run go to memory when it can.
  local tmp
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    tmp="$(mktemp -d "/dev/shm/orv-fuzz-$name.XXXXXX")"
  else
    tmp="$(mktemp -d "$BUILD/fuzz-tmp-$name.XXXXXX")"
  fi
  local status=0 started ended
  started="$(date +%s%N)"
  TMPDIR="$tmp" "$exe" -max_total_time="$SECONDS_EACH" -timeout=30 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" > "$log" 2>&1 || status=$?
  ended="$(date +%s%N)"
  local runs rate=? crashes new=0
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  # Inputs a second over the whole run, start-up and the first pass over the
  # seeds included (wall clock: a busy machine gives fewer).
  if [ -n "$runs" ] && [ "$ended" -gt "$started" ]; then
    rate=$((runs * 1000000000 / (ended - started)))
  fi
  crashes="$(find "$artifacts" -type f | wc -l)"
  if [ "$MERGE" = 1 ]; then
    local before after
    before="$(find "$seeds" -maxdepth 1 -type f | wc -l)"
    TMPDIR="$tmp" "$exe" -merge=1 -timeout=30 -rss_limit_mb=4096 "$seeds" "$work" >> "$log" 2>&1 || true
    after="$(find "$seeds" -maxdepth 1 -type f | wc -l)"
    new=$((after - before))
  fi
  rm -rf "$tmp"
  local state=ok
  if [ "$crashes" -gt 0 ]; then state=CRASH; elif [ "$status" -ne 0 ]; then state="FAILED($status)"; fi
  local corpus
  corpus="$(find "$seeds" -maxdepth 1 -type f | wc -l)"
  echo "${runs:-?} $rate $new $corpus $crashes $state" > "$result"
}

printf '%-24s %12s %8s %5s %7s %8s  %s\n' target runs runs/s new corpus crashes ""
line() {
  local name="$1"
  local runs rate new corpus crashes state
  read -r runs rate new corpus crashes state < "$BUILD/fuzz-results/$name"
  local extra=""
  if [ "$state" = CRASH ]; then
    extra="$(find "$BUILD/fuzz-artifacts/$name" -type f | head -n 1)"
  elif [ "$state" = missing ]; then
    extra="($(missing_part "$name"))"
  elif [ "$state" != ok ]; then
    extra="see $BUILD/fuzz-logs/$name.log"
  fi
  printf '%-24s %12s %8s %5s %7s %8s  %s %s\n' "$name" "$runs" "$rate" "$new" "$corpus" "$crashes" "$state" "$extra"
  [ "$state" = ok ]
}

failed=0
pids=()
order=()
for name in "${targets[@]}"; do
  rm -f "$BUILD/fuzz-results/$name"
  run_one "$name" &
  pids+=("$!")
  order+=("$name")
  if [ "${#pids[@]}" -ge "$FUZZ_JOBS" ]; then
    wait "${pids[0]}" || true
    line "${order[0]}" || failed=$((failed + 1))
    pids=("${pids[@]:1}")
    order=("${order[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
  line "${order[$i]}" || failed=$((failed + 1))
done
echo "${#targets[@]} targets, $failed not clean"
[ "$failed" = 0 ]
