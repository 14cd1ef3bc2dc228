#!/usr/bin/env bash
# Builds the Debian package of the station: installs what is missing, builds the programs
# and runs CPack in the build folder. The package is left there (prodauto_<version>_<arch>.deb;
# the version is the project's, with the commit added in a git checkout).
# Usage: scripts/make-package.sh
# Environment: PRODAUTO_BUILD_DIR (default build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${PRODAUTO_BUILD_DIR:-$root/build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The deb target builds what the package holds, then runs CPack.
cmake --build "$build" --target deb
ls "$build"/prodauto_*.deb
