#!/usr/bin/env bash
# Installs what is missing on Debian 12. Run as root (or with sudo available).
#   setup.sh          what building and running the kit needs: the compiler, Qt, Graphviz,
#                     ncurses, the fonts of the book, and emscripten for `velmora publish`
#   setup.sh --tests  that and what the tests, benchmarks and checks need as well: the test and
#                     benchmark libraries, clang for the sanitizers and the fuzzers, clang-format,
#                     Xvfb, Chromium and npm for the browser tests, the packaging validators
set -euo pipefail

# Building and running.
runtime=(
  cmake ninja-build g++ pkgconf mold
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libgraphviz-dev libncurses-dev
  fonts-liberation xdg-utils help2man
  emscripten node-acorn nodejs
  nlohmann-json3-dev
  libhyphen-dev hyphen-pl
  libhunspell-dev
)
# Testing, benchmarking and checking.
tests=(
  clang clang-format ccache libclang-rt-14-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev libsimpleini-dev
  xvfb xauth poppler-utils chromium firefox-esr
  dpkg-dev lintian desktop-file-utils shared-mime-info libfile-mimeinfo-perl bash-completion file
  python3-jsonschema git
  epubcheck
  hunspell-pl
)

packages=("${runtime[@]}")
withTests=false
if [ "${1:-}" = "--tests" ]; then
  withTests=true
  packages+=("${tests[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm for the browser test's packages: Debian's own package, unless the installed nodejs brings
# one (NodeSource's nodejs holds npm and conflicts with Debian's package).
if $withTests; then
  command -v npm >/dev/null || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
