#!/usr/bin/env bash
# Runs the production station on the embedded SQLite demo database.
#
# Installs what is missing, builds, creates the demo database (once) and opens the
# station. With a display the operator window opens. Without one (a service, SSH, CI)
# the station starts headless on the demo line, runs for a while, stops cleanly and
# prints the day's journal.
#
# Usage: scripts/run-station.sh [seconds to run headless, default 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
build=${PRODAUTO_BUILD_DIR:-$root/build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target prodauto-host prodauto-db

data=${PRODAUTO_DEMO_DIR:-$HOME/.local/share/prodauto/demo}
mkdir -p /tmp/prodauto-demo
if [ ! -f "$data/kavro.db" ]; then
  "$build/tools/prodauto-db" install --seed --sqlite "$data"
fi

# The demo workstation's name, as the peripheral parameters know it.
export ClientName=${ClientName:-ESTACAO-DEMO}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/bin/prodauto-host" --sqlite "$data"
fi

seconds=${1:-20}
line=${PRODAUTO_DEMO_LINE:-900001}
echo "No display: running the station headless on line $line for $seconds s"
QT_QPA_PLATFORM=offscreen "$build/bin/prodauto-host" --sqlite "$data" --line "$line" &
host=$!
sleep "$seconds"
kill -TERM "$host"
wait "$host"
echo "Station stopped (exit $?)"
"$build/tools/prodauto-db" journal --sqlite "$data"
