# What the screenshot scripts share (sourced, not run): a virtual X display for the game's window, the
# game started in it, and the places of the main menu's round buttons. Needs Xvfb and xdotool.

# Starts Xvfb on a free-looking display number and points DISPLAY at it; sets $xvfb to its process (the
# caller's EXIT trap kills it). Software rendering and no sound device, as a machine without either has.
start_display() {
    local display=:$((100 + RANDOM % 800))
    Xvfb "$display" -screen 0 2200x1600x24 >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
    export DISPLAY=$display LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
}

# Waits for the window of the game process given (up to 30 s) and prints its id.
window_of() {  # pid
    local win=""
    for _ in $(seq 1 60); do
        win=$(xdotool search --pid "$1" 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.5
    done
    echo "$win"
}

# The place of the main menu's round button N (1: settings, 2: shop, 3: leaderboard, 4: achievements)
# in a window of the size given: the row under PLAY, in the portrait layout in the middle of the window.
menu_button() {  # N size -> "x y"
    local n=$1 w=${2%x*} h=${2#*x}
    if [ "$w" -lt "$h" ]; then
        echo "$((w * (81 + 126 * (n - 1)) / 540)) $((h * 800 / 960))"
    else
        echo "$((w / 2 + 90 * n - 225)) $((h * 600 / 720))"
    fi
}
