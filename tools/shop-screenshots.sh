#!/bin/bash
# Takes the shop's screenshots of the README: the game in a window on a virtual X display (Xvfb), on a
# fresh record (tools/lib/window-shots.sh); xdotool clicks the shop button and presses Right to browse, ImageMagick's import takes
# the window's picture. Needs Xvfb, xdotool, ImageMagick and python3.
#
#   tools/shop-screenshots.sh BUILD_DIR OUT_DIR [SEED]
#
# Writes OUT_DIR/shop-AMBIENT-HERO-SIZE.png for the meadow and the canyon at dusk, every hero, at
# 540x960 and 1280x720. The path always starts in the first ambient of game.json, so the canyon is
# shown from a copy of the content whose ambients are turned to start with it (--content-dir).
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
seed=${3:-7}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

source "$root/tools/lib/window-shots.sh"
start_display

mkdir -p "$work/canyon"
python3 - "$root/content/game.json" "$work/canyon/game.json" <<'EOF'
import json, sys
game = json.load(open(sys.argv[1]))
game["ambients"] = game["ambients"][1:] + game["ambients"][:1]
json.dump(game, open(sys.argv[2], "w"), indent=2)
EOF

heroes=(pip brisk quill bolt)
shoot() {  # ambient content-dir size
    local ambient=$1 content=$2 size=$3
    local data="$work/data-$ambient-$size"
    mkdir -p "$data"
    local extra=()
    [ -n "$content" ] && extra=(--content-dir "$content")
    "$build/app/skarn" --seed "$seed" --size "$size" --data-dir "$data" "${extra[@]}" >/dev/null 2>&1 &
    local game=$! win x y
    win=$(window_of "$game")
    sleep 9  # the splash, the services and the menu's entrance (software rendering is slow)
    read -r x y < <(menu_button 2 "$size")
    xdotool mousemove --window "$win" "$x" "$y" click 1
    sleep 5  # the camera's glide and the runner's turn
    for hero in "${heroes[@]}"; do
        import -window "$win" "$out/shop-$ambient-$hero-$size.png"
        xdotool key --window "$win" Right
        sleep 2
    done
    kill "$game"
    wait "$game" 2>/dev/null || true
}

mkdir -p "$out"
for size in 540x960 1280x720; do
    shoot meadow "" "$size"
    shoot canyon "$work/canyon" "$size"
done
