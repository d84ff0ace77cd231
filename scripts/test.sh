#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then builds the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs it again. A failing test
# or a sanitizer finding fails the run.
# At the end, pass or fail, it prints where the time went: each phase, the machine's load, and the
# slowest compile units and tests of each build (scripts/test_times.py; the phases are kept in
# build/test-times.tsv).
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
times=$PWD/build/test-times.tsv
: >"$times"
started=$(date +%s%N)
load() { printf 'load\t%s\t%s\n' "$1" "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$times"; }
# At the end: no test left running behind a failed phase, the whole run's wall time (phases that
# ran side by side are counted once there), and the tables.
report() {
  local pids
  pids=$(jobs -p)
  [ -z "$pids" ] || kill $pids 2>/dev/null || true
  local ms=$((($(date +%s%N) - started) / 1000000))
  printf 'whole run\t%d.%03d\n' $((ms / 1000)) $((ms % 1000)) >>"$times"
  python3 scripts/test_times.py "$times" build build-asan || true
}
trap report EXIT
# phase NAME COMMAND...: runs the command and notes its wall time under NAME; a failing command
# is noted as failed and ends the run with its status.
phase() {
  local name=$1 start ms status=0
  shift
  start=$(date +%s%N)
  "$@" || status=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  [ "$status" -eq 0 ] || name="$name (failed)"
  printf '%s\t%d.%03d\n' "$name" $((ms / 1000)) $((ms % 1000)) >>"$times"
  [ "$status" -eq 0 ] || exit "$status"
}
load "at the start"

phase "packages" bash scripts/setup.sh --tests
phase "format check" bash scripts/format.sh
phase "build" bash scripts/build.sh build -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
# Most tests wait on processes, windows and browsers rather than compute: two per core. So the
# first pass's tests run beside the sanitizer build, which takes the time they leave the cores;
# their output is shown when both are done.
jobs=$(($(nproc) * 2))
phase "tests (beside the sanitizer build)" \
  ctest --test-dir build --output-on-failure --parallel "$jobs" --timeout 600 >build/tests.log 2>&1 &
firstTests=$!

# The sanitizers see only our native code: the web engine (emscripten), the browser tests and the
# package build stay out of this pass, and it builds at the level the sanitizers are made for,
# with clang where it is installed (setup.sh --tests installs it): its instrumented builds take
# less than half of g++'s compile time, and the first pass has built everything with g++ already.
compiler=()
if command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi
phase "sanitizer build" bash scripts/build.sh build-asan -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF "${compiler[@]}"
testsStatus=0
wait "$firstTests" || testsStatus=$?
cat build/tests.log
[ "$testsStatus" -eq 0 ] || exit "$testsStatus"
load "after the first pass and the sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
phase "sanitizer tests" ctest --test-dir build-asan --output-on-failure --parallel "$jobs" --timeout 900
load "at the end"
