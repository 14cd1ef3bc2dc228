#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server the database tests run against, and
# prepares the template databases every test clones:
#   prodauto_template  the ERP schema
#   prodauto_demo      the ERP schema with the demo data
# Usage: postgres-server.sh start|start-durable|stop BASE_DIR PORT DBTOOL
# As root the server runs as the "postgres" user. "start" runs it fast for the tests (no
# fsync, commits not waited for); "start-durable" runs it as a plant does (fsync,
# synchronous_commit and full_page_writes on, the server's defaults) and also listens on
# 127.0.0.1:PORT, so that benchmarks can reach it over TCP (through a relay, for one).
set -euo pipefail

action=$1 base=$2 port=$3 dbtool=${4:-}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "postgres-server: no PostgreSQL server installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  if [ -f "$base/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$base/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

case "$action" in
  stop)
    stop
    rm -rf "$base"
    ;;
  start|start-durable)
    stop
    rm -rf "$base"
    mkdir -p "$base"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$base"
    as_owner "$bindir/initdb" -D "$base/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$base/initdb.log"
    if [ "$action" = start-durable ]; then
      options="-c listen_addresses=127.0.0.1 -c fsync=on -c synchronous_commit=on -c full_page_writes=on"
    else
      options="-c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
    fi
    as_owner "$bindir/pg_ctl" -D "$base/data" -l "$base/server.log" -w \
      -o "-k $base -p $port $options -c max_connections=200" \
      start >/dev/null
    export PGHOST=$base PGPORT=$port PGUSER=postgres
    if [ -n "$dbtool" ]; then
      for db in prodauto_template prodauto_demo; do
        "$bindir/createdb" -h "$base" -p "$port" -U postgres "$db"
      done
      "$dbtool" install --host "$base" --port "$port" --database prodauto_template --user postgres
      "$dbtool" install --seed --host "$base" --port "$port" --database prodauto_demo --user postgres
    fi
    echo "PostgreSQL test server on $base port $port"
    ;;
  *)
    echo "usage: $0 start|start-durable|stop BASE_DIR PORT [DBTOOL]" >&2; exit 2 ;;
esac
