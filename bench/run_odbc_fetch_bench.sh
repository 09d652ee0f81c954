#!/usr/bin/env bash
# Builds the odbc fetch benchmark (Release) in build-bench, starts a throwaway PostgreSQL server,
# runs the benchmark against it and stops the server again.
#   bench/run_odbc_fetch_bench.sh [build-dir] [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSN_BUILD_TESTS=OFF \
  -DTSN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target odbc_fetch_bench >/dev/null

eval "$(scripts/pg_test_server.sh start)"
trap 'scripts/pg_test_server.sh stop "$TSN_TEST_PG_DIR"' EXIT
trap 'exit 130' INT TERM
"$build/bin/odbc_fetch_bench" "${2:-7}"
