#!/usr/bin/env bash
# Sets up, builds and runs every test. Exit code: the tests' result.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON ${VELMORA_CMAKE_ARGS:-}
cmake --build build --parallel "$(nproc)"
cd build
status=0
# Headless tests must not depend on a display, so they run without one.
env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --parallel "$(nproc)" -LE display || status=$?
# Listed first: grep -q leaving the pipe early would fail the listing under pipefail and skip them.
display_tests=$(ctest -N -L display)
if grep -q 'Test *#' <<<"$display_tests"; then
  # A display case that fails is run once more: cases that wait for the desktop can miss their
  # moment on a loaded machine. A case that fails twice fails the run.
  xvfb-run -a ctest --output-on-failure --repeat until-pass:2 -L display || status=$?
fi
exit $status
