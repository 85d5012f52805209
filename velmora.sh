#!/usr/bin/env bash
# Sets up, builds and starts the viewer with the given drawings.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
if [ ! -x build/bin/Velmora ]; then
  echo "velmora.sh: the viewer program is not built yet (build/bin/Velmora is missing)." >&2
  exit 1
fi
exec build/bin/Velmora "$@"
