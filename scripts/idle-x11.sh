#!/usr/bin/env bash
# Measures the idle program on a real X display, from outside: a private Xvfb
# with openbox (testing/xclient/with-x.sh), the program over the virtual
# controller on it (xcb) at real time, a ZD77 plugged and its editor shown,
# nothing touched. Prints, for each window, the CPU of the process (% of one
# core), its wake-ups a second, each thread's share, the machine's load and the
# panel frames sent in the window (build/app/tests/app_bench_idle).
#
#   bash scripts/idle-x11.sh [--face still|animated] [--home fresh] [--windows N] [--seconds S]
#                            [--offscreen] [--replugs "10 40"] [--heaptrack DIR] [--program PATH]
#                            [--no-build]
#
#   --face animated   the mixer's Mute action (an animated face) on the panel
#   --home fresh      a fresh home instead: nothing stored (no hot-key store, no
#                     member logged in, the first-run state); the panel shows
#                     the default profile (--face is then not used);
#                     ORV_BENCH_MODEL=zd44 in the environment plugs a ZD44
#   --windows N       windows measured one after the other (default 3)
#   --seconds S       the length of a window (default 30)
#   --offscreen       the program offscreen instead, for comparison
#   --replugs "A B"   then unplug and plug the controller until A cycles, then
#                     B, printing resident memory and the allocator's heap
#                     (malloc_info through gdb) after each and after
#                     malloc_trim(0); MALLOC_ARENA_MAX and the other malloc
#                     variables of the caller's environment reach the program
#   --heaptrack DIR   with --replugs: heaptrack records the program's allocations
#                     from its start into DIR/heaptrack.zst (heaptrack_print -f,
#                     -d for the difference of two runs)
#   --program PATH    another build of build/app/orvane_corvalen_sim to measure
#   --no-build        measure the build as it is
#
# ORV_BUILD_DIR and ORV_JOBS as for scripts/build.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${ORV_BUILD_DIR:-$ROOT/build}"

face=still
home=
windows=3
seconds=30
offscreen=0
replugs=""
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --face) face="$2"; shift 2 ;;
    --home) home="$2"; shift 2 ;;
    --windows) windows="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --offscreen) offscreen=1; shift ;;
    --replugs) replugs="$2"; shift 2 ;;
    --program) export ORV_BENCH_PROGRAM="$2"; shift 2 ;;
    --heaptrack) mkdir -p "$2"; export ORV_BENCH_HEAPTRACK="$(cd "$2" && pwd)"; shift 2 ;;
    --no-build) build=0; shift ;;
    -h|--help) sed -n '2,32p' "$0"; exit 0 ;;
    *) echo "idle-x11.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$face" in still|animated) ;; *) echo "idle-x11.sh: --face still or animated" >&2; exit 2 ;; esac
case "$home" in ''|fresh) ;; *) echo "idle-x11.sh: --home fresh" >&2; exit 2 ;; esac

if [ "$build" = 1 ]; then
  ORV_BUILD_TARGETS="app_bench_idle orv_test_xclient" bash "$ROOT/scripts/build.sh" > /dev/null
fi
BENCH="$BUILD/app/tests/app_bench_idle"
XCLIENT="$BUILD/testing/xclient/orv_test_xclient"
for f in "$BENCH" "$XCLIENT"; do
  [ -x "$f" ] || { echo "idle-x11.sh: $f is not built" >&2; exit 1; }
done

export ORV_BENCH_IDLE_S="$seconds"
export ORV_BENCH_REPLUGS="$replugs"
if [ "$face" = animated ]; then export ORV_BENCH_FACE=animated; else unset ORV_BENCH_FACE; fi
if [ "$home" = fresh ]; then export ORV_BENCH_HOME=fresh; else unset ORV_BENCH_HOME; fi
if [ "$offscreen" = 1 ]; then
  ORV_BENCH_QPA=offscreen DISPLAY= "$BENCH" "$windows"
else
  ORV_BENCH_QPA=xcb bash "$ROOT/testing/xclient/with-x.sh" "$XCLIENT" "$BENCH" "$windows"
fi
