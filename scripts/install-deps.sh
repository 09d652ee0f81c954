#!/usr/bin/env bash
# Installs what Tessellon needs to build, run and test on Debian 12, skipping what is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev odbc-postgresql
  libgtest-dev libbenchmark-dev
  fonts-liberation
)
# The tests also need a PostgreSQL server to start and the SQLite ODBC driver.
if [[ "${1:-}" == "--test" ]]; then
  packages+=(postgresql libsqliteodbc)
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
