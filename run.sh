#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target cfg4416 NetFlasher 2>/dev/null || cmake --build build -j"$jobs"
exec ./build/bin/cfg4416 "$@"
