#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Pellorin need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  unixodbc unixodbc-dev libsqliteodbc libsqlite3-dev sqlite3 libssl-dev
  libwxgtk3.2-dev xvfb xauth xdotool x11-apps
  unrtf yaz libxml2-utils libxml2-dev
  libmarc-charset-perl unicode-data
  python3
)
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
