# Sourced by the scripts that run the real game under a virtual X server: the private
# folders it runs in, and the X server with a way to find the game's main window.

# A fresh work folder, $work, removed at exit; the game's settings and data folders inside
# it, and the sound driver silent.
make_work() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export XDG_CONFIG_HOME=$work/config
  export XDG_DATA_HOME=$work/home
  export SDL_AUDIODRIVER=dummy
  mkdir -p "$XDG_CONFIG_HOME"
}

# Registers a data folder, as the first-run dialogue would leave it.
register_data() {
  printf '[QUELVAVUZO2]\nDATAPATH=%s\n' "$1" > "$XDG_CONFIG_HOME/QUELMAR.ini"
}

# The id of the game's main window, waiting up to 10 s for it; nothing when there is none.
main_window() {
  local win=
  for i in $(seq 1 100); do
    win=$(xdotool search --name "STAR LANCER vs QUELMAR ALL STARS" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  echo "$win"
}

# Runs the bash script $1 under a fresh virtual X server, the other arguments as its $0, $1, …;
# main_window is defined in it (xvfb-run does not pass exported functions on).
under_x() {
  local script=$1
  shift
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c "$(declare -f main_window)
$script" "$@"
}
