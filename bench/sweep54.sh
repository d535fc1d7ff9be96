#!/bin/sh
# Time per sweep of the whole 54-process job on this machine.
# Builds the program with two equilibration lengths (SHORT and LONG sweeps,
# one measurement each), starts both through scripts/mpirun54 in fresh
# directories, and takes the difference, so start-up and files cancel out.
# Prints ms per sweep, the compute bound (54 x the one-process sweep of
# BM_SweepNoMessages/2 / cores), their ratio and the projected time of the
# specified run (2,105,344 sweeps). Not run in CI.
#   sh bench/sweep54.sh [SHORT LONG]      defaults 20 420
# ARCH (default native) is passed as SU3LGT_ARCH, as scripts/run.sh does.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
short=${1:-20}
long=${2:-420}
arch=${ARCH-native}
jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # build dir, equilibration sweeps
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSU3LGT_ARCH="$arch" \
    -DNEQUI="$2" -DNMEAS=1 -DNRPT=1 -DNSW=1 -DNREQ=1 >/dev/null
  cmake --build "$1" -j"$jobs" --target tevak_2mpib >/dev/null
}

calc() { awk "BEGIN { print $1 }"; }

seconds() {  # build dir -> wall seconds of one fresh run
  dir=$(mktemp -d -p "$work")
  start=$(date +%s.%N)
  (cd "$dir" && timeout 3600 "$root/scripts/mpirun54" "$1/tevak_2mpib" >/dev/null)
  end=$(date +%s.%N)
  calc "$end - $start"
}

build build-sweep-short "$short"
build build-sweep-long "$long"
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSU3LGT_ARCH="$arch" >/dev/null
cmake --build build-bench -j"$jobs" --target gauge_bench >/dev/null

t_short=$(seconds "$root/build-sweep-short")
t_long=$(seconds "$root/build-sweep-long")
ms_sweep=$(calc "($t_long - $t_short) * 1000 / ($long - $short)")
ms_one=$(build-bench/bench/gauge_bench --benchmark_filter='BM_SweepNoMessages/2$' \
  --benchmark_min_time=1 --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_SweepNoMessages/ {print $3}')
bound=$(calc "54 * $ms_one / $jobs")
printf 'runs: %d and %d sweeps, %.2f s and %.2f s\n' "$short" "$long" "$t_short" "$t_long"
printf 'job: %.2f ms per sweep\n' "$ms_sweep"
printf 'one process, no messages: %.3f ms per sweep\n' "$ms_one"
printf 'compute bound (54 x that / %d cores): %.2f ms per sweep\n' "$jobs" "$bound"
printf 'job / bound: %.2f\n' "$(calc "$ms_sweep / $bound")"
printf 'specified run (2105344 sweeps): %.1f hours\n' "$(calc "2105344 * $ms_sweep / 3600000")"
