#!/bin/bash
# map_redraw.sh MOVES, inside a machine, on the caller's display: the map's redraws under
# pointer motion, as bench-map-redraw prints them.
set -euo pipefail
exec /usr/lib/velmora/bench/bench-map-redraw "$1"
