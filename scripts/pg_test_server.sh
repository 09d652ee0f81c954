#!/usr/bin/env bash
# A throwaway PostgreSQL server for the test run: its own data folder under /tmp, a free port on
# 127.0.0.1 only, its unix socket inside that folder, a test role with a password.
#
#   eval "$(scripts/pg_test_server.sh start)"   starts it and prints the TSN_TEST_PG* exports
#   scripts/pg_test_server.sh start PARENT   the same, with its folder inside PARENT
#   scripts/pg_test_server.sh stop "$TSN_TEST_PG_DIR"   stops it, and every server whose folder
#                                                       is inside its folder, and removes them
#
# A test that needs a server of its own (to stop it) starts it inside the run's server folder,
# so that stopping the run's server at the end also stops one a killed test left behind.
#
# Run as root, the server runs as the unprivileged `postgres` user (PostgreSQL refuses root).
set -euo pipefail

pg_bin() {
  if [[ -n ${TSN_PG_BIN:-} ]]; then
    echo "$TSN_PG_BIN"
    return
  fi
  local newest
  newest=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  if [[ -z $newest ]]; then
    echo "pg_test_server: no PostgreSQL server binaries under /usr/lib/postgresql" >&2
    exit 1
  fi
  echo "$newest"
}

# The prefix that runs a server program as the server's owner.
as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    echo "runuser -u postgres --"
  fi
}

port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start() {
  local parent=${1:-/tmp} bin owner dir password port started=""
  bin=$(pg_bin)
  owner=$(as_owner)
  dir=$(mktemp -d "$parent/tsn-pg.XXXXXX")
  touch "$dir/.tsn-pg-test-server"
  if [[ -n $owner ]]; then
    chown postgres:postgres "$dir"
  fi
  # Nothing is left behind when any step below fails.
  trap 'stop "$dir" >&2 || true' ERR

  password="tsn-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
  $owner "$bin/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; false; }
  # Only the owner may use the socket; every other client comes by TCP with a password.
  cat >"$dir/pg_hba.conf.new" <<EOF
local all postgres trust
host all all 127.0.0.1/32 scram-sha-256
EOF
  $owner cp "$dir/pg_hba.conf.new" "$dir/data/pg_hba.conf"

  for _ in 1 2 3 4 5 6 7 8; do
    port=$((20000 + RANDOM % 20000))
    port_is_free "$port" || continue
    # Settings live in the data folder, so a plain `pg_ctl start -D` brings the same server back.
    $owner sh -c "cat >> '$dir/data/postgresql.conf'" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    if $owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >&2; then
      started=yes
      break
    fi
  done
  if [[ -z $started ]]; then
    echo "pg_test_server: the server did not start; its log:" >&2
    cat "$dir/server.log" >&2 || true
    false
  fi

  $owner "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U postgres -d postgres >&2 <<EOF
CREATE ROLE tsn_test LOGIN CREATEDB CREATEROLE PASSWORD '$password';
CREATE DATABASE tsn_test OWNER tsn_test;
EOF
  trap - ERR

  local ctl="$bin/pg_ctl"
  if [[ -n $owner ]]; then
    ctl="$owner $ctl"
  fi
  local service="DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=$port;DATABASE=tsn_test"
  cat <<EOF
export TSN_TEST_PG_DIR='$dir'
export TSN_TEST_PG_HOST='127.0.0.1'
export TSN_TEST_PG_PORT='$port'
export TSN_TEST_PG_DATABASE='tsn_test'
export TSN_TEST_PG_USER='tsn_test'
export TSN_TEST_PG_PASSWORD='$password'
export TSN_TEST_PG='tsn_test|$password|$service'
export TSN_TEST_PG_CTL='$ctl'
export TSN_TEST_PG_DATA='$dir/data'
export TSN_TEST_PG_LOG='$dir/server.log'
EOF
}

stop() {
  local dir=${1:-}
  if [[ -z $dir || ! -e "$dir/.tsn-pg-test-server" ]]; then
    echo "pg_test_server: '$dir' is no test server folder" >&2
    exit 1
  fi
  local nested
  for nested in "$dir"/tsn-pg.*; do
    if [[ -e "$nested/.tsn-pg-test-server" ]]; then
      stop "$nested"
    fi
  done
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    $(as_owner) "$(pg_bin)/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >&2 || true
  fi
  rm -rf "$dir"
}

case ${1:-} in
start) start "${2:-}" ;;
stop) stop "${2:-}" ;;
*)
  echo "usage: $0 start [PARENT] | stop DIR" >&2
  exit 2
  ;;
esac
