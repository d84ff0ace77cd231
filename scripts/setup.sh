#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, when it is missing. Run as root (or
# with sudo available).
set -euo pipefail

packages=(
  cmake ninja-build g++ clang clang-format ccache libclang-rt-14-dev python3
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgraphviz-dev libncurses-dev libsimpleini-dev libhunspell-dev
  fonts-liberation xvfb xauth poppler-utils hunspell-pl
  emscripten node-acorn nodejs chromium
  help2man dpkg-dev lintian desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl bash-completion file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm for the browser test's packages: Debian's own package, unless the installed nodejs brings
# one (NodeSource's nodejs holds npm and conflicts with Debian's package).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
