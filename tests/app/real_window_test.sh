#!/usr/bin/env bash
# The program in a real window: under a virtual X display, with the sample
# library system set up in a folder of its own, take a picture of the main
# window, tick "Production run" and click Perform as a user would, and check
# the report the run wrote.
#
#   real_window_test.sh BUILD_FOLDER OUTPUT_FOLDER
# Exits 77 (skipped) when the X tools are missing.
set -euo pipefail
build=$1
out=$2
for tool in xvfb-run xdotool xwd; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
"$build/apps/pellorin/pellorin_sample_setup" --dir "$work/sample" > /dev/null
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

cat > "$work/session.sh" <<'SESSION'
set -euo pipefail
build=$1 work=$2 out=$3
"$build/apps/pellorin/pellorin" -i "$work/sample/Pellorin.INI" > "$work/program.log" 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "Program to change text in a subfield" | head -1)
sleep 1
xwd -silent -id "$win" > "$out/main-window.xwd"
# The command bar runs along the top: Exit, Perform, Options; the production
# box stands below it.
xdotool mousemove --window "$win" 18 56 click 1
sleep 0.5
xdotool mousemove --window "$win" 100 22 click 1
for _ in $(seq 1 120); do kill -0 "$pid" 2> /dev/null || break; sleep 0.5; done
if kill -0 "$pid" 2> /dev/null; then echo "the program did not end after its run"; kill "$pid"; exit 1; fi
wait "$pid" || { echo "the program failed:"; tail -40 "$work/program.log"; exit 1; }
SESSION
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" "$build" "$work" "$out"

[ -s "$out/main-window.xwd" ] || { echo "no picture of the main window"; exit 1; }
reports=("$work"/sample/reports/Pellorin.*.Report.txt)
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
  '       6 records read' \
  '       6 records actually examined' \
  '       1 records updated' \
  '')
actual=$(tail -n +7 "${reports[0]}")
if [ "$actual" != "$expected" ]; then
  echo "unexpected report:"; cat -A "${reports[0]}"; exit 1
fi
grep -q $'^\\* Run started: [0-9-]* [0-9:]*\r$' "${reports[0]}" || { echo "no start time"; exit 1; }
echo "report as expected; picture in $out/main-window.xwd"
