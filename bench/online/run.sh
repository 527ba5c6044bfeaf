#!/usr/bin/env bash
# Frame times of the game against a bad game-services server, and how soon a best run is ranked (a
# benchmark: it measures and asserts nothing). From the repository root:
#
#   bash bench/online/run.sh [BUILD_DIR]     (default build/; RUNS=3 headless sessions per setup of
#                                             FRAMES=18000 frames, seeds 1, 2, ...; WINDOW_FRAMES=3600
#                                             frames in the window under Xvfb, WINDOW_RUNS=1 per
#                                             setup, WINDOW=0 skips it; KEEP_WORK=1 keeps the
#                                             sessions' folders and logs in /tmp)
#
# Needs node (the proxy) and jq (the figures), and xvfb-run for the window.
#
# Each session is the real game, the bot playing (best runs sent, the board loaded after each ranked
# one), on a data directory signed in as one player, against:
#   none    no --server (the device's own services);
#   server  a real skarn-server on loopback (the embedded store, bot runs accepted);
#   hang    a proxy in front of it that reads every API request and never answers;
#   hang-runs  the same, but the sign-in answered: the best runs' uploads, their verdicts and the board
#           hang;
#   slow    the proxy answering every API request 2 to 5 s late (the server's answer, delayed);
#   dead    a loopback port nobody listens on.
# Headless sessions step fixed 1/60 s frames as fast as they go (minutes of play in seconds of wall
# time); the window's are paced at 60 Hz, so there the network's answers come among the frames at the
# pace a player sees. A frame's time is its work (all of it but the present, which waits for the
# display) as the summary's frameMs, framesOverBudget and networkFramesOverBudget give it (16.7 ms). The ranking figure is the game's own log line
# "the best run was ranked N s after its game over" (its game over to the verdict, replay included).
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build}
RUNS=${RUNS:-3}
FRAMES=${FRAMES:-18000}
WINDOW=${WINDOW:-1}
WINDOW_FRAMES=${WINDOW_FRAMES:-3600}
WINDOW_RUNS=${WINDOW_RUNS:-1}
[ "${SKIP_BUILD:-0}" = 1 ] || cmake --build "$build" -j"${BUILD_JOBS:-6}" --target skarn skarn-server
SKARN=$build/app/skarn
SERVER=$build/server/skarn-server
PROXY=tests/web/lib/stalling-proxy.mjs
work=$(mktemp -d /tmp/skarn-online-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# wait_for_port FILE: prints the port of the first "listening on http://127.0.0.1:PORT" line in FILE
wait_for_port() {
  local port
  for _ in $(seq 300); do
    port=$(sed -n 's|.*listening on http://127.0.0.1:\([0-9]*\).*|\1|p' "$1" | head -n 1)
    [ -n "$port" ] && { echo "$port"; return 0; }
    sleep 0.1
  done
  echo "nothing listens (see $1)" >&2
  return 1
}

"$SERVER" --listen 127.0.0.1:0 --data-dir "$work/server" --content-dir content --accept-bot-runs \
  --player-rate 0 --address-rate 0 --signup-rate 0 >"$work/server.out" 2>"$work/server.log" &
pids+=($!)
real=http://127.0.0.1:$(wait_for_port "$work/server.out")
proxy() {  # proxy NAME ARGS...
  node "$PROXY" --target "$real" "${@:2}" >"$work/$1.out" 2>"$work/$1.log" &
  pids+=($!)
}
proxy hang --mode hang
proxy hangruns --mode hang --pass /v1/players
proxy slow --mode slow
hang=http://127.0.0.1:$(wait_for_port "$work/hang.out")
hangruns=http://127.0.0.1:$(wait_for_port "$work/hangruns.out")
slow=http://127.0.0.1:$(wait_for_port "$work/slow.out")
# A port that was free a moment ago and that nothing listens on now.
dead=http://127.0.0.1:$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
declare -A url=([none]="" [server]=$real [hang]=$hang [hang-runs]=$hangruns [slow]=$slow [dead]=$dead)
setups=(none server hang hang-runs slow dead)

# One player for every setup: signed in once on the real server, the account then kept under each
# setup's address too, so that every session plays as a signed-in player and sends its best runs.
mkdir -p "$work/template"
"$SKARN" --headless --autoplay --frames 60 --seed 1 --server "$real" --data-dir "$work/template" \
  --content-dir content >/dev/null 2>"$work/signin.log"
jq --arg real "$real" --arg hang "$hang" --arg hangruns "$hangruns" --arg slow "$slow" --arg dead "$dead" \
  '.accounts[$hang] = .accounts[$real] | .accounts[$hangruns] = .accounts[$real] | .accounts[$slow] = .accounts[$real] |
   .accounts[$dead] = .accounts[$real]' \
  "$work/template/online-account.json" >"$work/account.json"
rm -f "$work/template"/*.skr "$work/template"/*.json.*

results=$work/results.jsonl
# session KIND SETUP N FRAMES: one session (headless, or the window under Xvfb) on a fresh copy of the
# signed-in record
session() {
  local kind=$1 setup=$2 n=$3 frames=$4
  local run=("$SKARN" --headless)
  [ "$kind" = window ] && run=(env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 800x1000x24" "$SKARN")
  local dir=$work/$kind-$setup-$n
  cp -r "$work/template" "$dir"
  cp "$work/account.json" "$dir/online-account.json"
  local server_args=()
  [ -n "${url[$setup]}" ] && server_args=(--server "${url[$setup]}")
  "${run[@]}" --autoplay --frames "$frames" --seed "$n" --summary --data-dir "$dir" --content-dir content \
    "${server_args[@]}" >"$dir.out" 2>"$dir.log" || echo "the session $kind $setup $n failed: $(tail -n 3 "$dir.log")" >&2
  local summary ranked
  summary=$(grep '^{' "$dir.out" | tail -n 1)
  ranked=$(sed -n 's/.*the best run was ranked \([0-9.]*\) s after its game over.*/\1/p' "$dir.log" | paste -sd, -)
  echo "$summary" | jq -c --arg kind "$kind" --arg setup "$setup" --argjson seed "$n" --arg ranked "$ranked" \
    '{kind: $kind, setup: $setup, seed: $seed, frames, wallSeconds, framesOverBudget, networkFramesOverBudget, frameMs,
      heapAllocationsAfterWarmup, networkFrames, heapAllocationsOnNetworkFrames, signedIn, scoresSubmitted,
      scoresAccepted, ranked: ($ranked | split(",") | map(select(. != "") | tonumber))}' | tee -a "$results"
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), cores: $(nproc)"
for setup in "${setups[@]}"; do
  for n in $(seq "$RUNS"); do session headless "$setup" "$n" "$FRAMES"; done
done
if [ "$WINDOW" = 1 ] && command -v xvfb-run >/dev/null 2>&1; then
  for setup in "${setups[@]}"; do
    for n in $(seq "$WINDOW_RUNS"); do session window "$setup" "$n" "$WINDOW_FRAMES"; done
  done
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "proxies: $(cat "$work/hang.log" "$work/slow.log" 2>/dev/null | tr '\n' ' ')"

# One line per kind and setup: frames, those over budget, the worst run's p50, p99 and longest frame,
# allocations on frames without and with network work, best runs submitted/accepted, ranking times.
echo
echo "| run | setup | frames | over 16.7 ms (with network work) | p50 ms | p99 ms | max ms | allocations (frames without / with network work) | best runs sent / ranked | ranked after (s) |"
echo "| --- | --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | --- |"
jq -rs 'group_by(.kind, .setup) | sort_by(.[0].kind as $kind | .[0].setup as $setup |
  [$kind, (["none", "server", "hang", "hang-runs", "slow", "dead"] | index($setup))])[] |
  "| \(.[0].kind) x\(length) | \(.[0].setup) | \(map(.frames) | add) | \(map(.framesOverBudget) | add) (\(map(.networkFramesOverBudget) | add)) | " +
  "\(map(.frameMs.p50) | max) | \(map(.frameMs.p99) | max) | \(map(.frameMs.max) | max | . * 10 | round / 10) | " +
  "\(map(.heapAllocationsAfterWarmup) | add) / \(map(.heapAllocationsOnNetworkFrames) | add) in \(map(.networkFrames) | add) frames | " +
  "\(map(.scoresSubmitted) | add) / \(map(.scoresAccepted) | add) | \(map(.ranked) | add | map(. * 100 | round / 100) | join(" ")) |"' "$results"
