#!/usr/bin/env bash
# Starts the real game under a virtual X server, checks its window and its screenshot,
# checks that a second start ends at once, that real keys and clicks work the title menu
# (the debug window does not take the keys; a tap moves one row; a short click counts), and
# that closing the window ends the game.
set -euo pipefail
source "$(dirname "$0")/game_under_x.sh"
game=$1
demo=$(realpath "$2")
make_work
register_data "$demo"

under_x '
  set -eu
  "$0" & pid=$!
  win=$(main_window)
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
  # Real key and mouse events. The title menu'"'"'s cursor is the row drawn white.
  eval "$(xdotool getwindowgeometry --shell "$win")"
  white() {
    c=$(convert "$1/m.png" -format "%[pixel:p{$2,$3}]" info:)
    [ "$c" = white ] || [ "$c" = "srgb(255,255,255)" ]
  }
  row() {
    import -window root "$1/m.png"
    for k in 0 1 2 3 4 5; do
      if white "$1" $((X + 118)) $((Y + 46 + 25 * k)); then echo $k; return; fi
    done
    echo none
  }
  tap() { xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.3; }
  for i in $(seq 1 50); do [ "$(row "$1")" = 0 ] && break; sleep 0.2; done
  [ "$(row "$1")" = 0 ] || { echo "no title menu"; exit 1; }
  # F10 shows the debug window without taking the keys from the game, and hides it again.
  xdotool key F10; sleep 0.5
  [ -n "$(xdotool search --onlyvisible --name "DEBUG MODE")" ] || { echo "F10 showed no debug window"; exit 1; }
  focus=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
  [ "$focus" = "STAR LANCER vs QUELMAR ALL STARS" ] || { echo "the debug window took the focus"; exit 1; }
  tap Down
  r=$(row "$1"); [ "$r" = 1 ] || { echo "with the debug window up the cursor is on row $r"; exit 1; }
  xdotool key F10; sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "DEBUG MODE")" ] || { echo "F10 did not hide the debug window"; exit 1; }
  # F3 shows the statistics window, also without taking the focus.
  xdotool key F3; sleep 0.5
  [ -n "$(xdotool search --onlyvisible --name "STATISTICS")" ] || { echo "F3 showed no statistics window"; exit 1; }
  focus=$(xdotool getwindowfocus getwindowname 2>/dev/null || true)
  [ "$focus" = "STAR LANCER vs QUELMAR ALL STARS" ] || { echo "the statistics window took the focus"; exit 1; }
  xdotool key F3; sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name "STATISTICS")" ] || { echo "F3 did not hide the statistics window"; exit 1; }
  # An ordinary tap (held a tenth of a second) moves the cursor exactly one row.
  for want in 2 3 4; do
    tap Down
    r=$(row "$1"); [ "$r" = $want ] || { echo "a tap moved the cursor to row $r, not $want"; exit 1; }
  done
  # A click whose press and release come together chooses the row: the options open.
  xdotool mousemove $((X + 60)) $((Y + 36 + 25 * 5)); sleep 0.2; xdotool click 1; sleep 1.5
  import -window root "$1/m.png"
  white "$1" $((X + 214)) $((Y + 46 + 25)) || { echo "a short click on the menu was lost"; exit 1; }
  # Closing the window ends the program.
  python3 "$2" "$win"
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "still running after close"; kill $pid; exit 1; fi
  echo "window ok: $geo, $colours colours; debug and statistics windows, taps and a short click ok"
' "$game" "$work" "$(dirname "$0")/wm_close.py"

# The first start without a data folder: the notice, then the folder chooser. Esc in the
# drive list's popup closes the popup only; Esc in the chooser cancels it, and the game ends.
rm -f "$XDG_CONFIG_HOME/QUELMAR.ini"
under_x '
  set -eu
  "$0" & pid=$!
  find_chooser() { xdotool search --onlyvisible --name "ファイル選択" 2>/dev/null | head -n 1 || true; }
  sleep 2
  xdotool key Return # the notice
  for i in $(seq 1 50); do c=$(find_chooser); [ -n "$c" ] && break; sleep 0.1; done
  [ -n "$c" ] || { echo "no folder chooser"; kill $pid 2>/dev/null || true; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$c")"
  xdotool mousemove $((X + 100)) $((Y + 43)); sleep 0.2; xdotool click 1; sleep 0.8
  xdotool key Escape; sleep 0.8
  [ -n "$(find_chooser)" ] || { echo "Esc in the drive list closed the chooser"; kill $pid 2>/dev/null || true; exit 1; }
  xdotool key Escape
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "still running after the chooser was cancelled"; kill $pid; exit 1; fi
  echo "first start ok: Esc closes the drive popup, then the chooser"
' "$game"
