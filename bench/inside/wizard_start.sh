#!/bin/bash
# wizard_start.sh REPEATS, inside a small machine, on the caller's display: the wizard's start
# beside an empty GTK+ 2 window's, taking turns, each timed from its start until its window is
# shown and its main loop answers. The sandbox is already up, so its own start is not counted.
# Prints one line per run:
#
#   WHAT SECONDS_TO_MAPPED SECONDS_TO_IDLE PEAK_KIB
set -euo pipefail
repeats=$1
bench=/usr/lib/velmora/bench
watch_limit=60 # seconds; a start that takes longer has failed

started() { # started NAME TITLE COMMAND...: one start, measured, then ended
    local name=$1 title=$2 watcher start pid mapped idle peak
    shift 2
    "$bench/bench-window-watch" "$title" "$watch_limit" >/tmp/watched &
    watcher=$!
    until grep -q '^ready' /tmp/watched; do
        kill -0 "$watcher" || { echo "wizard_start.sh: no watch" >&2; exit 1; }
    done
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 &
    pid=$!
    wait "$watcher" || { echo "wizard_start.sh: $name showed no window" >&2; exit 1; }
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    mapped=$(awk '$1 == "mapped" { print $2 }' /tmp/watched)
    idle=$(awk '$1 == "idle" { print $2 }' /tmp/watched)
    printf '%s %s %s %s\n' "$name" "$(echo "$mapped - $start" | bc)" "$(echo "$idle - $start" | bc)" \
        "$peak"
}

for _ in $(seq "$repeats"); do
    started empty "Velmora bench" "$bench/bench-empty-window" "Velmora bench"
    started wizard "Velmora Installer" deskwizard
done
