#!/bin/bash
# Takes the leaderboard screen's screenshots of the README: the bot makes best runs headless in a fresh
# data directory, then the game opens in a window on a virtual X display (Xvfb), xdotool clicks the
# leaderboard button and ImageMagick's import takes the window's picture; Escape closes the screen again.
# Needs Xvfb, xdotool, ImageMagick.
#
#   tools/leaderboard-screenshots.sh BUILD_DIR OUT_DIR
#
# Writes OUT_DIR/leaderboard-device-SIZE.png (no server: this device's own best runs) at 540x960 and
# 1280x720.
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 2200x1600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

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
    local size=$1 data=$2 picture=$3 w=${1%x*} h=${1#*x}
    "$build/app/skarn" --seed 7 --size "$size" --data-dir "$data" >/dev/null 2>&1 &
    local game=$! win=""
    for _ in $(seq 1 60); do
        win=$(xdotool search --pid "$game" 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.5
    done
    sleep 9  # the splash, the services and the menu's entrance (software rendering is slow)
    # The leaderboard button: the third of the round buttons under PLAY.
    local x y
    if [ "$w" -lt "$h" ]; then x=$((w * 333 / 540)); y=$((h * 800 / 960)); else x=$((w / 2 + 45)); y=$((h * 600 / 720)); fi
    xdotool mousemove --window "$win" "$x" "$y" click 1
    sleep 2
    [ -n "$picture" ] && import -window "$win" "$picture"
    xdotool key --window "$win" Escape
    sleep 1
    kill "$game"
    wait "$game" 2>/dev/null || true
}

mkdir -p "$out"
for size in 540x960 1280x720; do
    shoot "$size"
done
