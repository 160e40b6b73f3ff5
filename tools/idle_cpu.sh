#!/usr/bin/env bash
# The share of one core the game takes in a real window while nothing moves: the main menu, the
# first stage at rest before the aim (its first-time hint answered), and that stage paused
# (Escape). Each runs the game on its
# own Xvfb display (Mesa draws), lets it settle, then reads the process's CPU time (all its
# threads) over a few seconds.
#   tools/idle_cpu.sh [BINARY] [DISPLAY_NUMBER]      (build/ricochet-rink, 94)
#   SETTLE=4 MEASURE=10 tools/idle_cpu.sh
set -euo pipefail
bin=${1:-build/ricochet-rink}
display=${2:-94}
settle=${SETTLE:-4}
measure=${MEASURE:-10}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "idle_cpu: needs Xvfb and xdotool" >&2; exit 2; }
Xvfb ":$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
game=""
data=$(mktemp -d)
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
export DISPLAY=":$display" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
sleep 1
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
share() {  # name: CPU share of the running game over $measure seconds
  local t0 t1
  t0=$(ticks "$game"); sleep "$measure"; t1=$(ticks "$game")
  awk -v n="$1" -v d="$((t1 - t0))" -v s="$measure" -v hz="$hz" 'BEGIN { printf "%-26s %5.1f %% of a core\n", n ":", 100 * d / (s * hz) }'
}
start() {  # a first-time player each time
  local saves
  saves=$(mktemp -d -p "$data")
  "$bin" --data-dir "$saves" "$@" >/dev/null 2>&1 &
  game=$!
  sleep "$settle"
}
stop() { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; game=""; }

start
share "main menu"
stop
start --stage 1
# A first-time player is shown how to aim (an animated hint) first: its button goes, 70 % down
# the window.
window=$(xdotool search --name "Ricochet Rink" | tail -1)
eval "$(xdotool getwindowgeometry --shell "$window")"
share "stage, the aiming hint"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 70 / 100)) click 1
sleep 2
share "stage at rest before aim"
xdotool key Escape
sleep 2
share "stage paused"
stop
