#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh DIR [SANITIZERS]
# SANITIZERS is empty for the Release build, or e.g. address,undefined.
# JOBS sets the number of parallel compile jobs (default: the number of processors).
# HUSHKITE_WERROR=ON makes every compiler warning an error, as in every build CI makes.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
sanitize=${2:-}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
werror=${HUSHKITE_WERROR:-OFF}
build_type=Release
if [ -n "$sanitize" ]; then build_type=RelWithDebInfo; fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$build_type" -DHUSHKITE_SANITIZE="$sanitize" -DHUSHKITE_WERROR="$werror" \
  -DHUSHKITE_BUILD_BENCH=$([ -n "$sanitize" ] && echo OFF || echo ON) >/dev/null
cmake --build "$dir" -j "$jobs"
