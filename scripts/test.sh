#!/bin/sh
# Installs, builds and runs every test. The production build (specified run
# lengths) runs the one-process tests; a second build with short runs runs
# all tests, among them the 54-process ones and whole runs of the program.
# The first is portable, the second built for this machine, so the vector
# kernels are checked at both widths.
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-short -DCMAKE_BUILD_TYPE=Release -DSU3LGT_ARCH=native \
  -DNEQUI=4 -DNMEAS=3 -DNRPT=3 -DNSW=1 -DNREQ=1 >/dev/null
cmake --build build-short -j"$jobs"
(cd build && ctest --output-on-failure -L unit)
(cd build-short && ctest --output-on-failure)
