#!/usr/bin/env bash
# Sets up a fresh machine and starts the program on the sample library
# system: installs what building and running need, builds the program,
# creates the sample database with its ODBC data source and cataloging client
# folder, registers the update component and the client library, writes a
# settings file with a sample change, and opens the main window ready to
# Perform. The windows need a desktop session (to try it without one:
# xvfb-run -a bash scripts/run-sample.sh).
#
#   bash scripts/run-sample.sh [SAMPLE_FOLDER]     (default ~/pellorin-sample)
#
# JOBS sets the number of parallel build jobs (default: all processors).
# Passwords come from QUORVAN_DB_PASSWORD and QUORVAN_OPERATOR_PASSWORD when
# set, otherwise they are generated; they are kept only in the settings file,
# scrambled and readable by its owner. Each run's report goes to
# SAMPLE_FOLDER/reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
sample=${1:-$HOME/pellorin-sample}
jobs=${JOBS:-$(nproc)}
bash scripts/install-deps.sh --run
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLORIN_TESTS=OFF -DPELLORIN_BENCH=OFF
cmake --build build-run -j"$jobs" --target pellorin pellorin_sample_setup
settings=$(build-run/apps/pellorin/pellorin_sample_setup --dir "$sample")
export ODBCSYSINI=$sample ODBCINI=$sample/odbc.ini
echo "Settings: $settings"
echo "Reports:  $sample/reports/"
exec build-run/apps/pellorin/pellorin -i "$settings"
