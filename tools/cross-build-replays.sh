#!/usr/bin/env bash
# Records headless sessions with one build of the game and replays each with another, then the other way
# round: both builds must compute the same state, bit for bit, from the same recording.
#
#   tools/cross-build-replays.sh BUILD_A/app/skarn BUILD_B/app/skarn
#
# The sessions vary what a recording holds: seeds, the bot's miss rate, a fresh record and one carried
# from the session before (on the same data directory), a landscape screen, no network and half-filled
# ads. Each replay must end in the recorded state (exit 0); every one that does not is listed with the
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

# One line a session: a data directory's name (sessions sharing it carry the record on), then the options.
SESSIONS=(
  "s1 --seed 1 --frames 3600 --bot-miss-rate 0.05"
  "s1 --seed 1 --frames 2400 --bot-miss-rate 0.2"
  "s2 --seed 2 --frames 3600 --bot-miss-rate 0"
  "s2 --seed 2 --frames 3000 --bot-miss-rate 0.1"
  "s3 --seed 3 --frames 4800 --bot-miss-rate 0.02"
  "s3 --seed 3 --frames 2400 --bot-miss-rate 0.5"
  "s7 --seed 7 --frames 3600 --bot-miss-rate 0.05"
  "s7 --seed 7 --frames 3600 --bot-miss-rate 0"
  "s11 --seed 11 --frames 3000 --bot-miss-rate 0.3"
  "s11 --seed 11 --frames 3000 --bot-miss-rate 0.05"
  "s42 --seed 42 --frames 6000 --bot-miss-rate 0.01"
  "s42 --seed 42 --frames 2400 --bot-miss-rate 0.15"
  "s99 --seed 99 --frames 3600 --bot-miss-rate 0.08"
  "s99 --seed 99 --frames 3600 --bot-miss-rate 0.25"
  "s1234 --seed 1234 --frames 3600 --bot-miss-rate 0.05"
  "s1234 --seed 1234 --frames 1800 --bot-miss-rate 0"
  "s5 --seed 5 --frames 7200 --bot-miss-rate 0"
  "s13 --seed 13 --frames 3600 --bot-miss-rate 0.05 --offline"
  "s17 --seed 17 --frames 3600 --bot-miss-rate 0.05 --ad-fill-rate 0.5"
  "s17 --seed 17 --frames 3600 --bot-miss-rate 0.1 --ad-fill-rate 0.5"
  "wide --seed 8 --frames 3600 --bot-miss-rate 0.05 --size 1280x720"
  "wide --seed 8 --frames 2400 --bot-miss-rate 0.02 --size 1280x720"
)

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
