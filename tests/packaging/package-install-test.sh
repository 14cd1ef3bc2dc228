#!/usr/bin/env bash
# The package's maintainer scripts run for real: the package is installed with dpkg into a
# copy-on-write view of this machine (an overlay over / in a mount namespace of the test's
# own: nothing reaches the machine itself), a station's settings and data are put in place,
# a later version is installed over it, then the package is removed and purged. No systemd
# runs in there, so the scripts' unit stops and starts are not exercised (package-test.sh
# reads them). Needs root and overlay mounts; reports a skip (77) without them.
# Usage: package-install-test.sh BUILD_DIR
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" = --inside ]; then
  work=$2
  root=$work/root
  mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/overlay-work" "$root" ||
    { echo "SKIP: no overlay mount"; exit 77; }
  mount --rbind /dev "$root/dev"
  mount -t proc proc "$root/proc"
  mount -t tmpfs tmpfs "$root/run"
  mount -t tmpfs tmpfs "$root/tmp"
  mkdir -p "$root/pkg"
  cp "$work"/out/*.deb "$work/next.deb" "$root/pkg/"
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C "$@"; }
  first=$(cd "$root/pkg" && ls prodauto_*.deb)

  # Gone from an earlier run of the machine's own, or left by another package: not ours.
  ! in_root getent passwd prodauto >/dev/null || fail "the machine already has a user prodauto"

  in_root dpkg -i "/pkg/$first" </dev/null >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "dpkg -i"; }
  in_root getent passwd prodauto >/dev/null || fail "no user prodauto after the install"
  for folder in "/var/lib/prodauto 750 prodauto" "/var/log/prodauto 750 prodauto" "/etc/prodauto 755 root"; do
    set -- $folder
    [ "$(in_root stat -c '%a %U' "$1")" = "$2 $3" ] || fail "$1: $(in_root stat -c '%a %U' "$1"), not $2 $3"
  done
  [ -x "$root/usr/lib/prodauto/prodauto-host" ] && [ -f "$root/usr/lib/prodauto/libWTClient.so" ] || fail "programs not installed"

  # A station as the README sets it up: settings with the password, an enabled unit, data.
  in_root install -m 0640 -o root -g prodauto /usr/share/prodauto/examples/station.ini /etc/prodauto/station.ini
  printf '[database]\npassword=s3cret\n' >>"$root/etc/prodauto/station.ini"
  mkdir -p "$root/etc/systemd/system/multi-user.target.wants" "$root/var/lib/prodauto/data"
  ln -s /usr/lib/systemd/system/prodauto-station@.service "$root/etc/systemd/system/multi-user.target.wants/prodauto-station@3.service"
  echo data >"$root/var/lib/prodauto/data/kavro.db"

  in_root dpkg -i /pkg/next.deb </dev/null >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log" >&2; fail "upgrade"; }
  [ "$(in_root dpkg-query -W -f '${Version}' prodauto)" = "$(dpkg-deb -f "$work/next.deb" Version)" ] || fail "upgrade: version"
  grep -q s3cret "$root/etc/prodauto/station.ini" && [ -f "$root/var/lib/prodauto/data/kavro.db" ] || fail "upgrade lost the settings or the data"

  # Removing keeps settings, data and the user; purging takes them all, asking nothing.
  in_root dpkg -r prodauto </dev/null >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg -r"; }
  [ -f "$root/etc/prodauto/station.ini" ] && [ -f "$root/var/lib/prodauto/data/kavro.db" ] || fail "removing took the settings or the data"
  in_root getent passwd prodauto >/dev/null || fail "removing took the user"
  [ ! -e "$root/usr/lib/prodauto/prodauto-host" ] || fail "removing left the programs"
  in_root dpkg --purge prodauto </dev/null >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge"; }
  for gone in /etc/prodauto /var/lib/prodauto /var/log/prodauto /etc/systemd/system/multi-user.target.wants/prodauto-station@3.service; do
    [ ! -e "$root$gone" ] && [ ! -L "$root$gone" ] || fail "purging left $gone"
  done
  ! in_root getent passwd prodauto >/dev/null || fail "purging left the user prodauto"
  ! in_root getent group prodauto >/dev/null || fail "purging left the group prodauto"
  echo PASS
  exit 0
fi

build=$1
[ "$(id -u)" = 0 ] || { echo "SKIP: installing a package needs root"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/upper" "$work/overlay-work" "$work/root"
unshare --mount --propagation private true 2>/dev/null || { echo "SKIP: no mount namespace"; exit 77; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$work"/out/prodauto_*.deb)
# The same package as a later version, to upgrade to.
dpkg-deb -R "$deb" "$work/next"
version=$(dpkg-deb -f "$deb" Version)
sed -i "s/^Version: .*/Version: ${version}+1/" "$work/next/DEBIAN/control"
dpkg-deb -b "$work/next" "$work/next.deb" >/dev/null

unshare --mount --propagation private -- bash "$0" --inside "$work"
