#!/usr/bin/env bash
# Sets up, builds and starts the viewer with the given drawings:
#   ./velmora.sh                      the viewer alone
#   ./velmora.sh plan.dwg [more.dxf]  the viewer with these drawings open
#   ./velmora.sh VERB ARGUMENT        the viewer's own command line (doubleClickFile, previewcad, commonset)
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The viewer and everything it loads or starts (partner libraries, splash, web engine).
cmake --build build --parallel "$(nproc)" --target Velmora
case "${1:-}" in
  "" | doubleClickFile | previewcad | commonset) exec build/bin/Velmora "$@" ;;
esac
# Each drawing is opened as a double-click on it would: the first start becomes the viewer, the
# later ones hand their drawing to it.
build/bin/Velmora doubleClickFile "$(realpath "$1")" &
shift
for drawing in "$@"; do
  build/bin/Velmora doubleClickFile "$(realpath "$drawing")"
done
wait
