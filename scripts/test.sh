#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the Release build, the same suites
# under AddressSanitizer and UndefinedBehaviorSanitizer, then under ThreadSanitizer, and the
# fuzz targets for a bounded time. Every build here treats a compiler warning as an error.
# JOBS sets the number of parallel jobs for building and testing (default: the number of
# processors).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export JOBS=$jobs
export HUSHKITE_WERROR=ON

echo "== Release build and tests"
bash scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
bash scripts/build.sh build-asan address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ---- Reliability -------------------------------------------------------------------------
# The Release tests above include the allocation counting and a long run of a few minutes of
# audio; HUSHKITE_LONG_RUN=1 bash scripts/test.sh makes that an hour. Then every suite under
# ThreadSanitizer, the thread stress test among them (the long run, on one thread, is left out
# there), and each fuzz target for a bounded time (HUSHKITE_FUZZ_SECONDS, default 40).
echo "== ThreadSanitizer build and tests"
bash scripts/build.sh build-tsan thread
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -E '^LongRun[.]'

echo "== Fuzzing the host interface (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
bash fuzz/run.sh
