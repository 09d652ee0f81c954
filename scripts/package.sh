#!/usr/bin/env bash
# Builds the Debian package build-package/tessellon_2.0.3_amd64.deb, installing what is missing
# first. Install it with: sudo apt-get install ./build-package/tessellon_2.0.3_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --package
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DTSN_BUILD_TESTS=OFF >/dev/null
cmake --build build-package
(cd build-package && cpack -G DEB)
