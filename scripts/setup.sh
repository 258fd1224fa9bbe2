#!/usr/bin/env bash
# Installs what is missing (Debian packages only), then configures and builds
# the project in build/. Usage: scripts/setup.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake ninja-build pkg-config
          libboost-dev libfmt-dev libmsgsl-dev flex bison libfl-dev
          libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev zlib1g-dev
          nlohmann-json3-dev yosys yosys-dev verilator
          chromium python3-jsonschema doxygen graphviz)
bash scripts/install-missing.sh "${packages[@]}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHOLVA_BUILD_TESTS=ON -DHOLVA_BUILD_BENCH=ON "$@"
cmake --build build
