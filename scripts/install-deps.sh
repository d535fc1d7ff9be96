#!/bin/sh
# Installs the toolchain on a Debian machine (as root).
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends \
  cmake make g++ libgtest-dev libgmock-dev libbenchmark-dev \
  libopenmpi-dev openmpi-bin python3 procps coreutils >/dev/null
