#!/usr/bin/env bash
# Installs what Tessellon needs to build, run and test on Debian 12, skipping what is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev odbc-postgresql
  libgtest-dev libbenchmark-dev
  fonts-liberation
)
# The Debian package is made with dpkg's tools (dpkg-shlibdeps computes its dependencies).
if [[ "${1:-}" == "--package" || "${1:-}" == "--test" ]]; then
  packages+=(dpkg-dev file)
fi
# The tests also need a PostgreSQL server to start and the SQLite ODBC driver, and the installation
# checks the desktop's validators, lintian, and a virtual screen to start the installed program on.
if [[ "${1:-}" == "--test" ]]; then
  packages+=(postgresql libsqliteodbc)
  packages+=(desktop-file-utils appstream lintian man-db xvfb xdotool x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

# The tests start PostgreSQL servers of their own (scripts/pg_test_server.sh); a cluster that the
# package has just made and started would only be left running.
if [[ " ${missing[*]} " == *" postgresql "* ]] && command -v pg_lsclusters >/dev/null; then
  pg_lsclusters -h | while read -r version cluster _ status _; do
    if [[ $status == online* ]]; then
      $sudo pg_ctlcluster "$version" "$cluster" stop || true
    fi
  done
fi
