#!/usr/bin/env bash
# How long watching a long run takes to start (a benchmark: it measures, it asserts nothing). From the
# repository root:
#
#   bash bench/watch/run.sh [BUILD_DIR]     (default build/; RUNS=5 watches of each kind)
#
# A skarn-server (embedded store, bot runs accepted) on loopback; a player ranks the best run of a
# 10-minute bot session (36 000 frames; seeds are tried until that best run starts late in the session,
# so the watch plays most of the ten minutes through before it); a second player watches it from the
# board, headless and in a window on a virtual display (Xvfb), RUNS times each. The figure is the
# game's own: from the tap on the watch button to the watched run's first frame at its pace ("Watching:
# the run starts at frame N, S s after the tap"): the download, the boot of the replay and the session
# before the run played through. Prints one line per watch, then the medians. With WEB_ROOT (the page's
# folder, build-web/dist) the server serves the page too and bench/watch/page.mjs measures the page's
# watches on it.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
RUNS=${RUNS:-5}
SKARN=$(realpath "$build/app/skarn")
SERVER=$(realpath "$build/server/skarn-server")
work=$(mktemp -d /tmp/skarn-watch-bench.XXXXXX)
server_pid=
xvfb_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
web=()
[ -n "${WEB_ROOT:-}" ] && web=(--web-root "$(realpath "$WEB_ROOT")")

"$SERVER" --listen 127.0.0.1:0 --data-dir "$work/server" --accept-bot-runs --content-dir content "${web[@]}" \
  > "$work/server.out" 2> "$work/server.err" &
server_pid=$!
for _ in $(seq 1 100); do grep -q "listening on" "$work/server.out" && break; sleep 0.1; done
url=$(sed -n 's|.*listening on \(http://[0-9.:]*\)/.*|\1|p' "$work/server.out")
[ -n "$url" ] || { echo "the server did not start" >&2; cat "$work/server.err" >&2; exit 1; }

play() {  # data-dir seed frames [options...]
  local data=$1 seed=$2 frames=$3
  shift 3
  mkdir -p "$data"
  "$SKARN" --headless --autoplay --summary --seed "$seed" --frames "$frames" --server "$url" --data-dir "$data" \
    --content-dir content "$@"
}

# The long run: a 10-minute session whose best run starts after 6 minutes (at most 20 seeds tried).
play "$work/long" 1 60 > /dev/null 2>&1
start=0
for seed in $(seq 10 29); do
  rm -f "$work/long/best-run.skr"
  play "$work/long" "$seed" 36000 --bot-miss-rate 0.02 > /dev/null 2> "$work/long.err" || true
  [ -f "$work/long/best-run.skr" ] || continue
  line=$("$SKARN" --headless --replay "$work/long/best-run.skr" --frames 1 2>&1 | grep -o "[0-9]* frames.*begins at frame [0-9]*" || true)
  start=$(echo "$line" | sed 's/.*begins at frame //')
  frames=$(echo "$line" | sed 's/ frames.*//')
  if [ "${start:-0}" -gt 21600 ] && grep -q "New best: rank 1" "$work/long.err"; then break; fi
  start=0
done
[ "$start" -gt 0 ] || { echo "no 10-minute session with a late best run was found" >&2; exit 1; }
echo "{\"run\":\"the ranked best run\",\"recordedFrames\":$frames,\"runStartsAtFrame\":$start}"

# The watcher, signed in once; each watch on a fresh copy of its data directory.
play "$work/watcher" 1 60 > /dev/null 2>&1
seconds() { sed -n 's/.*Watching: the run starts at frame [0-9]*, \([0-9.]*\) s after the tap.*/\1/p' "$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

headless=()
for i in $(seq 1 "$RUNS"); do
  rm -rf "$work/w"; cp -r "$work/watcher" "$work/w"
  play "$work/w" 2 60000 --watch-rank 1 > /dev/null 2> "$work/watch.err" || true
  s=$(seconds "$work/watch.err")
  echo "{\"watch\":\"headless\",\"secondsFromTapToRun\":${s:-null}}"
  [ -n "$s" ] && headless+=("$s")
done

window=()
if command -v Xvfb > /dev/null; then
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 720x1100x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  for i in $(seq 1 "$RUNS"); do
    rm -rf "$work/w"; cp -r "$work/watcher" "$work/w"
    # The run at its pace would take minutes: the window is closed once its first frame was shown.
    DISPLAY=":$(cat "$work/display")" SDL_AUDIODRIVER=dummy "$SKARN" --autoplay --seed 2 --frames 60000 \
      --watch-rank 1 --server "$url" --data-dir "$work/w" --content-dir content > /dev/null 2> "$work/watch.err" &
    game=$!
    for _ in $(seq 1 1200); do
      { grep -q "Watching: the run starts" "$work/watch.err" || ! kill -0 "$game" 2>/dev/null; } && break
      sleep 0.1
    done
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    s=$(seconds "$work/watch.err")
    echo "{\"watch\":\"window\",\"secondsFromTapToRun\":${s:-null}}"
    [ -n "$s" ] && window+=("$s")
  done
fi

[ -n "${WEB_ROOT:-}" ] && node bench/watch/page.mjs --origin "$url" --runs "$RUNS"
echo "{\"medianHeadless\":$(printf '%s\n' "${headless[@]:-}" | grep . | median),\"medianWindow\":$(printf '%s\n' "${window[@]:-}" | grep . | median || echo null),\"server\":\"$url\"}"
