#!/usr/bin/env bash
# The program in real windows: under a virtual X display of 1366x768 with a
# window manager, and the sample library system set up in a folder of its own.
#  1. The main window and the options window fit the screen (pictures of
#     both are kept); the options window's title-bar close is its Cancel.
#  2. "Production run" ticked and Perform clicked as a user would: the
#     report of the run is checked.
#  3. A production run whose progress window is closed by its title bar
#     while the run is under way: the run stops, the program ends and its
#     report says so. The run cannot end first, however fast it goes: another
#     cataloger's transaction holds the database, so the run waits as it signs
#     on for its first update until the test lets the database go; the
#     program is stopped meanwhile while the close is passed on to it.
#  4. A run that stops on an error (its input file is missing): once its
#     message is answered the program ends with status 1, and its report
#     says why the run stopped.
#  5. What one control's handler does to another shows on the screen: in the
#     options window, unticking "all owning libraries" lets a library be
#     picked, and OK saves it; in the main window, the tag 852 with the code
#     h enables "Do not perform call number search" so that it can be ticked,
#     and another tag greys it again so that a click leaves it as it is.
#
#   real_window_test.sh BUILD_FOLDER OUTPUT_FOLDER
# Exits 77 (skipped) when the X tools or the window manager are missing.
set -euo pipefail
build=$1
out=$2
for tool in xvfb-run xdotool xwd xwininfo openbox wmctrl python3; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
# The sample's input file lists its six records and the 100 generated ones.
"$build/apps/pellorin/pellorin_sample_setup" --dir "$work/sample" --records 100 > /dev/null
[ "$(tail -n +7 "$work/sample/records.txt" | tr -d '\r')" = "$(seq 100000 100099)" ] ||
  { echo "the input file does not list the generated records"; exit 1; }
export ODBCSYSINI=$work/sample ODBCINI=$work/sample/odbc.ini
# In sanitized builds, memory the window toolkit's own libraries keep to the
# end is no leak of the program's; the program's own leaks still count.
for lib in libgtk-3 libgdk-3 libgdk_pixbuf libglib-2.0 libgobject-2.0 libgio-2.0 libdbus-1 libfontconfig \
           libfreetype libpango libcairo libharfbuzz libX11 libxkbcommon libepoxy libatk libatspi \
           libwx_gtk3u libwx_baseu; do
  echo "leak:$lib"
done > "$work/lsan.supp"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp
mkdir -p "$out"
rm -f "$out"/*.xwd

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
build=$1 work=$2 out=$3
settings=$work/sample/Pellorin.INI
openbox --sm-disable > "$work/openbox.log" 2>&1 &
for _ in $(seq 1 50); do wmctrl -m > /dev/null 2>&1 && break; sleep 0.2; done

fail() { echo "$*"; tail -40 "$work/program.log"; exit 1; }
# The first visible window of the name, waited for up to 30 seconds. A search
# that meets a window going away meanwhile is tried again.
find_window() {
  local id
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  fail "no window \"$1\" showed" >&2
}
start() {
  "$build/apps/pellorin/pellorin" -i "$settings" > "$work/program.log" 2>&1 &
  pid=$!
  win=$(find_window "Program to change text in a subfield")
  sleep 1
}
# A transaction of another connection that holds the database's write lock,
# until release_database.
hold_database() {
  mkfifo "$work/hold"
  python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN IMMEDIATE")
print("held", flush=True)
sys.stdin.readline()
db.execute("ROLLBACK")' "$work/sample/quorvan.db" < "$work/hold" > "$work/hold.out" &
  holder=$!
  exec 3> "$work/hold"
  for _ in $(seq 1 150); do grep -q held "$work/hold.out" && return; sleep 0.2; done
  fail "the database could not be held"
}
release_database() {
  echo >&3
  exec 3>&-
  wait "$holder"
}
# The window with its frame lies within the 1366x768 screen.
fits() {
  local id=$1 what=$2 X Y WIDTH HEIGHT SCREEN frameX frameY
  eval "$(xdotool getwindowgeometry --shell "$id")"
  frameX=$(xwininfo -frame -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
  frameY=$(xwininfo -frame -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
  echo "$what: frame at $frameX,$frameY, window $WIDTH x $HEIGHT at $X,$Y"
  [ "$frameX" -ge 0 ] && [ "$frameY" -ge 0 ] && [ $((X + WIDTH)) -le 1366 ] && [ $((Y + HEIGHT)) -le 768 ] ||
    fail "the $what does not fit a 1366x768 screen"
}
# Clicks into a text box of the window at the point given and types the text
# over what the box holds.
type_into() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 50 "$4"
  sleep 0.5
}
# The value of a key of the settings file.
setting() { sed -n "s/^$1=//p" "$settings" | tr -d '\r'; }
# Ends when the program has; fails when it is still running after the time given.
ended() {
  for _ in $(seq 1 "$1"); do kill -0 "$pid" 2> /dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2> /dev/null; then kill "$pid"; fail "the program did not end: $2"; fi
  wait "$pid" || fail "the program failed"
}

# 1. The windows fit; the options window's close is its Cancel.
start
fits "$win" "main window"
xwd -silent -root > "$out/main-window.xwd"
# The command bar runs along the top: Exit, Perform, Options; the production
# box stands below it.
xdotool mousemove --window "$win" 225 22 click 1
options=$(find_window "Change text program - Options")
sleep 1
fits "$options" "options window"
xwd -silent -root > "$out/options-window.xwd"
wmctrl -i -c "$options"
sleep 1
wmctrl -l | grep -q "Change text program - Options" && fail "the options window did not close"
wmctrl -l | grep -q "Program to change text in a subfield" || fail "closing the options window hid the main window"
kill -0 "$pid" 2> /dev/null || fail "closing the options window ended the program"

# 2. The sample's production run.
xdotool mousemove --window "$win" 18 56 click 1
sleep 0.5
xdotool mousemove --window "$win" 100 22 click 1
ended 120 "after its run"
mkdir -p "$work/first"
mv "$work"/sample/reports/Pellorin.*.Report.txt "$work/first/"

# 3. Every record is to change, and the debug file tells when the run signs
# on for its first update; the progress window is closed by its title bar
# while the run waits there.
sed -i -e 's/^TagToFind=.*/TagToFind=245/' -e 's/^TextToFind=.*/TextToFind=*/' \
       -e 's/^ReplacementText=.*/ReplacementText=*/' -e '/^\[Definition\]/a Debug=T' "$settings"
hold_database
start
xdotool mousemove --window "$win" 18 56 click 1
sleep 0.5
xdotool mousemove --window "$win" 100 22 click 1
progress=$(find_window "^Change text program$")
for _ in $(seq 1 150); do
  grep -qs "Attempting to sign on" "$work/sample/reports/Pellorin.debug.txt" && break
  sleep 0.2
done
kill -STOP "$pid"
grep -qs "Attempting to sign on" "$work/sample/reports/Pellorin.debug.txt" || fail "the run did not sign on"
wmctrl -i -c "$progress"
# The window manager passes the close on to the stopped program; then the
# database and the program go on.
sleep 2
release_database
kill -CONT "$pid"
ended 60 "after its progress window was closed"
mkdir -p "$work/cancelled"
mv "$work"/sample/reports/Pellorin.*.Report.txt "$work/cancelled/"

# 4. A run that stops on an error ends the program with status 1.
sed -i "s|^FileName=.*|FileName=$work/no-such-input.txt|" "$settings"
start
xdotool mousemove --window "$win" 100 22 click 1
box=$(find_window "^Pellorin$")
wmctrl -i -c "$box"
for _ in $(seq 1 120); do kill -0 "$pid" 2> /dev/null || break; sleep 0.5; done
if kill -0 "$pid" 2> /dev/null; then kill "$pid"; fail "the program did not end after a run that stopped"; fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 1 ] || fail "a run that stopped on an error ended the program with status $status"
grep -q "The run stopped because the input file could not be used" "$work"/sample/reports/Pellorin.*.Report.txt ||
  fail "the report of the run that stopped does not say why"
sed -i "s|^FileName=.*|FileName=$work/sample/records.txt|" "$settings"

# 5. The options window: the box of all owning libraries unticked, the
# second library of the list ("Law Library", id 2) picked, OK; then Exit.
start
xdotool mousemove --window "$win" 225 22 click 1
options=$(find_window "Change text program - Options")
sleep 1
xdotool mousemove --window "$options" 18 501 click 1
sleep 0.5
xdotool mousemove --window "$options" 60 400 click 1
sleep 0.5
xdotool mousemove --window "$options" 486 333 click 1
for _ in $(seq 1 50); do wmctrl -l | grep -q "Change text program - Options" || break; sleep 0.2; done
wmctrl -l | grep -q "Change text program - Options" && fail "OK did not close the options window"
[ "$(setting OwningLibraryString)" = 2 ] && [ "$(setting BooleansDefaultTrue)" = FTTTTTTTTT ] ||
  fail "the settings do not hold the library picked: $(grep -E 'OwningLibraryString|BooleansDefaultTrue' "$settings")"
xdotool mousemove --window "$win" 48 22 click 1
ended 30 "after Exit"

# The main window: 852 and h enable the box, which is ticked; 650 greys it,
# and a click then leaves it ticked; 852 again, and Perform saves it ticked.
start
type_into "$win" 215 290 852
type_into "$win" 215 402 h
xdotool mousemove --window "$win" 18 432 click 1
sleep 0.5
type_into "$win" 215 290 650
xwd -silent -root > "$out/main-window-650.xwd"
xdotool mousemove --window "$win" 18 432 click 1
sleep 0.5
type_into "$win" 215 290 852
xdotool mousemove --window "$win" 100 22 click 1
ended 120 "after the run of tag 852"
[ "$(setting TagToFind)" = 852 ] && [ "$(setting SfcToFind)" = h ] && [ "$(setting NoCallNumber)" = TRUE ] ||
  fail "the box was not enabled for 852 \$h, or not greyed for 650: $(grep -E 'TagToFind|SfcToFind|NoCallNumber' "$settings")"
SESSION
xvfb-run -a -s "-screen 0 1366x768x24" bash "$work/session.sh" "$build" "$work" "$out"

for picture in main-window options-window; do
  [ -s "$out/$picture.xwd" ] || { echo "no picture of the $picture"; exit 1; }
done
reports=("$work"/first/Pellorin.*.Report.txt)
[ -f "${reports[0]}" ] || { echo "no report was written"; cat "$work/program.log"; exit 1; }
cp "${reports[0]}" "$out/report.txt"
# The report after its two time lines.
expected=$(printf '%s\r\n' \
  '*' \
  '**************************************' \
  '' \
  'Quorvan connection information:' \
  $'\tData source:       QuorvanSample' \
  $'\tTable name prefix: QUORVAN.' \
  $'\tRead-only UID:     QUORVANRO' \
  $'\tQuorvan UID:       catalog1' \
  '' \
  '     106 records read' \
  '     106 records actually examined' \
  '       1 records updated' \
  '')
actual=$(tail -n +7 "${reports[0]}")
if [ "$actual" != "$expected" ]; then
  echo "unexpected report:"; cat -A "${reports[0]}"; exit 1
fi
grep -q $'^\\* Run started: [0-9-]* [0-9:]*\r$' "${reports[0]}" || { echo "no start time"; exit 1; }

# The cancelled run read some of the records and wrote only those it read.
cancelled=("$work"/cancelled/Pellorin.*.Report.txt)
[ -f "${cancelled[0]}" ] || { echo "the cancelled run wrote no report"; exit 1; }
cp "${cancelled[0]}" "$out/cancelled-report.txt"
read_count=$(sed -n 's/^ *\([0-9]*\) records read\r$/\1/p' "${cancelled[0]}")
updated=$(sed -n 's/^ *\([0-9]*\) records updated\r$/\1/p' "${cancelled[0]}")
if [ -z "$read_count" ] || [ "$read_count" -lt 1 ] || [ "$read_count" -ge 106 ] || [ "${updated:-0}" -gt "$read_count" ]; then
  echo "the run went on after its progress window was closed:"; cat -A "${cancelled[0]}"; exit 1
fi
echo "reports as expected (the closed run stopped after $read_count of 106 records); pictures in $out"
