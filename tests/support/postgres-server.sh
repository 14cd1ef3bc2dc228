#!/usr/bin/env bash
# Starts or stops the private PostgreSQL server the database tests run against, and
# prepares the template databases every test clones:
#   prodauto_template  the ERP schema
#   prodauto_demo      the ERP schema with the demo data
# Usage: postgres-server.sh start|start-durable|stop BASE_DIR PORT DBTOOL
#        postgres-server.sh start-plant BASE_DIR PORT DBTOOL CERT_DIR
# "start-plant" runs a server as a plant sets one up, for the tests of logins, grants and
# TLS: TCP on 127.0.0.1 with TLS only (CERT_DIR/server.crt and server.key), SCRAM
# passwords, every statement logged to BASE_DIR/server.log; the administrator "postgres"
# without a password on the Unix socket in BASE_DIR; one database "kavro" with the demo data.
#        postgres-server.sh start-pair|start-durable-pair|stop-pair BASE_DIR PORT STANDBY_PORT DBTOOL
# As root the server runs as the "postgres" user. "start" runs it fast for the tests (no
# fsync, commits not waited for); "start-durable" runs it as a plant does (fsync,
# synchronous_commit and full_page_writes on, the server's defaults) and also listens on
# 127.0.0.1:PORT, so that benchmarks can reach it over TCP (through a relay, for one).
# "start-pair" makes a replicated pair as a plant keeps one: the primary as "start" makes it
# (in BASE_DIR/data, socket in BASE_DIR), with the templates, then a standby copied from it
# with pg_basebackup -R (BASE_DIR/standby/data, socket in BASE_DIR/standby, STANDBY_PORT)
# streaming from it, and the primary made to wait for the standby at every commit
# (synchronous_standby_names, synchronous_commit=on) once the standby follows.
# "start-durable-pair" makes the same pair with both servers durable as "start-durable"
# runs one (fsync and full_page_writes on), on their Unix sockets only, for benchmarks.
set -euo pipefail

action=$1 base=$2 port=$3
case "$action" in start-pair|start-durable-pair|stop-pair) pair=1 ;; *) pair= ;; esac
if [ -n "$pair" ]; then
  standby_port=${4:?standby port}; dbtool=${5:-}
else
  dbtool=${4:-}
fi
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "postgres-server: no PostgreSQL server installed" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop() {
  for data in "$base/standby/data" "$base/data"; do
    if [ -f "$data/postmaster.pid" ]; then
      as_owner "$bindir/pg_ctl" -D "$data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
  done
}

case "$action" in
  stop|stop-pair)
    stop
    rm -rf "$base"
    ;;
  start|start-durable|start-pair|start-durable-pair)
    stop
    rm -rf "$base"
    mkdir -p "$base"
    [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$base"
    as_owner "$bindir/initdb" -D "$base/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$base/initdb.log"
    if [ "$action" = start-durable-pair ]; then
      options="-c listen_addresses='' -c fsync=on -c synchronous_commit=on -c full_page_writes=on"
    elif [ "$action" = start-pair ]; then
      # Commits are acknowledged once the standby has them: written through, not fsynced
      # (a test's machine does not lose power).
      options="-c listen_addresses='' -c fsync=off -c synchronous_commit=on -c full_page_writes=off"
    elif [ "$action" = start-durable ]; then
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
    if [ -n "$pair" ]; then
      standby=$base/standby
      as_owner mkdir -m 0700 "$standby"
      as_owner "$bindir/pg_basebackup" -h "$base" -p "$port" -U postgres -D "$standby/data" -R -X stream -c fast \
        -d "application_name=standby" >"$base/basebackup.log" 2>&1
      as_owner "$bindir/pg_ctl" -D "$standby/data" -l "$standby/server.log" -w \
        -o "-k $standby -p $standby_port $options -c max_connections=200 -c cluster_name=standby" start >/dev/null
      "$bindir/psql" -X -q -h "$base" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
        -c "ALTER SYSTEM SET synchronous_standby_names = 'standby'" -c "SELECT pg_reload_conf()" >/dev/null
      for _ in $(seq 1 300); do
        state=$("$bindir/psql" -X -At -h "$base" -p "$port" -U postgres -d postgres \
          -c "SELECT sync_state FROM pg_stat_replication WHERE application_name = 'standby'")
        [ "$state" = sync ] && break
        sleep 0.1
      done
      [ "$state" = sync ] || { echo "postgres-server: the standby does not follow synchronously" >&2; exit 1; }
      echo "PostgreSQL standby on $standby port $standby_port (synchronous)"
    fi
    echo "PostgreSQL test server on $base port $port"
    ;;
  start-plant)
    certs=$5
    stop
    rm -rf "$base"
    mkdir -p "$base"
    as_postgres_owned() { [ "$(id -u)" -eq 0 ] && chown -R postgres:postgres "$@"; return 0; }
    as_postgres_owned "$base"
    as_owner "$bindir/initdb" -D "$base/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
      -E UTF8 --locale=C.UTF-8 >"$base/initdb.log"
    install -m 0644 "$certs/server.crt" "$base/data/server.crt"
    install -m 0600 "$certs/server.key" "$base/data/server.key"
    cat >"$base/data/pg_hba.conf" <<'HBA'
local   all  postgres                 trust
hostssl all  all       127.0.0.1/32   scram-sha-256
HBA
    as_postgres_owned "$base/data"
    as_owner "$bindir/pg_ctl" -D "$base/data" -l "$base/server.log" -w \
      -o "-k $base -p $port -c listen_addresses=127.0.0.1 -c ssl=on -c password_encryption=scram-sha-256 \
          -c log_statement=all -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
      start >/dev/null
    "$bindir/createdb" -h "$base" -p "$port" -U postgres kavro
    "$dbtool" install --seed --host "$base" --port "$port" --database kavro --user postgres >/dev/null
    echo "PostgreSQL plant server on $base port $port"
    ;;
  *)
    echo "usage: $0 start|start-durable|start-plant|stop BASE_DIR PORT [DBTOOL [CERT_DIR]]" >&2
    echo "       $0 start-pair|start-durable-pair|stop-pair BASE_DIR PORT STANDBY_PORT [DBTOOL]" >&2; exit 2 ;;
esac
