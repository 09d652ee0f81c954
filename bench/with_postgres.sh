#!/usr/bin/env bash
# Builds a benchmark (Release) in a build folder, starts a throwaway PostgreSQL server, runs the
# benchmark against it (TSN_TEST_PG names the server) and stops the server again.
#   bench/with_postgres.sh BUILD TARGET [ARGUMENTS...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
target=$2
shift 2

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSN_BUILD_TESTS=OFF \
  -DTSN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target "$target" >/dev/null

eval "$(scripts/pg_test_server.sh start)"
trap 'scripts/pg_test_server.sh stop "$TSN_TEST_PG_DIR"' EXIT
trap 'exit 130' INT TERM
"$build/bin/$target" "$@"
