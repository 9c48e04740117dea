#!/bin/bash
# Runs a fuzz target from its seeds: run_target.sh TARGET FOUND SEEDS [OPTION...]. What the run
# finds goes into FOUND, which starts empty, so that the seeds in the source tree stay as they are
# and every run starts from them alone; a crash's input lands beside FOUND. A longer run: the same
# with -max_total_time=600, and -fork=N to spread it over N processes.
#
# VELMORA_SANITIZER_RUNTIME names the shared sanitizer runtime, which the target needs to load
# before any other library.
set -euo pipefail
target=$1 found=$2 seeds=$3
shift 3
rm -rf "$found"
mkdir -p "$found"
cd "$found/.."
LD_PRELOAD=${VELMORA_SANITIZER_RUNTIME:?} exec "$target" "$@" "$found" "$seeds"
