#!/usr/bin/env bash
# Makes the picture of the main window that the README shows, so that it can
# be made again whenever the window changes: installs what it needs, builds
# the program and sets up the sample library system in a folder of its own
# (scripts/run-sample.sh --setup-only), starts the program on it under a
# virtual X display of 1366x768 with a window manager, waits until the main
# window, with the sample change ready to Perform, is drawn and no longer
# changes, and writes it with its frame as a PNG.
#
#   bash scripts/screenshot-main-window.sh [PICTURE]
#
# PICTURE is docs/images/main-window.png unless given. JOBS sets the number of
# parallel build jobs (default: all processors). The sample, its component
# registrations and its settings lie in a temporary folder, removed at the
# end; the build folder is build-run, as for scripts/run-sample.sh.
set -euo pipefail
if [ $# -gt 1 ] || [[ ${1:-} == -* ]]; then
  echo "usage: bash scripts/screenshot-main-window.sh [PICTURE]" >&2
  exit 2
fi
# The picture as the caller names it, before the script changes folders.
picture=${1:+$(realpath -m -- "$1")}
cd "$(dirname "$0")/.."
root=$PWD
picture=${picture:-$root/docs/images/main-window.png}
bash scripts/install-deps.sh --picture

work=$(mktemp -d "${TMPDIR:-/tmp}/pellorin.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
bash scripts/run-sample.sh --setup-only "$work/pellorin-sample" > "$work/setup.log" ||
  { cat "$work/setup.log" >&2; exit 1; }

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
root=$1 work=$2
pid='' wm=''
source "$root/tests/window_steps.sh"
trap 'end_program; end_window_manager' EXIT
start_window_manager "$work/openbox.log"

ODBCSYSINI=$work/pellorin-sample ODBCINI=$work/pellorin-sample/odbc.ini \
  "$root/build-run/apps/pellorin/pellorin" -i "$work/pellorin-sample/Pellorin.INI" > "$work/program.log" 2>&1 &
pid=$!
win=$(find_window "Program to change text in a subfield")
wait_for 60 "the main window was not drawn" ready "$win"

# The window with the frame the window manager gave it (its extents: left,
# right, top, bottom), cut from the screen.
frame() {
  local X Y WIDTH HEIGHT left right top bottom
  eval "$(xwininfo -id "$win" |
    sed -n 's/^ *Absolute upper-left X: *\(-*[0-9]*\)$/X=\1/p; s/^ *Absolute upper-left Y: *\(-*[0-9]*\)$/Y=\1/p
            s/^ *Width: *\([0-9]*\)$/WIDTH=\1/p; s/^ *Height: *\([0-9]*\)$/HEIGHT=\1/p')"
  IFS=', ' read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.* = //')
  xwd -silent -root | xwdtopnm 2> /dev/null |
    pamcut -left $((X - left)) -top $((Y - top)) -width $((WIDTH + left + right)) -height $((HEIGHT + top + bottom))
}
# The window no longer changes: two pictures of it in a row are the same.
frame > "$work/window.pnm"
settled() {
  frame > "$work/next.pnm"
  cmp -s "$work/window.pnm" "$work/next.pnm" && return 0
  mv "$work/next.pnm" "$work/window.pnm"
  return 1
}
wait_for 60 "the main window kept changing" settled
SESSION
"$root/tests/virtual_display.sh" 1366x768 bash "$work/session.sh" "$root" "$work"

mkdir -p "$(dirname "$picture")"
pnmtopng -compression 9 "$work/window.pnm" > "$picture"
echo "The picture of the main window is in $picture"
