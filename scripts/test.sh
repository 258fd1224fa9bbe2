#!/usr/bin/env bash
# Runs the whole test suite: the regular build (with the installed-package
# consumer and the front-end example built against the installed package),
# the API reference, which must build without a doxygen warning, then the
# same suites under AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short run of every fuzz target. Expects scripts/setup.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/.."

ctest --test-dir build --output-on-failure -j2

# The API reference of the exported headers, built from the regular build
# tree: any doxygen warning (an undocumented declaration, a broken reference)
# fails the step.
cmake -S . -B build -DHOLVA_DOCS_WARN_AS_ERROR=FAIL_ON_WARNINGS
cmake --build build --target docs

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHOLVA_SANITIZE=ON -DHOLVA_BUILD_TESTS=ON -DHOLVA_BUILD_TOOLS=ON
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j2

# Every fuzz target, built with clang, for a short run on its seed corpus.
bash scripts/fuzz.sh
