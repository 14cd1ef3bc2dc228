#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test on both database engines.
# Usage: scripts/run-tests.sh [extra ctest arguments]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

build=${PRODAUTO_BUILD_DIR:-$root/build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
# A test that fails is run once more before the run fails (ctest's output still shows the
# failed first run): many suites run whole stations side by side on a loaded machine.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --repeat until-pass:2 "$@"
