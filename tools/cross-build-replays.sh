#!/usr/bin/env bash
# Records headless sessions with one build of the game and replays each with another, then the other way
# round: both builds must compute the same state, bit for bit, from the same recording.
#
#   tools/cross-build-replays.sh BUILD_A/app/skarn BUILD_B/app/skarn
#
# The sessions (tools/replay-sessions.txt) vary what a recording holds: seeds, the bot's miss rate, a
# fresh record and one carried from the session before (on the same data directory), a landscape screen,
# no network and half-filled ads. Each replay must end in the recorded state (exit 0); every one that does not is listed with the
# player's message, and the script exits 1.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: tools/cross-build-replays.sh RECORDING_PROGRAM REPLAYING_PROGRAM" >&2
  exit 2
fi
first=$1
second=$2
for program in "$first" "$second"; do
  [ -x "$program" ] || { echo "cross-build-replays: $program is not a program" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sessions: tools/replay-sessions.txt, one a line (a data directory's name, then the options).
SESSIONS=()
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  SESSIONS+=("$line")
done <"$(dirname "$0")/replay-sessions.txt"

failures=0
# record_and_replay <recording program> <replaying program> <label>
record_and_replay() {
  local recorder=$1 player=$2 label=$3 index=0
  for session in "${SESSIONS[@]}"; do
    index=$((index + 1))
    local dir=${session%% *} options=${session#* }
    local data="$work/$label/$dir" file="$work/$label/$index.skr"
    mkdir -p "$data"
    # shellcheck disable=SC2086  # the options are words
    if ! "$recorder" --headless --autoplay $options --data-dir "$data" --record "$file" >/dev/null 2>"$work/log"; then
      echo "cross-build-replays: recording session $index ($options) failed:" >&2
      cat "$work/log" >&2
      failures=$((failures + 1))
      continue
    fi
    if ! "$player" --headless --replay "$file" >/dev/null 2>"$work/log"; then
      echo "FAIL $label session $index ($options): $(grep -v '^\[' "$work/log" | head -n 3)"
      failures=$((failures + 1))
    fi
  done
  echo "cross-build-replays: ${#SESSIONS[@]} sessions recorded by $recorder, replayed by $player"
}

record_and_replay "$first" "$second" forth
record_and_replay "$second" "$first" back
if [ "$failures" -ne 0 ]; then
  echo "cross-build-replays: $failures of $((2 * ${#SESSIONS[@]})) replays did not reach the recorded state" >&2
  exit 1
fi
echo "cross-build-replays: all $((2 * ${#SESSIONS[@]})) replays reached the recorded state"
