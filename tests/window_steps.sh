# Steps for a script that drives the program's real windows under a virtual
# X display (tests/virtual_display.sh), sourced by it. The script keeps its
# files in $work, the program's output in $work/program.log, the program's
# process id in pid and the window manager's in wm. Every step waits for a
# state, not for a time.

# Says the message and the end of the program's output, and fails the script.
fail() {
  echo "$*" >&2
  [ ! -f "$work/program.log" ] || tail -40 "$work/program.log" >&2
  exit 1
}
# Ends the program, stopped or not, and the window manager, where the script
# started them.
end_program() {
  if [ -n "$pid" ]; then
    kill "$pid" 2> /dev/null || true
    kill -CONT "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  fi
}
end_window_manager() { [ -z "$wm" ] || { kill "$wm" 2> /dev/null; wait "$wm" 2> /dev/null; } || true; }

# Runs the command every fifth of a second until it succeeds; fails with the
# message when it has not within the seconds given.
wait_for() {
  local seconds=$1 message=$2
  shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "$message (waited $seconds s)"
    sleep 0.2
  done
}

# Starts openbox, its output to the log given, sets wm to its process id and
# returns once it manages the display.
window_manager_running() { wmctrl -m > /dev/null 2>&1; }
start_window_manager() {
  openbox --sm-disable > "$1" 2>&1 &
  wm=$!
  wait_for 60 "the window manager did not start" window_manager_running
}

# The first visible window of the name. A search that meets a window going
# away meanwhile is tried again.
visible_window() {
  found=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1) || true
  [ -n "$found" ]
}
find_window() {
  wait_for 60 "no window \"$1\" showed" visible_window "$1"
  echo "$found"
}
# The window manager lists the window: it has framed and placed it.
listed() {
  local windows
  windows=$(wmctrl -l) && grep -q "^$(printf '0x%08x' "$1") " <<< "$windows"
}
# The window shows what the program drew: until then it shows its
# background only, one colour (four octets a pixel on this display).
drawn() {
  xwd -silent -id "$1" | python3 -c 'import array, struct, sys
picture = sys.stdin.buffer.read()
header_size, = struct.unpack(">I", picture[0:4])
colours, = struct.unpack(">I", picture[76:80])
sys.exit(len(set(array.array("I", picture[header_size + 12 * colours:]))) < 2)'
}
ready() { listed "$1" && drawn "$1"; }
