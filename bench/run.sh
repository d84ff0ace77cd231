#!/usr/bin/env bash
# Builds the benchmark programs (Release, in build-bench) and prints the report: every figure
# beside the floor and the best peer, and the targets (bench/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-bench -G Ninja "${launcher[@]}" -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target velmora_gen velmora_bench \
  velmora_player_memory velmora velmora_writing_bench $(grep -q velmora_editor_gui build-bench/build.ninja &&
    echo velmora_bench_editor_window player velmora_map_bench velmora_editor_response velmora-layout)
python3 bench/report.py build-bench
if [[ -x build-bench/bin/velmora_map_bench ]]; then
  QT_QPA_PLATFORM=offscreen build-bench/bin/velmora_map_bench
fi
QT_QPA_PLATFORM=offscreen build-bench/bin/velmora_writing_bench
# Every command and the editor's actions at 10,000 and 100,000 paragraphs (about 60 MB).
python3 bench/scale.py build-bench 10000 100000
# The web page: its size and a move in Chromium (bench/web/run.sh).
bash bench/web/run.sh build-bench
