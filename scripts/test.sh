#!/usr/bin/env bash
# Installs what is needed, builds the sanitized test build and runs every test.
# Tests that need a display or a keyring use $DISPLAY and $DBUS_SESSION_BUS_ADDRESS;
# scripts/with-services.sh starts Xvfb and a private D-Bus session with a keyring for them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZUNT_SANITIZE=ON -DZUNT_FUZZ=ON -DZUNT_TESTS=ON -DZUNT_BENCH=ON
cmake --build "$build" -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] || [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec bash "$root/scripts/with-services.sh" ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
