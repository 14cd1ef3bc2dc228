#!/usr/bin/env bash
# Installs every Debian package that building, running and testing prodauto needs.
# Idempotent: packages already present are left alone, and apt is only touched when
# something is missing. Runs as root (or through sudo when available).
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-l10n-tools libgl-dev libsqlite3-dev libcups2-dev libzint-dev libssl-dev libpq-dev
  # run
  libqt6sql6-sqlite libqt6sql6-psql libqt6serialport6 libqt6printsupport6 sqlite3
  fonts-dejavu-core
  # the label preview's font (close to the label printer's scalable font)
  fonts-urw-base35
  # database server and client (the plant's central database, and the tests)
  postgresql-15 postgresql-client-15
  # tests and simulators: pseudo-terminals, a private CUPS scheduler, a headless display
  socat cups cups-client cups-ipp-utils cups-filters xvfb xauth
  # the kiosk's compositor, for the test of its session script
  cage xwayland
  # reading the label preview's barcodes back
  libzxing-dev
  # the OPC UA and TLS tests' certificates, and the demo's
  openssl
  # reading the reports exported to PDF (pdftotext, pdfimages, pdfinfo)
  poppler-utils
  # the scale parser's fuzz target
  clang libclang-rt-14-dev
  # the Debian package (dependencies found by dpkg-shlibdeps)
  dpkg-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo_cmd=(sudo); else
    echo "install-deps: missing packages and not root: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
# The PostgreSQL package would start a system cluster; the station and the tests start their own.
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
