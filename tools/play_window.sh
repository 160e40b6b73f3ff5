#!/usr/bin/env bash
# Plays the game in a real window on a virtual display and takes pictures of it, driven by
# xdotool: for looking at screens as a player meets them. Needs Xvfb, xdotool, xwd and
# ImageMagick (its convert, CONVERT overrides the path). Clicks are given in canvas units (1080 x 1920, y down from the top) of the window.
#   tools/play_window.sh DISPLAY LANG OUT_DIR [BUILD_DIR] -- STEP...
# Steps: start ARGS... (start the game with these arguments), wait SECONDS, click X Y,
#        drag X1 Y1 X2 Y2, key NAME, shot NAME (OUT_DIR/NAME.png), stop.
# Example: tools/play_window.sh 96 ru_RU /tmp/play -- start --stage 1 wait 3 click 540 1850 wait 9 shot demo stop
set -euo pipefail
display=${1:?display number}; lang=${2:?language, en_EN or ru_RU}; out=${3:?out dir}; shift 3
build=build
if [ "${1:-}" != "--" ]; then build=$1; shift; fi
[ "${1:-}" = "--" ] && shift
program="$(cd "$(dirname "$0")/.." && pwd)/$build/src/ricochet-rink"
mkdir -p "$out"
export DISPLAY=":$display"
xvfb=""; game=""
data=$(mktemp -d)
cleanup() { [ -n "$game" ] && kill "$game" 2>/dev/null || true; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true; rm -rf "$data"; }
trap cleanup EXIT
if ! xdpyinfo >/dev/null 2>&1; then
  Xvfb ":$display" -screen 0 720x1280x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
  sleep 1
fi
window() { xdotool search --pid "$game" --onlyvisible 2>/dev/null | head -1; }
# Canvas units to window pixels: the canvas is the window's largest 9:16 area, centred.
to_px() {
  local w h; eval "$(xdotool getwindowgeometry --shell "$(window)")"
  w=$WIDTH; h=$HEIGHT
  python3 -c "import sys
w,h,x,y=$w,$h,float(sys.argv[1]),float(sys.argv[2])
s=min(w/1080,h/1920); ox=(w-1080*s)/2; oy=(h-1920*s)/2
print(int(ox+x*s), int(oy+y*s))" "$1" "$2"
}
while [ $# -gt 0 ]; do
  step=$1; shift
  case $step in
    start)
      args=(); while [ $# -gt 0 ] && [[ ! $1 =~ ^(wait|click|drag|key|shot|stop)$ ]]; do args+=("$1"); shift; done
      LANG="$lang.UTF-8" LANGUAGE="${lang%%_*}" SDL_AUDIODRIVER=dummy "$program" --data-dir "$data" "${args[@]}" \
        >"$out/game.log" 2>&1 & game=$!
      for _ in $(seq 50); do [ -n "$(window)" ] && break; sleep 0.2; done ;;
    wait) sleep "$1"; shift ;;
    click) read -r x y < <(to_px "$1" "$2"); shift 2
      xdotool mousemove --window "$(window)" "$x" "$y" click 1 ;;
    drag) read -r x1 y1 < <(to_px "$1" "$2"); read -r x2 y2 < <(to_px "$3" "$4"); shift 4
      xdotool mousemove --window "$(window)" "$x1" "$y1" mousedown 1 sleep 0.2 \
        mousemove --window "$(window)" "$x2" "$y2" sleep 0.6 mouseup 1 ;;
    key) xdotool key --window "$(window)" "$1"; shift ;;
    shot) xwd -silent -id "$(window)" | "${CONVERT:-/usr/bin/convert}" xwd:- "$out/$1.png"; echo "play_window: $out/$1.png"; shift ;;
    stop) kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; game="" ;;
    *) echo "play_window: unknown step $step" >&2; exit 2 ;;
  esac
done
