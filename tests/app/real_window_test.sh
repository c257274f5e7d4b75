#!/usr/bin/env bash
# The program in real windows: under a virtual X display of 1366x768 with a
# window manager, and the sample library system set up in a folder of its own.
# Steps 1 to 6 start the program on a symbolic link to the sample's settings
# file, as a site keeps its configuration elsewhere: every save replaces the
# file the link names, owner-only, and the link stays.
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
#  6. A read-only password mistyped in the options window is tried at OK:
#     the database's refusal shows, then the question whether to try again;
#     its Yes keeps the window open with nothing saved, and the password
#     typed right is taken.
#  7. A settings file in a folder that does not exist is named in a message
#     before any other window shows; once it is answered the program ends
#     with status 1, the same words on its standard error.
#  8. A first start, with no settings file in the configuration folder yet
#     (the component registrations are there, as after installing), and
#     9. one on a new file that -i names in a folder that exists: the message
#     that names the new file is answered by Return, the main window opens on
#     the defaults and stays, and OK in the options window, with the sample's
#     connection typed in, makes the file; the program ends by Exit with 0.
# Every message box of the program is titled "Change text program".
# Every step waits for the state it needs (the window manager running, a
# window shown and drawn, closed, given the keyboard, a run's progress), up to
# limits long enough for a machine busy on every core, and fails naming the
# state that did not come. All files of the test (pictures, logs, the
# display's authority) lie in a folder of its own, removed unless the test
# failed.
#
#   real_window_test.sh BUILD_FOLDER
# Exits 77 (skipped) when the X tools or the window manager are missing.
set -euo pipefail
build=$1
tests=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xauth mcookie xdotool xwd xwininfo xprop openbox wmctrl python3; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
# Said first, so that a run stopped from outside (a time limit) has named it.
echo "the test's files are in $work; removed when it passes"
finish() {
  local status=$?
  if [ "$status" -eq 0 ]; then rm -rf "$work"; else echo "the test's files are kept in $work"; fi
}
trap finish EXIT
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data TMPDIR=$work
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

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
build=$1 work=$2 tests=$3
settings=$work/sample/Pellorin.INI
link=$work/conf/Pellorin.INI
mkdir "$work/conf"
ln -s ../sample/Pellorin.INI "$link"
pid='' holder='' wm=''
source "$tests/window_steps.sh"
# Ends what the session started, however it ends: the program (stopped or
# not), the holder of the database and the window manager.
end_session() {
  end_program
  exec 3>&-
  [ -z "$holder" ] || wait "$holder" 2> /dev/null || true
  end_window_manager
}
trap end_session EXIT
start_window_manager "$work/openbox.log"

# The first visible message box of the title: a window of the name that the
# window manager is told is a dialog, and not one of the program's forms.
visible_message() {
  local id
  for id in $(xdotool search --onlyvisible --name "$1" 2> /dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2> /dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && found=$id && return 0
  done
  return 1
}
find_message() {
  wait_for 60 "no message titled \"$1\" showed" visible_message "$1"
  echo "$found"
}
# No window of the name is on the window manager's list.
named_window_gone() {
  local windows
  windows=$(wmctrl -l) && ! grep -q "$1" <<< "$windows"
}
window_gone() { ! listed "$1"; }
program_ended() { ! kill -0 "$pid" 2> /dev/null; }
active() { [ "$(xdotool getactivewindow 2> /dev/null)" = "$1" ]; }
desktop_count() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed 's/.* = //'; }
desktops_are() { [ "$(desktop_count)" = "$1" ]; }
# Returns once the window manager has handled every event the X server gave
# it so far: a click on a window, which it holds back until it has focused
# and raised the window, or a close it passes on to the program. It handles
# its events in turn, so it answers a change of the number of desktops made
# now only after those.
window_manager_caught_up() {
  local count
  count=$(($(desktop_count) == 1 ? 2 : 1))
  wmctrl -n "$count"
  wait_for 60 "the window manager did not answer" desktops_are "$count"
}

start() {
  "$build/apps/pellorin/pellorin" -i "$link" > "$work/program.log" 2>&1 &
  pid=$!
  win=$(find_window "Program to change text in a subfield")
  wait_for 60 "the main window was not drawn" ready "$win"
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
  wait_for 60 "the database could not be held" grep -q held "$work/hold.out"
}
release_database() {
  echo >&3
  exec 3>&-
  wait "$holder"
  holder=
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
# over what the box holds. The keys go straight to the window that has the
# keyboard, so they are typed once the click has reached the program.
type_into() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  window_manager_caught_up
  wait_for 60 "the main window did not get the keyboard" active "$1"
  xdotool key ctrl+a
  xdotool type --delay 50 "$4"
}
# The value of a key of the settings file, or of the file given.
setting() { sed -n "s/^$1=//p" "${2:-$settings}" | tr -d '\r'; }
# Waits for the program to end, up to the seconds given, and sets status to
# its exit status.
program_status() {
  wait_for "$1" "the program did not end $2" program_ended
  status=0
  wait "$pid" || status=$?
  pid=
}
ended() {
  program_status "$@"
  [ "$status" -eq 0 ] || fail "the program failed"
}

# 1. The windows fit; the options window's close is its Cancel.
start
fits "$win" "main window"
xwd -silent -root > "$work/main-window.xwd"
# The command bar runs along the top: Exit, Perform, Options; the production
# box stands below it.
xdotool mousemove --window "$win" 225 22 click 1
options=$(find_window "Change text program - Options")
wait_for 60 "the options window was not drawn" ready "$options"
fits "$options" "options window"
xwd -silent -root > "$work/options-window.xwd"
wmctrl -i -c "$options"
wait_for 60 "the options window did not close" named_window_gone "Change text program - Options"
wait_for 60 "closing the options window hid the main window" ready "$win"
kill -0 "$pid" 2> /dev/null || fail "closing the options window ended the program"

# 2. The sample's production run.
xdotool mousemove --window "$win" 18 56 click 1
xdotool mousemove --window "$win" 100 22 click 1
ended 120 "after its run"
mkdir -p "$work/first"
mv "$work"/sample/reports/Pellorin.*.Report.txt "$work/first/"

# 3. Every record is to change, and the debug file tells when the run signs
# on for its first update; the progress window is closed by its title bar
# while the run waits there.
sed -i -e 's/^TagToFind=.*/TagToFind=245/' -e 's/^TextToFind=.*/TextToFind=*/' \
       -e 's/^ReplacementText=.*/ReplacementText=*/' -e '/^\[Definition\]/a Debug=T' "$settings"
# The sign-on waits for the database as long as the test holds it, however
# slowly the machine goes.
sed -i '/^\[Database\]/a BusyTimeout=600000' "$work/sample/Quorvan.INI"
hold_database
start
xdotool mousemove --window "$win" 18 56 click 1
xdotool mousemove --window "$win" 100 22 click 1
progress=$(find_window "^Change text program$")
wait_for 120 "the run did not sign on" grep -qs "Attempting to sign on" "$work/sample/reports/Pellorin.debug.txt"
kill -STOP "$pid"
wmctrl -i -c "$progress"
# The window manager passes the close on to the stopped program; then the
# database and the program go on.
window_manager_caught_up
release_database
kill -CONT "$pid"
ended 60 "after its progress window was closed"
mkdir -p "$work/cancelled"
mv "$work"/sample/reports/Pellorin.*.Report.txt "$work/cancelled/"

# 4. A run that stops on an error ends the program with status 1.
sed -i "s|^FileName=.*|FileName=$work/no-such-input.txt|" "$settings"
start
xdotool mousemove --window "$win" 100 22 click 1
box=$(find_message "^Change text program$")
wmctrl -i -c "$box"
program_status 60 "after a run that stopped"
[ "$status" -eq 1 ] || fail "a run that stopped on an error ended the program with status $status"
grep -q "The run stopped because the input file could not be used" "$work"/sample/reports/Pellorin.*.Report.txt ||
  fail "the report of the run that stopped does not say why"
sed -i "s|^FileName=.*|FileName=$work/sample/records.txt|" "$settings"

# 5. The options window: the box of all owning libraries unticked, the
# second library of the list ("Law Library", id 2) picked, OK; then Exit.
start
xdotool mousemove --window "$win" 225 22 click 1
options=$(find_window "Change text program - Options")
wait_for 60 "the options window was not drawn" ready "$options"
xdotool mousemove --window "$options" 18 501 click 1
xdotool mousemove --window "$options" 60 400 click 1
xdotool mousemove --window "$options" 486 333 click 1
wait_for 60 "OK did not close the options window" named_window_gone "Change text program - Options"
[ "$(setting OwningLibraryString)" = 2 ] && [ "$(setting BooleansDefaultTrue)" = FTTTTTTTTT ] ||
  fail "the settings do not hold the library picked: $(grep -E 'OwningLibraryString|BooleansDefaultTrue' "$settings")"
wait_for 60 "the main window did not show again after OK" ready "$win"
xdotool mousemove --window "$win" 48 22 click 1
ended 60 "after Exit"

# The main window: 852 and h enable the box, which is ticked; 650 greys it,
# and a click then leaves it ticked; 852 again, and Perform saves it ticked.
start
type_into "$win" 215 290 852
type_into "$win" 215 402 h
xdotool mousemove --window "$win" 18 432 click 1
type_into "$win" 215 290 650
xwd -silent -root > "$work/main-window-650.xwd"
xdotool mousemove --window "$win" 18 432 click 1
type_into "$win" 215 290 852
xdotool mousemove --window "$win" 100 22 click 1
ended 120 "after the run of tag 852"
[ "$(setting TagToFind)" = 852 ] && [ "$(setting SfcToFind)" = h ] && [ "$(setting NoCallNumber)" = TRUE ] ||
  fail "the box was not enabled for 852 \$h, or not greyed for 650: $(grep -E 'TagToFind|SfcToFind|NoCallNumber' "$settings")"

# 6. A mistyped read-only password: the refusal (a box without a title of
# its own) is answered, then Yes to the question; the options window stays
# and the file is as it was. Typed right, the password is taken at OK.
saved=$(cksum < "$settings")
start
xdotool mousemove --window "$win" 225 22 click 1
options=$(find_window "Change text program - Options")
wait_for 60 "the options window was not drawn" ready "$options"
type_into "$options" 215 210 mistyped
xdotool mousemove --window "$options" 486 333 click 1
refusal=$(find_message "^Change text program$")
wait_for 60 "the refusal was not drawn" ready "$refusal"
wmctrl -i -c "$refusal"
wait_for 60 "the refusal did not close" window_gone "$refusal"
question=$(find_message "^Change text program$")
wait_for 60 "the question was not drawn" ready "$question"
wait_for 60 "the question did not get the keyboard" active "$question"
xdotool key Return
wait_for 60 "the question did not close" named_window_gone " Change text program$"
listed "$options" || fail "Yes to the question closed the options window"
[ "$(cksum < "$settings")" = "$saved" ] || fail "the refused password was saved"
type_into "$options" 215 210 "$(sed -n 's/^login QUORVANRO //p' "$work/sample/credentials.txt")"
xdotool mousemove --window "$options" 486 333 click 1
wait_for 60 "OK did not close the options window" named_window_gone "Change text program - Options"
wait_for 60 "the main window did not show again after OK" ready "$win"
xdotool mousemove --window "$win" 48 22 click 1
ended 60 "after Exit"
[ -L "$link" ] && [ "$(readlink "$link")" = ../sample/Pellorin.INI ] || fail "saving the settings replaced the link"
[ "$(stat -c %a "$settings")" = 600 ] || fail "the settings file the link names is not the owner's only"
[ "$(find "$work/conf" "$work/sample" -maxdepth 1 -name 'Pellorin.INI*' | wc -l)" = 2 ] ||
  fail "saving the settings left files: $(ls "$work/conf" "$work/sample")"

# 7. A settings file in a folder that does not exist.
missing=$work/no-such-folder/Pellorin.INI
"$build/apps/pellorin/pellorin" -i "$missing" > "$work/program.log" 2>&1 &
pid=$!
box=$(find_message "^Change text program$")
wait_for 60 "the message about the settings file was not drawn" ready "$box"
! visible_window "Program to change text in a subfield" || fail "the main window showed with a settings file that cannot be used"
wmctrl -i -c "$box"
program_status 60 "after its settings file was named"
[ "$status" -eq 1 ] || fail "a settings file that cannot be used ended the program with status $status"
grep -qxF "pellorin: The settings file '$missing' cannot be used: its folder '$work/no-such-folder' does not exist." \
  "$work/program.log" || fail "standard error does not name the settings file"

# 8. and 9. A first start on a settings file that does not exist yet, the
# program started with the arguments given.
first_start() {
  local file=$1
  shift
  "$build/apps/pellorin/pellorin" "$@" > "$work/program.log" 2>&1 &
  pid=$!
  box=$(find_message "^Change text program$")
  wait_for 60 "the message about the new settings file was not drawn" ready "$box"
  wait_for 60 "the message about the new settings file did not get the keyboard" active "$box"
  xdotool key Return
  win=$(find_window "Program to change text in a subfield")
  wait_for 60 "the main window was not drawn after the message" ready "$win"
  ! program_ended || fail "the program ended after the message about the new settings file"
  grep -qxF "pellorin: The settings file '$file' does not exist yet: it is a new settings file, made when the settings are first saved (OK in Options, or Perform)." \
    "$work/program.log" || fail "standard error does not name the new settings file"
  [ ! -e "$file" ] || fail "the settings file was made before the settings were saved"
  xdotool mousemove --window "$win" 225 22 click 1
  options=$(find_window "Change text program - Options")
  wait_for 60 "the options window was not drawn" ready "$options"
  type_into "$options" 215 42 QuorvanSample
  type_into "$options" 215 98 QUORVAN.
  type_into "$options" 215 154 QUORVANRO
  type_into "$options" 215 210 "$(sed -n 's/^login QUORVANRO //p' "$work/sample/credentials.txt")"
  type_into "$options" 215 266 catalog1
  type_into "$options" 215 322 "$(sed -n 's/^operators .* //p' "$work/sample/credentials.txt")"
  type_into "$options" 650 105 "$work/sample"
  # The first OK with a new connection fills the lists, saves and says so;
  # the next one saves the cataloging location chosen and closes the window.
  xdotool mousemove --window "$options" 486 333 click 1
  saved=$(find_message "^Change text program$")
  [ "$(setting DSN "$file")" = QuorvanSample ] && [ "$(setting UID "$file" | head -1)" = QUORVANRO ] ||
    fail "OK in the options window did not make the settings file: $(cat "$file" 2>&1)"
  wait_for 60 "the message after OK was not drawn" ready "$saved"
  wait_for 60 "the message after OK did not get the keyboard" active "$saved"
  xdotool key Return
  wait_for 60 "the message after OK did not close" window_gone "$saved"
  xdotool mousemove --window "$options" 486 333 click 1
  wait_for 60 "OK did not close the options window" named_window_gone "Change text program - Options"
  [ "$(setting Happening "$file")" = 1 ] || fail "the second OK did not save the cataloging location"
  wait_for 60 "the main window did not show again after OK" ready "$win"
  xdotool mousemove --window "$win" 48 22 click 1
  ended 60 "after Exit"
}
[ ! -e "$XDG_CONFIG_HOME/pellorin/Pellorin.INI" ] || fail "the configuration folder holds a settings file already"
first_start "$XDG_CONFIG_HOME/pellorin/Pellorin.INI"
mkdir "$work/new"
first_start "$work/new/Pellorin.INI" -i "$work/new/Pellorin.INI"
SESSION
"$tests/virtual_display.sh" 1366x768 bash "$work/session.sh" "$build" "$work" "$tests"

for picture in main-window options-window; do
  [ -s "$work/$picture.xwd" ] || { echo "no picture of the $picture"; exit 1; }
done
reports=("$work"/first/Pellorin.*.Report.txt)
[ -f "${reports[0]}" ] || { echo "no report was written"; cat "$work/program.log"; exit 1; }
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
read_count=$(sed -n 's/^ *\([0-9]*\) records read\r$/\1/p' "${cancelled[0]}")
updated=$(sed -n 's/^ *\([0-9]*\) records updated\r$/\1/p' "${cancelled[0]}")
if [ -z "$read_count" ] || [ "$read_count" -lt 1 ] || [ "$read_count" -ge 106 ] || [ "${updated:-0}" -gt "$read_count" ]; then
  echo "the run went on after its progress window was closed:"; cat -A "${cancelled[0]}"; exit 1
fi
echo "reports as expected (the closed run stopped after $read_count of 106 records)"
