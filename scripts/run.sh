#!/bin/sh
# Installs, builds the production program and runs it as 54 processes in the
# working directory ./run (created if missing). Starting it again in the same
# directory continues the run after its last finished repetition. The program
# is built for this machine's instruction set (same results, faster).
set -eu
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSU3LGT_ARCH=native >/dev/null
cmake --build build -j"$(nproc)" --target tevak_2mpib
mkdir -p run
cd run
exec ../scripts/mpirun54 ../build/tevak_2mpib
