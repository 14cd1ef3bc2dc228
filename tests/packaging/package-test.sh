#!/usr/bin/env bash
# The Debian package as a plant gets it: built by CPack from the build folder, holding the
# programs, the module, the sound, the units and the examples, declaring the libraries it
# needs; unpacked into a temporary root, the installed programs run from there.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/prodauto_*.deb)
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" >"$work/contents"
for f in ./usr/bin/prodauto-db ./usr/bin/prodauto-sim ./usr/bin/prodauto-host \
         ./usr/lib/prodauto/prodauto-host ./usr/lib/prodauto/libprodauto.so \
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
echo "PASS"
