#!/usr/bin/env bash
# Builds every libFuzzer target with clang (installing clang and its fuzzing
# runtime through apt-get when missing) and runs each one for a short time on
# its seed corpus. Usage: scripts/fuzz.sh [seconds per target, default 10]
# A crash, a leak or a sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-${HOLVA_FUZZ_SECONDS:-10}}"

packages=(clang libclang-rt-14-dev)
bash scripts/install-missing.sh "${packages[@]}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DHOLVA_BUILD_FUZZ=ON -DHOLVA_BUILD_TESTS=OFF -DHOLVA_BUILD_BENCH=OFF -DHOLVA_BUILD_TOOLS=ON -DHOLVA_BUILD_YOSYS_PLUGIN=OFF
cmake --build build-fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in build-fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  corpus="$work/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then
    cp -r "fuzz/corpus/$name/." "$corpus/"
  fi
  if [ "$name" = holva_elab_sources ]; then
    cp examples/*.v tests/reference/*.v "$corpus/"  # the project's own designs seed the source scanner
  fi
  options=()
  if [ -f "fuzz/$name.dict" ]; then
    options+=(-dict="fuzz/$name.dict")  # the target's words, where it has some
  fi
  echo "== $name: ${seconds}s"
  "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" "$corpus" \
    2>"$work/$name.log" || {
    tail -n 60 "$work/$name.log"
    echo "fuzz target $name failed"
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$name.log" | sed "s/^/   /"
done
echo "fuzz smoke passed"
