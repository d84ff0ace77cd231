#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (the whole tree instrumented, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded time on a corpus
# seeded from examples/. A finding stops with its input in build-fuzz/findings/<target>/.
#   FUZZ_SECONDS  seconds per target (default 120)
#   FUZZ_TARGETS  the targets to run (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-120}
targets=(${FUZZ_TARGETS:-fuzz_profile_text fuzz_integers fuzz_optimize fuzz_screen fuzz_story_map fuzz_walk})
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DVELMORA_FUZZ=ON \
  -DVELMORA_GUI=OFF -DVELMORA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build-fuzz --target "${targets[@]}" --parallel "$(nproc)"

seed() { # target, then the seed files
  local dir=build-fuzz/corpus/$1
  mkdir -p "$dir"
  shift
  cp "$@" "$dir/" 2>/dev/null || true
}
mkdir -p build-fuzz/seeds
for f in examples/*.pgt; do
  # op byte, section, key, value, then the file (the layout fuzz_profile_text reads)
  { printf '\000Glowne\377Nazwa\377Nowa nazwa\377'; cat "$f"; } >"build-fuzz/seeds/write-$(basename "$f")"
  { printf '\001%s\377Text\377\377' 1; cat "$f"; } >"build-fuzz/seeds/erase-$(basename "$f")"
  # runs, seed, steps and columns, then the game (the layout fuzz_walk reads)
  { printf '\003\001\047\100'; cat "$f"; } >"build-fuzz/seeds/walk-$(basename "$f")"
done
for t in 12 -2 '$FFFFFFFF' 0x1A 12a clBlack clSilver ' +7' 2147483648; do
  printf '%s' "$t" >"build-fuzz/seeds/int-$(printf '%s' "$t" | od -An -tx1 | tr -d ' \n')"
done
seed fuzz_profile_text build-fuzz/seeds/write-* build-fuzz/seeds/erase-*
seed fuzz_integers build-fuzz/seeds/int-*
seed fuzz_optimize examples/*.pgt
seed fuzz_screen examples/*.pgt
seed fuzz_story_map examples/*.pgt tests/data/map/*/game.pgt
seed fuzz_walk build-fuzz/seeds/walk-*

status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/findings/$t"
  echo "== $t: ${seconds}s"
  if ! "build-fuzz/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" "build-fuzz/corpus/$t" \
      >"build-fuzz/findings/$t.log" 2>&1; then
    status=1
    grep -E "invariant broken|ERROR|SUMMARY|Test unit written" "build-fuzz/findings/$t.log" || true
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added|peak_rss_mb)" "build-fuzz/findings/$t.log" || true
done
exit $status
