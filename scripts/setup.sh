#!/usr/bin/env bash
# Installs what is missing (Debian packages only), then configures and builds
# the project in build/. Usage: scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config
          libboost-dev libfmt-dev libmsgsl-dev flex bison libfl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev zlib1g-dev)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLVA_BUILD_TESTS=ON -DHOLVA_BUILD_BENCH=ON "$@"
cmake --build build
