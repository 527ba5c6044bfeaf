#!/usr/bin/env bash
# Throwaway PostgreSQL 15 and Redis for the server's tests and benchmarks, on free loopback ports, in a
# scratch directory, stopped at the end whatever happens.
#
#   services.sh run [--durable] COMMAND [ARGS...]
#       starts both, runs COMMAND with SKARN_TEST_POSTGRES_URL and SKARN_TEST_REDIS_URL (and the rest of
#       the environment file below) exported, stops both when COMMAND ends (or the script is stopped), and
#       exits with COMMAND's status.
#   services.sh start [--durable] [--owner PID | --owner-parent] DIR
#       starts both and writes DIR/env (shell assignments, mode 600); with --owner they are stopped as
#       soon as process PID ends (--owner-parent: the caller, as ctest is for its fixture), and in any case after
#       SKARN_TEST_SERVICES_MAX_SECONDS (default 3600).
#   services.sh stop DIR
#       stops what `start DIR` started and removes its scratch directory.
#
# PostgreSQL refuses to run as root: as root the cluster belongs to a system user, skarn-test, made on
# first use; otherwise to the current user. The cluster listens on 127.0.0.1 only, its unix socket sits in
# the scratch directory, and connections over TCP need the superuser's password (random, in DIR/env).
# Without --durable the cluster runs with fsync off: the tests kill servers, never the database.
set -euo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
REDIS_SERVER=${REDIS_SERVER:-redis-server}
MAX_SECONDS=${SKARN_TEST_SERVICES_MAX_SECONDS:-3600}
PG_USER=skarn-test

die() { echo "services.sh: $*" >&2; exit 1; }

# A port nobody listens on now. Another process may take it before we bind it: callers retry.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  die "no free port found on 127.0.0.1"
}

as_owner() {  # as_owner COMMAND...: runs COMMAND as the cluster's owner
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$PG_USER" -- "$@"
  else
    "$@"
  fi
}

ensure_owner() {
  [ "$(id -u)" -eq 0 ] || return 0
  if ! id "$PG_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_USER"
  fi
}

start_postgres() {  # start_postgres SCRATCH DURABLE: sets PG_PORT and PG_PASSWORD
  local scratch=$1 durable=$2 pgdata=$1/pgdata
  PG_PASSWORD=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  local pwfile=$scratch/pw
  (umask 077; printf '%s\n' "$PG_PASSWORD" >"$pwfile")
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$pwfile"
  local initdb_options=(-D "$pgdata" -U skarn --pwfile="$pwfile" --auth-local=peer --auth-host=scram-sha-256
    -E UTF8 --locale=C.UTF-8)
  [ "$durable" = no ] && initdb_options+=(--no-sync)
  as_owner "$PG_BIN/initdb" "${initdb_options[@]}" >"$scratch/initdb.log" 2>&1 \
    || { cat "$scratch/initdb.log" >&2; die "initdb failed"; }
  rm -f "$pwfile"
  local settings=(-c listen_addresses=127.0.0.1 -c "unix_socket_directories=$scratch" -c max_connections=300
    -c shared_buffers=128MB)
  if [ "$durable" = no ]; then
    settings+=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
  fi
  for _ in 1 2 3 4 5; do
    PG_PORT=$(free_port)
    if as_owner "$PG_BIN/pg_ctl" -D "$pgdata" -l "$scratch/postgres.log" -w -t 60 \
      -o "-p $PG_PORT $(printf '%q ' "${settings[@]}")" start >/dev/null 2>&1; then
      return 0
    fi
  done
  tail -n 20 "$scratch/postgres.log" >&2 || true
  die "PostgreSQL did not start"
}

start_redis() {  # start_redis SCRATCH: sets REDIS_PORT
  local scratch=$1
  for _ in 1 2 3 4 5; do
    REDIS_PORT=$(free_port)
    rm -f "$scratch/redis.pid"
    if "$REDIS_SERVER" --bind 127.0.0.1 --port "$REDIS_PORT" --save '' --appendonly no --dir "$scratch" \
      --daemonize yes --pidfile "$scratch/redis.pid" --logfile "$scratch/redis.log" >/dev/null 2>&1; then
      for _ in $(seq 100); do
        if redis-cli -p "$REDIS_PORT" ping 2>/dev/null | grep -q PONG; then
          return 0
        fi
        [ -f "$scratch/redis.pid" ] && ! kill -0 "$(cat "$scratch/redis.pid")" 2>/dev/null && break
        sleep 0.05
      done
      [ -f "$scratch/redis.pid" ] && kill "$(cat "$scratch/redis.pid")" 2>/dev/null || true
    fi
  done
  tail -n 20 "$scratch/redis.log" >&2 || true
  die "redis-server did not start"
}

# Stops what lives in SCRATCH: never fails, so it can run from a trap.
stop_scratch() {
  local scratch=$1
  [ -d "$scratch" ] || return 0
  if [ -f "$scratch/pgdata/postmaster.pid" ]; then
    as_owner "$PG_BIN/pg_ctl" -D "$scratch/pgdata" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  if [ -f "$scratch/redis.pid" ]; then
    local pid
    pid=$(cat "$scratch/redis.pid" 2>/dev/null || true)
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
      { [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; } && break
      sleep 0.05
    done
  fi
  rm -rf "$scratch"
}

start_all() {  # start_all DURABLE: sets SCRATCH and the ports; writes $SCRATCH/env
  local durable=$1
  ensure_owner
  SCRATCH=$(mktemp -d /tmp/skarn-services.XXXXXX)
  chmod 755 "$SCRATCH"
  [ "$(id -u)" -eq 0 ] && chown "$PG_USER" "$SCRATCH"
  start_postgres "$SCRATCH" "$durable"
  start_redis "$SCRATCH"
  (umask 077; cat >"$SCRATCH/env" <<EOF
SKARN_TEST_SERVICES_DIR=$SCRATCH
SKARN_TEST_POSTGRES_URL=postgresql://skarn:$PG_PASSWORD@127.0.0.1:$PG_PORT/postgres
SKARN_TEST_REDIS_URL=redis://127.0.0.1:$REDIS_PORT
SKARN_TEST_REDIS_PORT=$REDIS_PORT
SKARN_TEST_POSTGRES_PORT=$PG_PORT
EOF
  )
}

durable=no
command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
  run)
    [ "${1:-}" = --durable ] && { durable=yes; shift; }
    [ $# -gt 0 ] || die "usage: services.sh run [--durable] COMMAND [ARGS...]"
    SCRATCH=
    trap '[ -n "$SCRATCH" ] && stop_scratch "$SCRATCH"' EXIT
    trap 'exit 130' INT TERM
    start_all "$durable"
    set -a
    # shellcheck disable=SC1091
    . "$SCRATCH/env"
    set +a
    status=0
    "$@" || status=$?
    exit "$status"
    ;;
  start)
    owner=
    while [ $# -gt 1 ]; do
      case "$1" in
        --durable) durable=yes; shift ;;
        --owner) owner=$2; shift 2 ;;
        --owner-parent) owner=$PPID; shift ;;
        *) break ;;
      esac
    done
    [ $# -eq 1 ] || die "usage: services.sh start [--durable] [--owner PID] DIR"
    dir=$1
    mkdir -p "$dir"
    if [ -f "$dir/env" ]; then
      # A run that was stopped before its cleanup: its services go first.
      old=$(sed -n 's/^SKARN_TEST_SERVICES_DIR=//p' "$dir/env")
      [ -n "$old" ] && stop_scratch "$old"
      rm -f "$dir/env"
    fi
    SCRATCH=
    trap '[ -n "$SCRATCH" ] && [ ! -f "$dir/env" ] && stop_scratch "$SCRATCH"' EXIT
    start_all "$durable"
    # The watchdog: the services never outlive their owner, nor MAX_SECONDS.
    script=$(readlink -f "$0")
    nohup bash -c '
      deadline=$((SECONDS + $1))
      while [ $SECONDS -lt $deadline ] && [ -d "$2" ]; do
        if [ -n "$3" ] && ! kill -0 "$3" 2>/dev/null; then break; fi
        sleep 2
      done
      [ -d "$2" ] && bash "$4" stop-scratch "$2"' watchdog "$MAX_SECONDS" "$SCRATCH" "$owner" "$script" \
      >/dev/null 2>&1 </dev/null &
    cp "$SCRATCH/env" "$dir/env"
    chmod 600 "$dir/env"
    echo "PostgreSQL on 127.0.0.1:$PG_PORT, Redis on 127.0.0.1:$REDIS_PORT (stop: services.sh stop $dir)"
    ;;
  stop)
    [ $# -eq 1 ] || die "usage: services.sh stop DIR"
    dir=$1
    if [ -f "$dir/env" ]; then
      scratch=$(sed -n 's/^SKARN_TEST_SERVICES_DIR=//p' "$dir/env")
      [ -n "$scratch" ] && stop_scratch "$scratch"
      rm -f "$dir/env"
    fi
    ;;
  stop-scratch)
    stop_scratch "$1"
    ;;
  *)
    die "usage: services.sh run|start|stop ..."
    ;;
esac
