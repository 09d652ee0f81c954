#!/usr/bin/env bash
# Builds the run engine benchmark (Release) in build-bench, starts a throwaway PostgreSQL server
# for its Stop rounds, runs it and stops the server again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSN_BUILD_TESTS=OFF \
  -DTSN_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target run_engine_bench >/dev/null

eval "$(scripts/pg_test_server.sh start)"
trap 'scripts/pg_test_server.sh stop "$TSN_TEST_PG_DIR"' EXIT
trap 'exit 130' INT TERM
"$build/bin/run_engine_bench" "${2:-1000000}" "${3:-5}"
