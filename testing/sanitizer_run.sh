#!/usr/bin/env bash
# Builds the tree with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs the
# headless tests there. Exit code: the tests' result. Set up first (./setup.sh or ./test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# -O1 compiles faster than the release flags and still runs the corpus tests in reasonable time.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=address \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" ${VELMORA_CMAKE_ARGS:-}
cmake --build build-asan --parallel "$(nproc)"
cd build-asan
# Half the cores: the corpus tests take several times their usual memory under the sanitizers.
jobs=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --parallel "$jobs" -LE display

