#!/usr/bin/env bash
# Runs the production station on the embedded SQLite demo database, with simulated line
# equipment.
#
# Installs what is missing, builds, creates the demo database (once), starts the
# simulators of the demo lines and opens the station:
#   line 1  serial scale COM3 + barcode reader COM4 (pseudo-terminals under a private
#           PRODAUTO_SERIAL_DIR), line 2 Aplipack controller on 127.0.0.1:47001,
#   line 3  Torfresma controller and line 4 WR Automação controller (they connect to the
#           station on 47002 and 47003), line 5 Asuan conveyor (an OPC UA server on
#           opc.tcp://127.0.0.1:47005), line 6 TCP/IP scale on 127.0.0.1:47004.
# With a display the operator window opens. Without one (a service, SSH, CI) the station
# starts headless on one line (kiosk) on a fresh demo database, the line's simulator plays
# a short sequence of packages, the station is stopped with SIGTERM, and the day's journal,
# production entries, separation lots and printed labels are shown.
#
# Usage: scripts/run-station.sh [--line N] [--date YYYY-MM-DD] [--seconds S]
#   --line     the line of the headless run (default 1; 2, 3, 4 and 5 play their controller)
#   --seconds  how long the headless run lasts after the sequence starts (default 40)
# Environment: PRODAUTO_BUILD_DIR (default build), PRODAUTO_DEMO_DIR (the SQLite folder,
# default ~/.local/share/prodauto/demo; it also holds the demo's settings file station.ini
# and its OPC UA certificates in opc/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

line=1
day=$(date +%F)
seconds=40
while [ $# -gt 0 ]; do
  case "$1" in
    --line) line=$2; shift 2 ;;
    --date) day=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    [0-9]*) seconds=$1; shift ;;
    *) echo "usage: $0 [--line N] [--date YYYY-MM-DD] [--seconds S]" >&2; exit 2 ;;
  esac
done

bash scripts/install-deps.sh
build=${PRODAUTO_BUILD_DIR:-$root/build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target prodauto prodauto-host prodauto-db prodauto-sim WTClient

headless=1
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then headless=0; fi

run=$(mktemp -d "${TMPDIR:-/tmp}/prodauto-run.XXXXXX")
# The operator's demo database lives on between runs; a headless run plays its sequence on
# a fresh one of its own (the boxes it produces would be "already used" the next time).
if [ "$headless" = 1 ] && [ -z "${PRODAUTO_DEMO_DIR:-}" ]; then
  data=$run/data
else
  data=${PRODAUTO_DEMO_DIR:-$HOME/.local/share/prodauto/demo}
fi
# The demo workstation's label printer: a file in the demo's own folder. The seed names the
# ERP's LPT1; the demo points both companies' printer at this file (an older demo database
# named a file in a shared temporary folder).
labels=$data/etiquetas.txt
# The demo workstation's name, as the peripheral parameters know it.
export ClientName=${ClientName:-ESTACAO-DEMO}
if [ ! -f "$data/kavro.db" ]; then
  "$build/tools/prodauto-db" install --seed --sqlite "$data"
fi
for company in 1 2; do
  "$build/tools/prodauto-db" peripherals --workstation ESTACAO-DEMO --company "$company" \
    --printer1 "$labels" --sqlite "$data" >/dev/null
done

# Line 5's OPC UA session is signed and encrypted as at a plant: the demo's own station and
# conveyor certificates (made once in the demo folder), each trusting the other, and the
# demo's settings file naming them.
opc=$data/opc
if [ ! -f "$opc/station.der" ]; then
  mkdir -p "$opc/trusted"
  for who in station plc; do
    uri=urn:prodauto:station; [ "$who" = plc ] && uri=urn:prodauto:sim:conveyor
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 -subj "/CN=prodauto-demo-$who" \
      -addext "subjectAltName=URI:$uri,DNS:localhost,IP:127.0.0.1" \
      -addext "keyUsage=critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign" \
      -addext "extendedKeyUsage=serverAuth,clientAuth" \
      -keyout "$opc/$who.key" -outform DER -out "$opc/$who.der" 2>/dev/null
    chmod 0600 "$opc/$who.key"
  done
  cp "$opc/plc.der" "$opc/trusted/"
fi
export PRODAUTO_SETTINGS=$data/station.ini
[ -f "$PRODAUTO_SETTINGS" ] || printf '[opc]\nsecurity_mode=SignAndEncrypt\nsecurity_policy=Basic256Sha256\n' >"$PRODAUTO_SETTINGS"

export PRODAUTO_SERIAL_DIR=$run/serial
export PRODAUTO_LOG_DIR=$run/log
mkdir -p "$PRODAUTO_SERIAL_DIR" "$PRODAUTO_LOG_DIR"
sim=$build/bin/prodauto-sim
pids=()
cleanup() {
  exec 3>&- 2>/dev/null || true
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$run"
}
trap cleanup EXIT

# The package sequences of the headless run. A scale-station pre-label reading is
# product (9) + pre-label (10) + 'R' '1' '0' + pieces (2) + '%'.
cat >"$run/line1.txt" <<'EOF'
# line 1: two good boxes of contrafilé (home market, no lots)
weight 20.800
0000101010007001001R1003%
sleep 4500
weight 18.450
0000101010007001002R1002%
sleep 4500
# patinho for the EU: lots of 300 kg with samples; the first box of a lot is a sample
weight 19.200
0000104200007001011R1004%
sleep 4500
weight 18.900
0000104200007001012R1004%
sleep 4500
# pre-label zeros, a 24-character reading, a pre-label the line never made
0000101010000000000R1003%
sleep 1000
000010101000700100R1003%
sleep 1000
0000101010009999999R1003%
sleep 1000
# a box already produced, then the scale goes silent: no weight
weight 20.100
0000101010007001001R1003%
sleep 4500
silent
sleep 1000
0000101010007001003R1003%
sleep 4500
EOF
cat >"$run/line2.txt" <<'EOF'
sleep 1000
01AP02001 010205005 22.50
sleep 2000
01NO LEIDO
sleep 2000
01AP02002 010205004 21.10
EOF
cat >"$run/line3.txt" <<'EOF'
sleep 1000
0000103100007003001R1008%12500g
sleep 2000
ERRO2
sleep 2000
0000103100007003002R1009%13100g
sleep 2000
0000103100007003003R1009%4100g
EOF
cat >"$run/line4.txt" <<'EOF'
sleep 1000
0000401050007004001R1003%10700g
sleep 2000
NO READ
EOF

cat >"$run/line5.txt" <<'EOF'
# line 5: the controller publishes each box as 32 character tags; two good boxes of
# costela, one whose piece count the conveyor did not read, the same box published twice
0000202150007005001R1003%15000g
0000202150007005002R1004%16250g
0000202150007005003R1000%14000g
0000202150007005004R1002%13500g
0000202150007005004R1002%13500g
EOF

script_for() { if [ "$headless" = 1 ] && [ "$line" = "$1" ]; then echo "--script $run/line$1.txt"; fi; }

# Line 1 (and the reader of line 6): the serial scale and reader. In a headless run on
# line 1 the sequence is fed once the station waits for its first package.
mkfifo "$run/line1.in"
"$sim" scale-station --scale-pty "$PRODAUTO_SERIAL_DIR/COM3" --reader-pty "$PRODAUTO_SERIAL_DIR/COM4" \
  --pause 200 --stdin <"$run/line1.in" >"$run/sim-line1.log" 2>&1 &
pids+=($!)
exec 3>"$run/line1.in"
# shellcheck disable=SC2046
"$sim" aplipack --port 47001 $(script_for 2) >"$run/sim-line2.log" 2>&1 &
pids+=($!)
# shellcheck disable=SC2046
"$sim" torfresma --port 47002 $(script_for 3) >"$run/sim-line3.log" 2>&1 &
pids+=($!)
# shellcheck disable=SC2046
"$sim" wr --port 47003 $(script_for 4) >"$run/sim-line4.log" 2>&1 &
pids+=($!)
# shellcheck disable=SC2046
"$sim" asuan --port 47005 --pause 500 --certificate "$opc/plc.der" --private-key "$opc/plc.key" \
  --trust "$opc/station.der" $(script_for 5) >"$run/sim-line5.log" 2>&1 &
pids+=($!)
"$sim" tcp-scale --port 47004 --weight 8.750 >"$run/sim-line6.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -e "$PRODAUTO_SERIAL_DIR/COM3" ] && [ -e "$PRODAUTO_SERIAL_DIR/COM4" ] && break
  sleep 0.1
done
echo "Simulators running (serial ports in $PRODAUTO_SERIAL_DIR, logs in $run)"

if [ "$headless" = 0 ]; then
  echo 'weight 20.800' >&3
  "$build/bin/prodauto-host" --sqlite "$data"
  exit 0
fi

echo "No display: running the station headless on line $line for the demo sequence"
# The station's state folder of this run: its work folder (print files, label archive).
PRODAUTO_STATE_DIR=$run/state QT_QPA_PLATFORM=offscreen "$build/bin/prodauto-host" --sqlite "$data" --line "$line" --date "$day" \
  >"$run/host.log" 2>&1 &
host=$!

# The station is ready once its reading thread asks for the first package.
for _ in $(seq 600); do
  if grep -qs "Inicio GetValue" "$PRODAUTO_LOG_DIR"/* ; then break; fi
  if ! kill -0 "$host" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ "$line" = 1 ]; then cat "$run/line1.txt" >&3; fi
sleep "$seconds"

kill -TERM "$host" 2>/dev/null || true
status=0
wait "$host" || status=$?
echo "Station stopped (exit $status)"
for f in "$run"/sim-line"$line".log; do echo "--- $(basename "$f")"; cat "$f"; done
echo "--- host"
cat "$run/host.log"
echo "--- packages the station took from the line (monitor log)"
grep -hs "Valor Retorno GetValue" "$PRODAUTO_LOG_DIR"/* || echo "(none)"
echo "--- journal of $day"
"$build/tools/prodauto-db" journal --date "$day" --sqlite "$data"
archive=$run/state/work/etiquetas/$(date +%F)
echo "--- labels printed (the printer is $labels; every label is archived in $archive)"
if [ -f "$archive/index.tsv" ]; then
  while IFS=$'\t' read -r when box layout destination file size form; do
    echo "label $when  box $box  layout $layout  ($size bytes):"
    # Print files are kept as the printer got them (a ZPL one in the code page its ^CI names),
    # label texts in UTF-8.
    if [ "${form:-texto}" = arquivo ] && ! grep -q '\^CI28' "$archive/$file"; then
      iconv -f LATIN1 -t UTF-8 "$archive/$file"
    else
      cat "$archive/$file"
    fi | LC_ALL=C grep -ao '\^FD[^^]*' | sed 's/^\^FD/    /'
  done <"$archive/index.tsv"
else
  echo "(none)"
fi
