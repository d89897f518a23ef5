#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. In CI (CI=true) a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
./scripts/configure.sh build -DCFG4416_WARNINGS_AS_ERRORS="$werror"
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" "$@"
./scripts/test-sanitizers.sh
