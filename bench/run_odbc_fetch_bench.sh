#!/usr/bin/env bash
# Builds the odbc fetch benchmark (Release) in build-bench, starts a throwaway PostgreSQL server,
# runs the benchmark against it and stops the server again.
#   bench/run_odbc_fetch_bench.sh [build-dir] [rounds]
exec "$(dirname "$0")/with_postgres.sh" "${1:-build-bench}" odbc_fetch_bench "${2:-7}"
