#!/usr/bin/env bash
# Builds the run engine benchmark (Release) in build-bench, starts a throwaway PostgreSQL server
# for its Stop rounds, runs it and stops the server again.
#   bench/run_engine_bench.sh [BUILD] [ROWS] [ROUNDS]
exec "$(dirname "$0")/with_postgres.sh" "${1:-build-bench}" run_engine_bench "${2:-1000000}" \
  "${3:-5}"
