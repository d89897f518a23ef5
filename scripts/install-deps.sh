#!/usr/bin/env bash
# Installs the Debian packages and test peers the build and the tests need, and only those missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake make g++ pkg-config
  ninja-build ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-translations-l10n
  libssl-dev
  clang libclang-rt-dev clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The machine may carry its own Node.js build with npm inside; take Debian's only when there is none.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Test peers from the npm registry: each folder with a package.json under tests/*/peer.
for peer in tests/*/peer; do
  [ -f "$peer/package.json" ] || continue
  stamp="$peer/node_modules/.installed-stamp"
  if [ ! -f "$stamp" ] || [ "$peer/package.json" -nt "$stamp" ] || { [ -f "$peer/package-lock.json" ] && [ "$peer/package-lock.json" -nt "$stamp" ]; }; then
    echo "Installing test peer in $peer"
    if [ -f "$peer/package-lock.json" ]; then
      (cd "$peer" && npm ci --no-audit --no-fund --loglevel=error)
    else
      (cd "$peer" && npm install --no-audit --no-fund --loglevel=error)
    fi
    touch "$stamp"
  fi
done
