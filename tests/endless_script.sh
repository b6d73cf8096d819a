#!/usr/bin/env bash
# Starts the real game under a virtual X server on a copy of the demo data whose battle
# scripts loop for ever without a wait at every label. The title's idle demo reaches the
# first attack and its endless loop; the game must still answer the window (F10 shows the
# debug window) and end when the window is closed.
set -euo pipefail
source "$(dirname "$0")/game_under_x.sh"
game=$1
demo=$(realpath "$2")
make_work
# The idle demo starts after 15 s at the title: a twentieth of that here.
export KEYDUEL_TIME_SCALE=20
cp -r "$demo" "$work/data"
# Behind every label of every battle script: a flag, a picture cell, and a jump back.
python3 - "$work/data/DUEL" <<'PY'
import glob, sys
for path in glob.glob(sys.argv[1] + "/SCR*.TXT"):
    lines = open(path, "rb").read().split(b"\r\n")
    out, label = [], 0
    for line in lines:
        out.append(line)
        if line.strip().lower().split(b" ")[0] == b"no":
            label += 1
            out += [b"flg 1,1", b"chrput 1,0,0,0,100,100,3", b"goto %d" % label]
    open(path, "wb").write(b"\r\n".join(out))
PY
register_data "$work/data"

under_x '
  set -u
  "$0" & pid=$!
  win=$(main_window)
  [ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }
  # Time for the title, the idle demo and its first attack, many times over.
  sleep 8
  kill -0 $pid 2>/dev/null || { echo "the game ended by itself"; exit 1; }
  xdotool key --window "$win" F10
  for i in $(seq 1 50); do
    [ -n "$(xdotool search --onlyvisible --name "DEBUG MODE" 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -n "$(xdotool search --onlyvisible --name "DEBUG MODE" 2>/dev/null)" ] ||
    { echo "the game does not answer the window"; kill -9 $pid; exit 1; }
  python3 "$1" "$win"
  for i in $(seq 1 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "still running after close"; kill -9 $pid; exit 1; fi
  wait $pid; status=$?
  [ $status -eq 0 ] || { echo "ended with status $status"; exit 1; }
  echo ok
' "$game" "$(dirname "$0")/wm_close.py"
