#!/usr/bin/env bash
# Starts or stops the private CUPS scheduler the printer tests run against. It listens on a
# unix socket only (BASE_DIR/cups.sock) and holds these raw queues, each writing every job
# it prints to a file of its own under BASE_DIR/out:
#   "Generic_Zebra"  (the default destination)  -> out/zebra.out
#   "Office"                                     -> out/office.out
#   "Stopped_Zebra"  (disabled: jobs wait)       -> out/stopped.out
#   "Refusing_Zebra" (rejects jobs)              -> out/refusing.out
# Tests reach it through CUPS_SERVER=BASE_DIR/cups.sock.
# Usage: cups-server.sh start|stop BASE_DIR
set -euo pipefail

action=$1 base=$2
sock=$base/cups.sock

stop() {
  if [ -f "$base/cupsd.pid" ]; then
    kill "$(cat "$base/cupsd.pid")" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$(cat "$base/cupsd.pid")" 2>/dev/null || break; sleep 0.1; done
  fi
}

case "$action" in
  stop)
    stop
    rm -rf "$base"
    ;;
  start)
    stop
    rm -rf "$base"
    mkdir -p "$base"/{spool/tmp,cache,state/certs,ppd,out,log}
    chmod 755 "$base" "$base/out"
    # The scheduler runs filters as "lp"; the queues' file devices are written by it.
    if [ "$(id -u)" -eq 0 ]; then
      chown -R lp:lp "$base/spool" "$base/cache" "$base/out"
      chmod 0710 "$base/spool"
    fi
    cat >"$base/cups-files.conf" <<CONF
ServerRoot $base
RequestRoot $base/spool
TempDir $base/spool/tmp
CacheDir $base/cache
StateDir $base/state
ErrorLog $base/log/error_log
AccessLog $base/log/access_log
PageLog $base/log/page_log
FileDevice Yes
Sandboxing relaxed
CONF
    cat >"$base/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
PreserveJobFiles No
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
    /usr/sbin/cupsd -f -c "$base/cupsd.conf" -s "$base/cups-files.conf" >"$base/log/cupsd.out" 2>&1 &
    echo $! >"$base/cupsd.pid"
    for _ in $(seq 100); do [ -S "$sock" ] && lpstat -h "$sock" -r >/dev/null 2>&1 && break; sleep 0.1; done
    [ -S "$sock" ] || { echo "cups-server: scheduler did not start" >&2; cat "$base/log/cupsd.out" "$base/log/error_log" >&2 2>/dev/null; exit 1; }
    # A queue tagged raw runs no program at all, and the scheduler writes a file device only
    # from the end of a filter chain; so each queue has a one-filter model that hands raw
    # jobs through unchanged (gziptoany copies data that is not compressed).
    cat >"$base/passthrough.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through label printer"
*ShortNickName: "Pass-through label printer"
*NickName: "Pass-through label printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 gziptoany"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Label
*PageSize Label/Label: ""
*CloseUI: *PageSize
*DefaultImageableArea: Label
*ImageableArea Label/Label: "0 0 288 432"
*DefaultPaperDimension: Label
*PaperDimension Label/Label: "288 432"
PPD
    add_queue() {
      lpadmin -h "$sock" -p "$1" -E -v "file://$base/out/$2" -P "$base/passthrough.ppd" 2>"$base/log/lpadmin.err" \
        || { cat "$base/log/lpadmin.err" >&2; exit 1; }
    }
    add_queue "Generic_Zebra" zebra.out
    add_queue "Office" office.out
    add_queue "Stopped_Zebra" stopped.out
    add_queue "Refusing_Zebra" refusing.out
    lpadmin -h "$sock" -d "Generic_Zebra"
    cupsdisable -h "$sock" "Stopped_Zebra"
    cupsreject -h "$sock" "Refusing_Zebra"
    echo "CUPS test scheduler on $sock"
    ;;
  *)
    echo "usage: $0 start|stop BASE_DIR" >&2; exit 2 ;;
esac
