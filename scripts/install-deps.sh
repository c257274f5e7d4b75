#!/usr/bin/env bash
# Installs the Debian packages Pellorin needs.
#
#   bash scripts/install-deps.sh          everything: building, running, the tests, benchmarks and fuzz targets
#   bash scripts/install-deps.sh --run    only what building and running the program needs
set -euo pipefail
run_packages=(
  build-essential cmake ninja-build pkg-config
  unixodbc unixodbc-dev libsqlite3-dev libssl-dev
  libwxgtk3.2-dev
)
test_packages=(
  git googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsqliteodbc sqlite3
  xvfb xauth libx11-dev xdotool x11-apps x11-utils openbox wmctrl
  unrtf yaz libxml2-utils libxml2-dev
  libmarc-charset-perl unicode-data
  python3
)
case "${1:-}" in
  --run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/install-deps.sh [--run]" >&2; exit 2 ;;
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
