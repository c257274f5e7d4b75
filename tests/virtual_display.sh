#!/usr/bin/env bash
# Runs a command under a virtual X display of its own:
#
#   virtual_display.sh WIDTHxHEIGHT COMMAND [ARGUMENT...]
#
# The X server picks a free display number itself, so that runs at the same
# time never share a display; its authority file and log lie in a folder of
# their own under TMPDIR, removed at the end. Exits 77 (skipped) when the X
# server or xauth is missing, 1 when the display does not start within a
# minute, and with the command's status otherwise.
set -euo pipefail
size=$1
shift
for tool in Xvfb xauth mcookie; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

folder=$(mktemp -d)
server=
finish() {
  local status=$?
  if [ -n "$server" ]; then
    kill "$server" 2> /dev/null || true
    wait "$server" 2> /dev/null || true
  fi
  rm -rf "$folder"
  exit "$status"
}
trap finish EXIT

export XAUTHORITY=$folder/Xauthority
touch "$XAUTHORITY"
cookie=$(mcookie)
# The server takes every cookie of its authority file, whatever display an
# entry names; the clients look the entry up by the display's number.
xauth -q add :0 . "$cookie"
coproc xvfb { exec Xvfb -displayfd 1 -screen 0 "${size}x24" -nolisten tcp -auth "$XAUTHORITY" 2> "$folder/xvfb.log"; }
server=$xvfb_PID
# The server writes its display number once it takes connections.
if ! read -r -t 60 number <&"${xvfb[0]}"; then
  echo "the virtual display did not start within 60 seconds:"
  cat "$folder/xvfb.log"
  exit 1
fi
export DISPLAY=:$number
xauth -q add "$DISPLAY" . "$cookie"
"$@"
