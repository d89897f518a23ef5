#!/usr/bin/env bash
# Configures the build folder for test.sh and run.sh: scripts/configure.sh BUILD_DIR [cmake options...]
# Ninja and ccache are used when installed. A folder already configured keeps its generator, since
# cmake cannot switch one; remove the folder to change it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
args=(-S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
  args+=(-G Ninja)
fi
# Set every time, so a folder configured while ccache was installed still builds once it is gone.
launcher=""
command -v ccache >/dev/null 2>&1 && launcher=ccache
args+=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
cmake "${args[@]}" "$@" >/dev/null
