#!/usr/bin/env bash
# Installs what is missing of what building and running need (no test tools), builds the
# programs, and plays the example game: in a window when a display is
# there, else in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
game=examples/wyprawa.pgt
if [ -x build/bin/player ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/bin/player "$game"
fi
exec build/bin/velmora play "$game"
