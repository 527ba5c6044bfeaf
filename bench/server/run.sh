#!/usr/bin/env bash
# The server's benchmarks (not tests: they measure, they assert nothing). From the repository root:
#
#   bash bench/server/run.sh [BUILD_DIR]          (default build/; SECONDS_EACH=10 per load, KILLS=20,
#                                                  SECTIONS="verify sqlite postgresql kills" chooses parts)
#
# starts a durable throwaway PostgreSQL and Redis (tests/server/services.sh) and prints one JSON line per
# figure, then a summary:
#   - verification: a 10-minute session (36 000 frames) replayed as the server's verifier replays it,
#     process start included: CPU seconds, and that as a share of the session's real time;
#   - reads (top 10, around a random player) and submissions over 64 connections on loopback, with
#     100 000 players on SQLite and 1 000 000 on PostgreSQL with Redis, each as fast as the server
#     answers and paced at READ_RATE (2000) reads or SUBMIT_RATE (1000) submissions a second; beside
#     them, in the same run and at the same pace, the store's own answers: SQLite's board reads called
#     in-process, PostgreSQL's own top-10 query and Redis's own ZREVRANK + ZREVRANGE on the same data;
#   - KILLS kill -9 of a server on PostgreSQL in a stream of submissions, then how many answered
#     submissions were lost or decided twice.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ "${1:-}" != --inside ]; then
  build=${1:-build}
  cmake --build "$build" -j"${BUILD_JOBS:-8}" --target skarn skarn-server skarn_server_load
  exec bash tests/server/services.sh run --durable bash "$0" --inside "$build"
fi
build=$2
: "${SKARN_TEST_POSTGRES_URL:?run through tests/server/services.sh}"
SECONDS_EACH=${SECONDS_EACH:-10}
KILLS=${KILLS:-20}
READ_RATE=${READ_RATE:-2000}
SUBMIT_RATE=${SUBMIT_RATE:-1000}
export PGOPTIONS="-c client_min_messages=warning"
SECTIONS=" ${SECTIONS:-verify sqlite postgresql kills} "
want() { [[ "$SECTIONS" == *" $1 "* ]]; }
BOARD=skarn-desktop-leaderboard
SKARN=$build/app/skarn
SERVER=${SKARN_SERVER:-$build/server/skarn-server}  # another build of the server, to compare
LOAD=$build/bench/skarn_server_load
work=$(mktemp -d /tmp/skarn-server-bench.XXXXXX)
results=$work/results.jsonl
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

emit() {  # emit SETUP JSON: one result line, tagged with where it was measured
  local line="{\"setup\":\"$1\",${2#\{}"
  echo "$line" | tee -a "$results"
}

# start_server LOGNAME ARGS...: starts skarn-server on a free port, sets PORT and server_pid
start_server() {
  local name=$1; shift
  "$SERVER" --listen 127.0.0.1:0 --content-dir content --player-rate 0 --address-rate 0 --signup-rate 0 \
    --accept-bot-runs "$@" >"$work/$name.out" 2>>"$work/$name.log" &
  server_pid=$!
  for _ in $(seq 600); do
    PORT=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/$name.out")
    [ -n "$PORT" ] && return 0
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/$name.log" >&2; return 1; }
    sleep 0.1
  done
  echo "skarn-server did not start" >&2
  return 1
}

new_player() {  # new_player NAME: prints "ID TOKEN"
  # -w: a line end after the body, which has none, so that read takes the line.
  curl -sS -w '\n' -X POST "http://127.0.0.1:$PORT/v1/players" -H "Content-Type: application/json" \
    -d "{\"name\":\"$1\"}" |
    sed -n 's/.*"playerId":\([0-9]*\),"token":"\([^"]*\)".*/\1 \2/p'
}

# --- Verification -------------------------------------------------------------------------------------
mkdir -p "$work/ten/data"
"$SKARN" --headless --autoplay --frames 36000 --seed 7 --player-id 1 --data-dir "$work/ten/data" \
  --record "$work/ten/session.skr" --content-dir content >/dev/null 2>&1
TIMEFORMAT='%R %U %S'
emit machine "{\"figure\":\"load\",\"cores\":$(nproc),\"loadAverage\":\"$(cut -d' ' -f1-3 /proc/loadavg)\"}"
if want verify; then
echo "== verification of a 10-minute and a 1-minute session"
mkdir -p "$work/one/data"
"$SKARN" --headless --autoplay --frames 3600 --seed 7 --player-id 1 --data-dir "$work/one/data" \
  --record "$work/one/session.skr" --content-dir content >/dev/null 2>&1
for length in ten:600 one:60; do
  name=${length%:*}
  mkdir -p "$work/$name/replay"
  for i in 1 2 3 4 5; do
    rm -rf "$work/$name/replay/data"
    # The verifier's own command line (server/verify/Verifier.cpp), in a scratch directory.
    { time (cd "$work/$name/replay" && "$OLDPWD/$SKARN" --headless --replay "$work/$name/session.skr" --summary \
        --data-dir data --content-dir "$OLDPWD/content" >/dev/null 2>&1); } 2>>"$work/$name/times"
  done
  # The median of five by CPU time.
  sort -n -k2 "$work/$name/times" | awk -v session="${length#*:}" 'NR == 3 {
    cpu = $2 + $3
    printf "{\"figure\":\"verification\",\"sessionSeconds\":%d,\"wallSeconds\":%.3f,\"cpuSeconds\":%.3f,\"shareOfRealTime\":%.5f}\n", session, $1, cpu, cpu / session
  }' | while read -r line; do emit "one core" "$line"; done
done
fi

# --- A store under load -------------------------------------------------------------------------------
# load SETUP PLAYERS: top, around and submit against the running server
# The server's own CPU time so far (user + system, in clock ticks).
server_ticks() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }
# measured SETUP ARGS...: one load run, with the server's CPU milliseconds per answered request added
measured() {
  local setup=$1; shift
  local before line after requests
  before=$(server_ticks)
  line=$("$LOAD" "$@")
  after=$(server_ticks)
  requests=$(echo "$line" | sed -n 's/.*"requests":\([0-9]*\).*/\1/p')
  emit "$setup" "${line%\}},\"serverCpuMsPerRequest\":$(awk -v t=$((after - before)) -v n="$requests" \
    -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f", (n > 0 ? t * 1000 / hz / n : 0) }')}"
}
# As fast as answered, then paced (latency counted from when each request was due).
load() {
  local setup=$1 players=$2 mode pace
  for mode in top around; do
    for pace in "" "--rate $READ_RATE"; do
      # shellcheck disable=SC2086
      measured "$setup" --mode $mode --url "http://127.0.0.1:$PORT" --board $BOARD --players "$players" \
        --seconds "$SECONDS_EACH" $pace
    done
  done
  # Paced first: the fast run leaves a queue of submissions that the verifiers then decide for a while.
  for pace in "--rate $SUBMIT_RATE" ""; do
    # shellcheck disable=SC2086
    measured "$setup" --mode submit --url "http://127.0.0.1:$PORT" --board $BOARD \
      --recording "$work/ten/session.skr" --seconds "$SECONDS_EACH" $pace
  done
}

if want sqlite; then
echo "== SQLite, 100 000 players"
mkdir -p "$work/sqlite"
{ time "$LOAD" --mode seed --url "sqlite:$work/sqlite/skarn-server.db" --board $BOARD --players 100000; } 2>"$work/seed-sqlite"
emit sqlite "{\"figure\":\"seed\",\"players\":100000,\"seconds\":$(cut -d' ' -f1 "$work/seed-sqlite")}"
start_server sqlite --data-dir "$work/sqlite" --http-threads 32
load sqlite 100000
# The store's own answers to the same reads, at the same pace, in the same run (in this process: the
# server's board reads called on the store, no HTTP).
for mode in store-top store-around; do
  emit sqlite "$("$LOAD" --mode $mode --url "sqlite:$work/sqlite/skarn-server.db" --board $BOARD --players 100000 \
    --seconds "$SECONDS_EACH" --rate "$READ_RATE")"
done
# A player's place counted by SQLite over the board's index: what "around" would cost without the
# store's in-memory order.
emit sqlite "$("$LOAD" --mode sqlite-count --url "sqlite:$work/sqlite/skarn-server.db" --board $BOARD --players 100000 \
  --seconds 3)"
stop_server
fi

if want postgresql; then
echo "== PostgreSQL with Redis, 1 000 000 players"
db_url=${SKARN_TEST_POSTGRES_URL%/*}/skarn_bench
psql -q "$SKARN_TEST_POSTGRES_URL" -c "DROP DATABASE IF EXISTS skarn_bench" -c "CREATE DATABASE skarn_bench"
{ time "$LOAD" --mode seed --url "$db_url" --board $BOARD --players 1000000; } 2>"$work/seed-pg"
emit postgresql+redis "{\"figure\":\"seed\",\"players\":1000000,\"seconds\":$(cut -d' ' -f1 "$work/seed-pg")}"
redis-cli -u "$SKARN_TEST_REDIS_URL" flushall >/dev/null
start_server pg --data-dir "$work/pg" --store "$db_url" --ranks "$SKARN_TEST_REDIS_URL" --http-threads 32
for _ in $(seq 1200); do
  grep -q "board reads come from Redis" "$work/pg.log" && break
  sleep 0.1
done
rebuild_ms=$(sed -n 's/.*rebuilt \([0-9]*\) board entries in Redis from the store in \([0-9]*\) ms.*/\2/p' "$work/pg.log")
emit postgresql+redis "{\"figure\":\"ranks rebuilt from the store\",\"entries\":1000000,\"ms\":${rebuild_ms:-null}}"
load postgresql+redis 1000000
# The stores' own answers to the same questions, on the same data, in the same run.
for mode in pg-top redis-top redis-around; do
  for pace in "" "--rate $READ_RATE"; do
    # shellcheck disable=SC2086
    emit postgresql+redis "$("$LOAD" --mode $mode --url "$([ "${mode%%-*}" = pg ] && echo "$db_url" || echo "$SKARN_TEST_REDIS_URL")" \
      --board $BOARD --players 1000000 --seconds "$SECONDS_EACH" $pace)"
  done
done
# Without Redis a player's place is counted by the database: what the fallback costs.
emit postgresql "$("$LOAD" --mode pg-around --url "$db_url" --board $BOARD --players 1000000 --seconds 3)"
stop_server
fi

# --- kill -9 in a stream of submissions ---------------------------------------------------------------
if want kills; then
echo "== $KILLS kills of a server on PostgreSQL in a stream of submissions"
psql -q "$SKARN_TEST_POSTGRES_URL" -c "DROP DATABASE IF EXISTS skarn_kills" -c "CREATE DATABASE skarn_kills"
kill_url=${SKARN_TEST_POSTGRES_URL%/*}/skarn_kills
kill_args=(--data-dir "$work/kills" --store "$kill_url" --lease-seconds 1 --verifiers 2)
start_server kills "${kill_args[@]}"
read -r player token < <(new_player "Stream")
recordings=$((KILLS * 3))
seed=1000
for i in $(seq "$recordings"); do
  # A session whose bot never set a best keeps no run to send: the next seed then.
  while [ ! -s "$work/rec/$i/best-run.skr" ]; do
    seed=$((seed + 1))
    rm -rf "$work/rec/$i" && mkdir -p "$work/rec/$i"
    "$SKARN" --headless --autoplay --frames 4000 --seed "$seed" --player-id "$player" \
      --data-dir "$work/rec/$i" --content-dir content >/dev/null 2>&1 || true
  done
done
answered=$work/answered
: >"$answered"
submit() {  # submit N: prints the submission id when answered
  curl -s -m 10 -X POST "http://127.0.0.1:$PORT/v1/boards/$BOARD/runs" -H "Authorization: Bearer $token" \
    -H "Content-Type: application/octet-stream" --data-binary "@$work/rec/$1/best-run.skr" |
    sed -n 's/.*"submissionId":\([0-9]*\).*/\1/p'
}
i=0
for kill in $(seq "$KILLS"); do
  for _ in 1 2 3; do
    i=$((i + 1))
    id=$(submit "$i" || true)
    if [ -n "$id" ]; then echo "$id $i" >>"$answered"; else echo "$i" >>"$work/unanswered"; fi
  done
  sleep "0.$((RANDOM % 4))"  # the kill lands while some of them are being replayed
  kill -9 "$server_pid"
  wait "$server_pid" 2>/dev/null || true
  start_server kills "${kill_args[@]}"
done
# Sent again after the last restart (a client retrying an answer it never got).
if [ -f "$work/unanswered" ]; then
  while read -r n; do
    id=$(submit "$n")
    [ -n "$id" ] && echo "$id $n" >>"$answered"
  done <"$work/unanswered"
fi
for _ in $(seq 600); do
  open=$(psql -At "$kill_url" -c "SELECT count(*) FROM submissions WHERE state IN (0, 1)")
  [ "$open" = 0 ] && break
  sleep 0.1
done
stop_server
ids=$(cut -d' ' -f1 "$answered" | sort -un | paste -sd, -)
decided=$(psql -At "$kill_url" -c "SELECT count(*) FROM submissions WHERE id IN ($ids) AND state IN (2, 3)")
runs=$(psql -At "$kill_url" -c "SELECT count(*) - count(DISTINCT submission_id) FROM runs")
twice=$(grep -oE "submission [0-9]+ (accepted|rejected)" "$work/kills.log" | sort | uniq -d | wc -l)
answered_count=$(cut -d' ' -f1 "$answered" | sort -u | wc -l)
emit postgresql "{\"figure\":\"kills\",\"kills\":$KILLS,\"submissions\":$recordings,\"answered\":$answered_count,\"decided\":$decided,\"lost\":$((answered_count - decided)),\"decidedTwice\":$twice,\"extraRuns\":$runs}"
fi

emit machine "{\"figure\":\"load\",\"cores\":$(nproc),\"loadAverage\":\"$(cut -d' ' -f1-3 /proc/loadavg)\"}"
echo "== all figures"
cat "$results"
