#!/usr/bin/env bash
# Installs what is missing, builds, and starts the configurator (arguments are passed on).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
./scripts/configure.sh build
# Only the two programs; a compile error is shown and stops here.
cmake --build build -j"$jobs" --target cfg4416 NetFlasher
exec ./build/bin/cfg4416 "$@"
