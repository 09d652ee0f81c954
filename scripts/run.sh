#!/usr/bin/env bash
# Installs what is missing, builds Tessellon and the sample database, and starts it logged in to
# the sample (the login dialog comes pre-filled; press Enter).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSN_BUILD_TESTS=OFF >/dev/null
cmake --build build
exec build/bin/tessellon "scott|tiger|$PWD/build/sample/tessellon_sample.db"
