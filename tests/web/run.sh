#!/usr/bin/env bash
# Runs web_test.mjs with its npm packages installed by npm ci in WORK (never in the source tree).
#   run.sh BIN WORK
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$1
work=$2
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "web test: $tool is missing (scripts/setup.sh --tests installs it)" >&2; exit 1; }
done
[ -x /usr/bin/chromium ] || [ -n "${VELMORA_CHROMIUM:-}" ] ||
  { echo "web test: /usr/bin/chromium is missing (scripts/setup.sh --tests installs it)" >&2; exit 1; }
mkdir -p "$work"
cp "$here/package.json" "$here/package-lock.json" "$here/web_test.mjs" "$work/"
cd "$work"
npm ci --no-audit --no-fund --loglevel=error
exec node web_test.mjs --bin "$bin" --data "$root/tests/data" --examples "$root/examples" --out "$work/out"
