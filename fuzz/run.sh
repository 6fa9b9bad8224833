#!/usr/bin/env bash
# Builds the fuzz targets with clang, under AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-fuzz, and runs each one from its corpus for a bounded time.
#   fuzz/run.sh [SECONDS]     seconds per target (default 40, or HUSHKITE_FUZZ_SECONDS)
# New inputs go to build-fuzz/corpus/<target>; the corpus in the repository stays as it is.
# JOBS sets the number of parallel compile jobs (default: the number of processors);
# HUSHKITE_WERROR=ON (set by scripts/test.sh) makes every compiler warning an error.
# A crash, a sanitizer report, an input that runs longer than 10 s or a failed check fails the
# run, and leaves the input in build-fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${HUSHKITE_FUZZ_SECONDS:-40}}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHUSHKITE_SANITIZE=address,undefined -DHUSHKITE_BUILD_FUZZERS=ON -DHUSHKITE_WERROR="${HUSHKITE_WERROR:-OFF}" \
  -DHUSHKITE_BUILD_TESTS=OFF -DHUSHKITE_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzz_dispatcher fuzz_state fuzz_process

mkdir -p build-fuzz/artifacts
passed=0
failed=0
for target in dispatcher state process; do
  mkdir -p "build-fuzz/corpus/$target"
  log="build-fuzz/fuzz_$target.log"
  echo "== fuzz_$target for ${seconds} s"
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/fuzz/fuzz_$target" "build-fuzz/corpus/$target" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
    grep -E "^Done" "$log" || true
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz_$target FAILED; the end of its log ($log):"
    tail -n 60 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
