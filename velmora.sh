#!/usr/bin/env bash
# Sets up, builds and starts the viewer with the given drawings.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The viewer and everything it loads or starts (partner libraries, splash, web engine).
cmake --build build --parallel "$(nproc)" --target Velmora
exec build/bin/Velmora "$@"
