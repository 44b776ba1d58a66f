#!/usr/bin/env bash
# Installs what is needed, builds the sanitized test build and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZUNT_SANITIZE=ON -DZUNT_FUZZ=ON -DZUNT_TESTS=ON -DZUNT_BENCH=ON
cmake --build "$build" -j "$(nproc)"
# A private D-Bus session with its own keyring and a private X server (never the user's).
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec bash "$root/scripts/with-services.sh" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
