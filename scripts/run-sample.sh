#!/usr/bin/env bash
# Sets up a fresh machine and starts the program on the sample library
# system: installs what building and running need, builds the program, sets
# up the sample (the sample database with its ODBC data source and
# cataloging client folder, the registered update component and client
# library, a settings file with a sample change) and opens the main window
# ready to Perform. The windows need a desktop session.
#
#   bash scripts/run-sample.sh [--fresh] [--setup-only] [SAMPLE_FOLDER]
#
# SAMPLE_FOLDER is ~/pellorin-sample unless given. A folder that already
# holds a sample keeps it as the last runs left it (database, passwords,
# settings, reports), so running the script again opens the program on the
# same sample; --fresh builds the sample anew (a new database and new
# passwords). --setup-only builds and sets up without opening the window
# (no display needed) and tells how to start the program.
#
# JOBS sets the number of parallel build jobs (default: all processors).
# Passwords come from QUORVAN_DB_PASSWORD and QUORVAN_OPERATOR_PASSWORD when
# set, otherwise they are generated into SAMPLE_FOLDER/credentials.txt
# (readable by its owner only); the settings file keeps them scrambled. Each
# run's report goes to SAMPLE_FOLDER/reports/.
set -euo pipefail
usage() { echo "usage: bash scripts/run-sample.sh [--fresh] [--setup-only] [SAMPLE_FOLDER]"; }
fresh=()
setup_only=false
folder=
for argument in "$@"; do
  case $argument in
    --fresh) fresh=(--fresh) ;;
    --setup-only) setup_only=true ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) [ -z "$folder" ] || { usage >&2; exit 2; }; folder=$argument ;;
  esac
done
# The folder as the caller names it, before the script changes folders.
sample=$(realpath -m -- "${folder:-$HOME/pellorin-sample}")
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
bash scripts/install-deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=OFF
cmake --build build-run -j"$jobs" --target pellorin pellorin_sample_setup
settings=$(build-run/apps/pellorin/pellorin_sample_setup --dir "$sample" "${fresh[@]}")
program=$PWD/build-run/apps/pellorin/pellorin
if $setup_only; then
  echo "The sample is set up in $sample (reports go to $sample/reports/)."
  echo "Start the program on it from a desktop session with"
  printf '  ODBCSYSINI=%q ODBCINI=%q %q -i %q\n' "$sample" "$sample/odbc.ini" "$program" "$settings"
  printf 'or with: bash %q %q\n' "$PWD/scripts/run-sample.sh" "$sample"
  exit 0
fi
export ODBCSYSINI=$sample ODBCINI=$sample/odbc.ini
echo "Settings: $settings"
echo "Reports:  $sample/reports/"
exec "$program" -i "$settings"
