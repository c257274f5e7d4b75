#!/usr/bin/env bash
# Installs the Debian packages Pellorin needs, and every command the
# documents tell a user to type. It runs apt-get as root: through sudo when
# the user is not root.
#
#   bash scripts/install-deps.sh            everything: building, running, the picture, the tests, benchmarks
#                                           (valgrind for their scripts) and fuzz targets
#   bash scripts/install-deps.sh --run      only what building and running the program needs, with the ODBC
#                                           tools of setting it up (odbcinst, isql)
#   bash scripts/install-deps.sh --picture  what building and running need, and what making the picture of the
#                                           main window needs (scripts/screenshot-main-window.sh)
set -euo pipefail
run_packages=(
  build-essential cmake ninja-build pkg-config
  unixodbc odbcinst unixodbc-dev libsqlite3-dev libssl-dev
  libwxgtk3.2-dev
)
picture_packages=(
  xvfb xauth xdotool x11-apps x11-utils openbox wmctrl netpbm python3
)
test_packages=(
  git googletest libgtest-dev libgmock-dev libbenchmark-dev valgrind
  clang libclang-rt-14-dev
  libsqliteodbc sqlite3
  libx11-dev
  unrtf yaz libxml2-utils libxml2-dev
  libmarc-charset-perl unicode-data
)
case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  --picture) packages=("${run_packages[@]}" "${picture_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${picture_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/install-deps.sh [--run | --picture]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
