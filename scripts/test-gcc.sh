#!/usr/bin/env bash
# Installs what is needed, builds the optimised gcc build that scripts/run.sh makes, with the
# test suite, and runs every test (the fuzz targets need clang and are left to scripts/test.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/gcc"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DZUNT_TESTS=ON -DZUNT_BENCH=ON
cmake --build "$build" -j "$(nproc)"
exec bash "$root/scripts/with-services.sh" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
