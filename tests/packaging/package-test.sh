#!/usr/bin/env bash
# The Debian package as a plant gets it: built by CPack from the build folder, holding the
# programs, the module, the conveyor's client library, the sound, the units and the
# examples, declaring the libraries it needs, versioned by the source; its maintainer
# scripts stop and start the station units around an upgrade; unpacked into a temporary
# root, the installed programs run from there. (package-install-test.sh runs the scripts.)
# Usage: package-test.sh BUILD_DIR SOURCE_DIR PROJECT_VERSION
set -euo pipefail
build=$1
source=$2
project_version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/prodauto_*.deb)
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/prodauto-db ./usr/bin/prodauto-sim ./usr/bin/prodauto-host \
         ./usr/lib/prodauto/prodauto-host ./usr/lib/prodauto/libprodauto.so ./usr/lib/prodauto/libWTClient.so \
         ./usr/lib/prodauto/prodauto-kiosk \
         ./usr/share/prodauto/Erro.wav ./usr/share/prodauto/examples/station.ini \
         ./usr/share/prodauto/examples/station.env ./usr/share/prodauto/examples/printers.conf \
         ./usr/share/prodauto/examples/99-prodauto-serial.rules \
         ./usr/lib/systemd/system/prodauto-station@.service ./usr/lib/systemd/system/prodauto-kiosk@.service \
         ./usr/share/doc/prodauto/README.md; do
  grep -q " $f\( \|$\)" "$work/contents" || fail "$f is not in the package"
done
# Nothing of the build or of the tests travels with it.
if grep -E 'tst_|/build/|\.a$' "$work/contents"; then fail "build or test files in the package"; fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for p in libqt6core6 libqt6widgets6 libqt6sql6 libqt6serialport6 libcups2 libzint2.11 libqt6sql6-psql libqt6sql6-sqlite adduser fonts-urw-base35; do
  echo "$depends" | grep -q "\b$p\b" || fail "the package does not depend on $p"
done
dpkg-deb -I "$deb" postinst | grep -q 'adduser --system' || fail "postinst does not create the station's user"

# The version is the project's; built from a git checkout, with its commit count and commit.
version=$(dpkg-deb -f "$deb" Version)
expected=$project_version
if git -C "$source" rev-parse HEAD >/dev/null 2>&1; then
  expected="$project_version+git$(git -C "$source" rev-list --count HEAD).$(git -C "$source" rev-parse --short=10 HEAD)"
fi
echo "version: $version"
[ "$version" = "$expected" ] || fail "package version $version, not $expected"
# Whatever an earlier build left, the package target builds the conveyor's client first.
if [ -f "$build/build.ninja" ]; then
  ninja -C "$build" -t query packaging/deb | grep -qx ' *bin/libWTClient.so' || fail "the deb target does not build libWTClient.so"
fi

# An upgrade stops the running station units before it replaces the libraries and starts
# them after; removing stops them; purging removes settings, state, logs and the user.
script() { dpkg-deb -I "$deb" "$1"; }
script preinst | grep -A8 '"$1" = upgrade' | grep -q 'systemctl stop \$units' || fail "preinst does not stop the units on an upgrade"
script preinst | grep -q "list-units .*--state=active" || fail "preinst does not note the running units"
script postinst | grep -q 'systemctl start .*units-to-start' || fail "postinst does not start the units again"
script prerm | grep -q "systemctl stop 'prodauto-station@\*.service' 'prodauto-kiosk@\*.service'" || fail "prerm does not stop the units"
script postrm | grep -A3 '"$1" = purge' | grep -q 'rm -rf /etc/prodauto /var/lib/prodauto /var/log/prodauto' || fail "postrm purge keeps settings or state"
script postrm | grep -q 'deluser --quiet --system prodauto' || fail "postrm purge keeps the user"

# The units: the kiosk is hardened as the station is, and neither restarts on the status
# the host exits with when its settings are refused (checked against the host below).
units=$work/units
mkdir -p "$units"
dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$units" ./usr/lib/systemd/system
station_unit=$units/usr/lib/systemd/system/prodauto-station@.service
kiosk_unit=$units/usr/lib/systemd/system/prodauto-kiosk@.service
hardening=$(grep -E '^(NoNewPrivileges|Private[A-Za-z]*|Protect[A-Za-z]*|Restrict[A-Za-z]*|CapabilityBoundingSet|SystemCallFilter)=' "$station_unit")
[ -n "$hardening" ] || fail "the station unit has no hardening"
while read -r line; do
  grep -qx "$line" "$kiosk_unit" || fail "the kiosk unit lacks $line"
done <<<"$hardening"
prevent=$(sed -n 's/^RestartPreventExitStatus=//p' "$station_unit")
[ -n "$prevent" ] && [ "$prevent" = "$(sed -n 's/^RestartPreventExitStatus=//p' "$kiosk_unit")" ] || fail "the units differ in RestartPreventExitStatus ($prevent)"

root=$work/root
dpkg -x "$deb" "$root"
"$root/usr/bin/prodauto-host" --help >"$work/help" || fail "installed prodauto-host --help"
grep -q -- '--line' "$work/help" || fail "prodauto-host --help shows no kiosk option"
"$root/usr/bin/prodauto-db" install --sqlite "$work/data" | grep -q 'database ready' || fail "installed prodauto-db install --sqlite"
ls "$work/data"/*.db >/dev/null 2>&1 || ls "$work/data" | grep -q . || fail "no database files in $work/data"
# The installed label preview finds its barcode library and its font.
"$root/usr/bin/prodauto-db" install --seed --sqlite "$work/demo" >/dev/null || fail "installed prodauto-db install --seed"
"$root/usr/bin/prodauto-db" label-preview --sqlite "$work/demo" --box 00900001001 --out "$work/box.png" >"$work/preview" 2>&1 \
  || { cat "$work/preview" >&2; fail "installed prodauto-db label-preview"; }
[ -s "$work/box.png" ] && ! grep -q warning "$work/preview" || { cat "$work/preview" >&2; fail "label-preview drew no clean label"; }

# The installed host loads the installed module from its own folder and reaches the
# database: an unknown line is refused by the station itself.
set +e
QT_QPA_PLATFORM=offscreen PRODAUTO_STATE_DIR="$work/state" \
  "$root/usr/bin/prodauto-host" --sqlite "$work/data" --line 4242 >"$work/run" 2>&1
status=$?
set -e
[ "$status" = 1 ] && grep -q 'line 4242 cannot be started' "$work/run" || { cat "$work/run" >&2; fail "installed host run (status $status)"; }

# Settings others may change: the installed host refuses them with the status the units
# do not restart on.
mkdir -m 0700 "$work/etc"
install -m 0660 /dev/null "$work/etc/station.ini"
set +e
QT_QPA_PLATFORM=offscreen PRODAUTO_STATE_DIR="$work/state" \
  "$root/usr/bin/prodauto-host" --settings "$work/etc/station.ini" --sqlite "$work/data" --line 3 >"$work/refused" 2>&1
status=$?
set -e
[ "$status" = "$prevent" ] && grep -q 'chmod go-w' "$work/refused" || { cat "$work/refused" >&2; fail "refused settings: status $status, the units prevent $prevent"; }
echo "PASS"
