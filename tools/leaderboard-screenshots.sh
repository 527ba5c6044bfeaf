#!/bin/bash
# Takes the leaderboard screen's screenshots of the README: the bot makes best runs headless in a fresh
# data directory, then the game opens in a window on a virtual X display (tools/lib/window-shots.sh), xdotool clicks the
# leaderboard button and ImageMagick's import takes the window's picture; Escape closes the screen again.
# Needs Xvfb, xdotool, ImageMagick and python3.
#
#   tools/leaderboard-screenshots.sh BUILD_DIR OUT_DIR
#
# Writes OUT_DIR/leaderboard-device-SIZE.png (no server: this device's own best runs) at 540x960 and
# 1280x720; then, on a skarn-server of its own (loopback, bot runs accepted) where two players ranked a
# best run each, OUT_DIR/leaderboard-server-SIZE.png (the server's board, real rows from both) and
# OUT_DIR/watched-run-SIZE.png (the other player's run watched from its row's watch button, a few
# seconds into the run at its pace).
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
server=""
trap 'kill $xvfb $server 2>/dev/null || true; rm -rf "$work"' EXIT

source "$root/tools/lib/window-shots.sh"
start_display

shoot() {  # size
    local size=$1 w=${1%x*} h=${1#*x}
    local data="$work/data-$size"
    mkdir -p "$data"
    # Two sessions of the bot, the board opened after each, so the device keeps both sessions' best runs.
    for seed in 3 11; do
        "$build/app/skarn" --headless --autoplay --seed "$seed" --frames 9000 --data-dir "$data" >/dev/null 2>&1
        open_board "$size" "$data" ""
    done
    open_board "$size" "$data" "$out/leaderboard-device-$size.png"
}

open_board() {  # size data-dir picture (empty: none)
    local size=$1 data=$2 picture=$3
    "$build/app/skarn" --seed 7 --size "$size" --data-dir "$data" >/dev/null 2>&1 &
    local game=$! win x y
    win=$(window_of "$game")
    sleep 9  # the splash, the services and the menu's entrance (software rendering is slow)
    read -r x y < <(menu_button 3 "$size")
    xdotool mousemove --window "$win" "$x" "$y" click 1
    sleep 2
    [ -n "$picture" ] && import -window "$win" "$picture"
    xdotool key --window "$win" Escape
    sleep 1
    kill "$game"
    wait "$game" 2>/dev/null || true
}

# The server's board and a watched run: the game's --progress lines say when the board has its rows and
# where each row's watch button is.
shoot_server() {  # size url
    local size=$1 url=$2 log="$work/window-$1.out"
    rm -rf "$work/ada-$size"; cp -r "$work/ada" "$work/ada-$size"
    SDL_AUDIODRIVER=dummy "$build/app/skarn" --seed 7 --size "$size" --progress --server "$url" \
        --data-dir "$work/ada-$size" > "$log" 2>&1 &
    local game=$! win x y
    win=$(window_of "$game")
    for _ in $(seq 1 600); do grep -q "screen=menu" "$log" && break; sleep 0.1; done
    sleep 2  # the menu's entrance
    read -r x y < <(menu_button 3 "$size")
    xdotool mousemove --window "$win" "$x" "$y" click 1
    for _ in $(seq 1 300); do grep -q 'board figure="Your rank' "$log" && break; sleep 0.1; done
    sleep 1
    import -window "$win" "$out/leaderboard-server-$size.png"
    local at
    at=$(grep 'board rank=.* name="Bo" .* watch=' "$log" | tail -n 1 | sed 's/.*watch=//')
    xdotool mousemove --window "$win" "${at%,*}" "${at#*,}" click 1
    for _ in $(seq 1 600); do grep -q "watch=run" "$log" && break; sleep 0.1; done
    sleep 3
    import -window "$win" "$out/watched-run-$size.png"
    xdotool key --window "$win" Escape
    sleep 1
    kill "$game"
    wait "$game" 2>/dev/null || true
}

mkdir -p "$out"
for size in 540x960 1280x720; do
    shoot "$size"
done

"$build/server/skarn-server" --listen 127.0.0.1:0 --data-dir "$work/server" --accept-bot-runs > "$work/server.out" 2>&1 &
server=$!
for _ in $(seq 1 100); do grep -q "listening on" "$work/server.out" && break; sleep 0.1; done
url=$(sed -n 's|.*listening on \(http://[0-9.:]*\)/.*|\1|p' "$work/server.out")
for who in ada:Ada:5 bo:Bo:9; do
    IFS=: read -r player name seed <<< "$who"
    mkdir -p "$work/$player"
    "$build/app/skarn" --headless --autoplay --seed 1 --frames 60 --server "$url" --data-dir "$work/$player" >/dev/null 2>&1
    # The player's name, set with the account's token (read from its file, never printed).
    python3 - "$work/$player/online-account.json" "$url" "$name" <<'PY'
import json, sys, urllib.request
token = list(json.load(open(sys.argv[1]))["accounts"].values())[0]["token"]
request = urllib.request.Request(sys.argv[2] + "/v1/players/me", data=json.dumps({"name": sys.argv[3]}).encode(),
                                 method="PATCH", headers={"Authorization": "Bearer " + token,
                                                          "Content-Type": "application/json"})
urllib.request.urlopen(request).read()
PY
    "$build/app/skarn" --headless --autoplay --seed "$seed" --frames 4000 --server "$url" --data-dir "$work/$player" >/dev/null 2>&1
done
for size in 540x960 1280x720; do
    shoot_server "$size" "$url"
done
