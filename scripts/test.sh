#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then builds the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs it again. A failing test
# or a sanitizer finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/format.sh
bash scripts/build.sh build -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600

bash scripts/build.sh build-asan -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 900
