#!/usr/bin/env bash
# The logic libraries and their tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build folder of their own. A memory error, a leak or undefined behaviour fails the run.
# Windows and the program's own runs are left to the normal test run, which keeps this one short.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CFG4416_SANITIZE_DIR:-build-sanitize}
jobs=$(nproc 2>/dev/null || echo 2)
sanitizers=address,undefined
flags="-fsanitize=$sanitizers -fno-omit-frame-pointer -fno-sanitize-recover=undefined"

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
         "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_C_FLAGS=$flags"
         "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=$sanitizers")
if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null; then
  options+=(-G Ninja)
fi
command -v ccache >/dev/null && options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" "${options[@]}" >/dev/null

# Every test labelled "logic" is its own target.
mapfile -t tests < <(ctest --test-dir "$dir" -N -L logic | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ "${#tests[@]}" -eq 0 ]; then
  echo "test-sanitizers: no logic tests found" >&2
  exit 1
fi
cmake --build "$dir" -j"$jobs" --target "${tests[@]}"

export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" -L logic --output-on-failure -j"$jobs"
