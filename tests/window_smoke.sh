#!/usr/bin/env bash
# Starts the real game under a virtual X server, checks its window and its screenshot,
# checks that a second start ends at once, and that closing the window ends the game.
set -euo pipefail
game=$1
demo=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
export SDL_AUDIODRIVER=dummy
mkdir -p "$XDG_CONFIG_HOME"
# The data folder is registered, as the first-run dialogue would leave it.
printf '[QUELVAVUZO2]\nDATAPATH=%s\n' "$demo" > "$XDG_CONFIG_HOME/QUELMAR.ini"

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -eu
  "$0" & pid=$!
  for i in $(seq 1 100); do
    win=$(xdotool search --name "STAR LANCER vs QUELMAR ALL STARS" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "no window"; exit 1; }
  geo=$(xdotool getwindowgeometry "$win" | grep Geometry | awk "{print \$2}")
  [ "$geo" = "582x413" ] || { echo "client area is $geo"; exit 1; }
  # A second start ends at once, silently, and leaves the first running.
  timeout 10 "$0"; [ $? -eq 0 ] || { echo "second start failed"; exit 1; }
  kill -0 $pid || { echo "first instance ended"; exit 1; }
  sleep 1
  import -window root "$1/shot.png"
  colours=$(convert "$1/shot.png" -format "%k" info:)
  [ "$colours" -gt 1 ] || { echo "screenshot is blank"; exit 1; }
  # Closing the window ends the program.
  python3 "$2" "$win"
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "still running after close"; kill $pid; exit 1; fi
  echo "window ok: $geo, $colours colours"
' "$game" "$work" "$(dirname "$0")/wm_close.py"
