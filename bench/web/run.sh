#!/usr/bin/env bash
# The web page's size and the time of a move in Debian's Chromium, beside the terminal player.
#   bench/web/run.sh BUILD_DIR      (the programs in BUILD_DIR/bin: velmora)
# The npm packages of the browser tests are installed by npm ci in BUILD_DIR/bench-web.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
work=$build/bench-web
mkdir -p "$work"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/bench/web/web_bench.mjs" "$work/"
cd "$work"
npm ci --no-audit --no-fund --loglevel=error
exec node web_bench.mjs --bin "$build/bin" --examples "$root/examples" --out "$work/out"
