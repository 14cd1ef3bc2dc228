#!/usr/bin/env bash
# The kiosk's session under the real cage compositor (wlroots' headless backend, as an
# unprivileged user: cage refuses to run as root): the station's own exit status comes out
# as the session's, so that the unit's restart rules see it.
# Usage: kiosk-session-test.sh SOURCE_DIR
set -euo pipefail
session=$1/packaging/prodauto-kiosk

if ! command -v cage >/dev/null || ! command -v Xwayland >/dev/null; then
  echo "SKIP: cage or Xwayland is not installed"; exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: the session runs as another user, which takes root"; exit 77
fi

# A folder the session's user can reach, of this test's own.
work=$(mktemp -d /tmp/prodauto-kiosktest-XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
install -m 0755 "$session" "$work/prodauto-kiosk"
mkdir -m 0700 "$work/runtime"
chown nobody "$work/runtime"

failed=0
for code in 0 1 3 78; do
  set +e
  runuser -u nobody -- env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime" RUNTIME_DIRECTORY="$work/runtime" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    timeout 60 "$work/prodauto-kiosk" /bin/sh -c "exit $code" >"$work/log" 2>&1
  got=$?
  set -e
  if [ "$got" -ne "$code" ]; then
    echo "FAIL: the station ended with $code, the session with $got"; cat "$work/log"; failed=1
  else
    echo "ok: the station ended with $code, and so did the session"
  fi
done
if [ -n "$(ls -A "$work/runtime")" ]; then
  echo "FAIL: the session left files in its runtime folder: $(ls -A "$work/runtime")"; failed=1
fi
exit $failed
