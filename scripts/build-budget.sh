#!/usr/bin/env bash
# Measures a cold build and a test run as CI sees them: no compiler cache, a
# fresh build folder, two cores (taskset) and two jobs. Run by hand, not a test.
#
#   bash scripts/build-budget.sh [SOURCE_TREE]
#
# SOURCE_TREE defaults to this checkout; point it at another worktree to
# measure an older commit with the same means. Environment:
#   ORV_BUDGET_DIR    build folder (default SOURCE_TREE/build-budget; wiped first)
#   ORV_BUDGET_CORES  cores for taskset (default 0,1)
#   ORV_BUDGET_JOBS   build and test jobs (default 2)
#   ORV_BUDGET_TESTS  0 to skip the test run
#   ORV_BUDGET_TYPE   CMAKE_BUILD_TYPE (default RelWithDebInfo, as scripts/build.sh)
#   ORV_BUDGET_TARGETS  build only these targets (space-separated), a sample
#                     when the whole tree takes too long; the tests are then
#                     not run
#   ORV_BUDGET_CMAKE_ARGS  more configure arguments, e.g. -DORV_USE_MOLD=OFF
#
# Prints the wall time of configure + build, the CPU seconds of the whole
# build and, apart, of compiling, of code generation (moc and uic through
# AUTOMOC/AUTOUIC, rcc through AUTORCC) and of linking, each measured per job
# by a launcher (so other work on the machine does not inflate them), the ten
# most expensive translation units, the lines of C/C++ counted, the cost of
# each part per 1,000 lines (compiling also for test and product code apart)
# and the wall time of the test suite. Wall times depend on what else runs on
# the machine; CPU seconds are the steadier figure to compare.
set -euo pipefail
HERE="$(cd "$(dirname "$0")/.." && pwd)"
SRC="$(cd "${1:-$HERE}" && pwd)"
BUILD="${ORV_BUDGET_DIR:-$SRC/build-budget}"
CORES="${ORV_BUDGET_CORES:-0,1}"
JOBS="${ORV_BUDGET_JOBS:-2}"
RUN_TESTS="${ORV_BUDGET_TESTS:-1}"
BUILD_TYPE="${ORV_BUDGET_TYPE:-RelWithDebInfo}"
SAMPLE_TARGETS="${ORV_BUDGET_TARGETS:-}"
read -r -a EXTRA_ARGS <<< "${ORV_BUDGET_CMAKE_ARGS:-}"
if [ -n "$SAMPLE_TARGETS" ]; then RUN_TESTS=0; fi

case "$BUILD" in /|"$SRC"|"$HOME") echo "refusing to wipe $BUILD" >&2; exit 2 ;; esac
rm -rf "$BUILD"
mkdir -p "$BUILD"
TOOLS="$BUILD/budget-tools"
mkdir -p "$TOOLS"
JOBLOG="$BUILD/budget-jobs.log"
: > "$JOBLOG"

# The launcher runs one compiler, linker or custom-command call and appends
# "<kind> <cpu seconds> <output>" to the job log; CPU time is the child's user +
# system time (its own children included) as the shell's `times` reports it.
# Custom commands are sorted by what they run: AUTOMOC/AUTOUIC ("moc"),
# AUTORCC ("rcc"), anything else ("custom").
cat > "$TOOLS/launch.sh" <<'EOF'
#!/usr/bin/env bash
kind="$1"; shift
out=""; prev=""
for a in "$@"; do
  if [ "$prev" = "-o" ]; then out="$a"; fi
  if [ "$kind" = custom ]; then
    case "$a" in
      cmake_autogen) kind=moc ;;
      cmake_autorcc) kind=rcc ;;
    esac
  fi
  case "$a" in *AutogenInfo.json|*AutoRcc*Info.json) out="$a" ;; esac
  prev="$a"
done
if [ -z "$out" ]; then out="$(basename "${1:-?}")${2:+_$2}${3:+_$3}"; fi
"$@"
rc=$?
# `times` must run in this shell (not a subshell) to see the child's time.
tf="$ORV_BUDGET_JOBLOG.$$"
times > "$tf"
read -r _ _ cu cs <<< "$(tr '\n' ' ' < "$tf")"
rm -f "$tf"
secs() { local v="$1" m s; m="${v%%m*}"; s="${v#*m}"; s="${s%s}"; echo "$m $s"; }
read -r um us <<< "$(secs "$cu")"
read -r sm ss <<< "$(secs "$cs")"
cpu="$(awk -v a="$um" -v b="$us" -v c="$sm" -v d="$ss" 'BEGIN { printf "%.3f", a * 60 + b + c * 60 + d }')"
printf '%s %s %s\n' "$kind" "$cpu" "$out" >> "$ORV_BUDGET_JOBLOG"
exit $rc
EOF
chmod +x "$TOOLS/launch.sh"
export ORV_BUDGET_JOBLOG="$JOBLOG"
export CCACHE_DISABLE=1
# Custom commands (the code generators among them) run through the launcher
# too: a file included after the project() call sets the rule launcher.
echo "set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM \"$TOOLS/launch.sh custom\")" > "$TOOLS/launch-custom.cmake"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

echo "Source tree: $SRC ($(git -C "$SRC" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "Build folder: $BUILD; $BUILD_TYPE; cores $CORES; $JOBS jobs; compiler cache off"

t0="$(now)"
taskset -c "$CORES" cmake -S "$SRC" -B "$BUILD" -G Ninja "-DCMAKE_BUILD_TYPE=$BUILD_TYPE" \
  "-DCMAKE_C_COMPILER_LAUNCHER=$TOOLS/launch.sh;compile" \
  "-DCMAKE_CXX_COMPILER_LAUNCHER=$TOOLS/launch.sh;compile" \
  "-DCMAKE_C_LINKER_LAUNCHER=$TOOLS/launch.sh;link" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=$TOOLS/launch.sh;link" \
  "-DCMAKE_PROJECT_INCLUDE=$TOOLS/launch-custom.cmake" "${EXTRA_ARGS[@]}" > "$BUILD/budget-configure.log"
# mold forks and finishes its work in a child that the compiler driver does not
# wait for, so its CPU time would escape the count: make it work in one process.
if grep -q '^ORV_MOLD:FILEPATH=/' "$BUILD/CMakeCache.txt" && grep -q '^ORV_USE_MOLD:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  cmake "$BUILD" -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-fork -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-fork \
    -DCMAKE_MODULE_LINKER_FLAGS=-Wl,--no-fork >> "$BUILD/budget-configure.log"
fi
t1="$(now)"
# The CPU time of every process the build waited for (ninja, compilers, moc,
# linkers), from the shell's own account of its finished children.
# `times` runs in this shell (a subshell would see none of its children).
children_cpu() {
  tail -1 "$1" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] } printf "%.3f", t }'
}
TARGET_ARGS=()
for t in $SAMPLE_TARGETS; do TARGET_ARGS+=(--target "$t"); done
times > "$BUILD/budget-times-1"
taskset -c "$CORES" cmake --build "$BUILD" -j "$JOBS" "${TARGET_ARGS[@]}" > "$BUILD/budget-build.log"
times > "$BUILD/budget-times-2"
c1="$(children_cpu "$BUILD/budget-times-1")"
c2="$(children_cpu "$BUILD/budget-times-2")"
t2="$(now)"
build_cpu="$(awk -v a="$c1" -v b="$c2" 'BEGIN { printf "%.1f", b - a }')"

# Lines of C and C++ that the tree holds (tracked files, blank lines and comments included).
count_lines() {
  (cd "$SRC" && git ls-files -z -- '*.cpp' '*.h' '*.c' '*.hpp' \
     | { if [ -n "${1:-}" ]; then grep -z -E "$1" || true; else cat; fi; } | xargs -0 -r cat -- | wc -l)
}
lines="$(count_lines)"
test_lines="$(count_lines '(^|/)(tests|testing|simulator|bench)/')"

summary() {
  awk -v kind="$1" '$1 == kind { n++; s += $2 } END { printf "%d %.1f", n, s }' "$JOBLOG"
}
read -r ncompile compile_cpu <<< "$(summary compile)"
read -r nlink link_cpu <<< "$(summary link)"
read -r nmoc moc_cpu <<< "$(summary moc)"
read -r nrcc rcc_cpu <<< "$(summary rcc)"
read -r ncustom custom_cpu <<< "$(summary custom)"
codegen_cpu="$(awk -v a="$moc_cpu" -v b="$rcc_cpu" 'BEGIN { printf "%.1f", a + b }')"
pch_cpu="$(awk '$1 == "compile" && $3 ~ /cmake_pch\.hxx\.gch$/ { s += $2; n++ } END { printf "%.1f in %d headers", s, n }' "$JOBLOG")"
echo
echo "Configure wall time:        $(elapsed "$t0" "$t1") s"
echo "Build wall time:            $(elapsed "$t1" "$t2") s"
echo "Compile CPU:                $compile_cpu s in $ncompile jobs (precompiled headers: $pch_cpu)"
echo "Code generation CPU:        $codegen_cpu s (moc and uic: $moc_cpu s in $nmoc steps; rcc: $rcc_cpu s in $nrcc steps)"
echo "Link CPU:                   $link_cpu s in $nlink jobs"
echo "Other custom commands CPU:  $custom_cpu s in $ncustom steps (translations, archives made at build time)"
echo "All build steps CPU:        $build_cpu s (the above, static archives and ninja)"
echo "Lines of C/C++:             $lines ($test_lines of them in tests, testing/ and simulator/)"
if [ -n "$SAMPLE_TARGETS" ]; then
  echo "A sample ($SAMPLE_TARGETS): no figures per 1,000 lines"
else
awk -v c="$compile_cpu" -v g="$codegen_cpu" -v k="$link_cpu" -v l="$lines" 'BEGIN {
  printf "CPU per 1,000 lines:        %.1f s compiling, %.1f s code generation, %.1f s linking; %.1f s together\n",
         c / (l / 1000), g / (l / 1000), k / (l / 1000), (c + g + k) / (l / 1000)
}'
# The same split by what the code is: test code (tests/, testing/, simulator/,
# bench/ and the tests' shared precompiled header) and product code (the rest).
read -r test_cpu product_cpu <<< "$(awk '$1 == "compile" {
    if ($3 ~ /(^|\/)(tests|testing|simulator|bench)\// || $3 ~ /(^|\/)orvtestpch\.dir\//) t += $2; else p += $2
  } END { printf "%.1f %.1f", t, p }' "$JOBLOG")"
awk -v t="$test_cpu" -v p="$product_cpu" -v lt="$test_lines" -v l="$lines" 'BEGIN {
  lp = l - lt
  tk = lt > 0 ? t / (lt / 1000) : 0
  pk = lp > 0 ? p / (lp / 1000) : 0
  printf "  tests:   %.1f s (%.0f %% of compile CPU) for %d lines: %.1f s per 1,000 lines\n", t, ((t + p) > 0 ? 100 * t / (t + p) : 0), lt, tk
  printf "  product: %.1f s for %d lines: %.1f s per 1,000 lines\n", p, lp, pk
  if (pk > 0) printf "  tests / product per line: %.2f\n", tk / pk
}'
fi
echo
echo "Ten most expensive translation units (CPU s):"
awk '$1 == "compile" { print $2, $3 }' "$JOBLOG" | sort -rn | head -10 \
  | sed -E 's#CMakeFiles/([^/]+)\.dir/cmake_pch\.hxx\.gch#\1:precompiled-header#; s#CMakeFiles/[^/]+\.dir/##' \
  | awk '{ printf "  %8s  %s\n", $1, $2 }'

if [ "$RUN_TESTS" != "0" ]; then
  echo
  t3="$(now)"
  set +e
  taskset -c "$CORES" env ORV_BUILD_DIR="$BUILD" ORV_JOBS="$JOBS" ORV_TEST_JOBS="$JOBS" \
    bash "$SRC/scripts/test.sh" > "$BUILD/budget-tests.log" 2>&1
  rc=$?
  set -e
  t4="$(now)"
  echo "Test suite wall time:       $(elapsed "$t3" "$t4") s (exit $rc; log in $BUILD/budget-tests.log)"
  grep -E 'tests passed|tests failed' "$BUILD/budget-tests.log" | tail -1 | sed 's/^/  /'
  echo "Build + tests wall time:    $(elapsed "$t0" "$t4") s"
fi
