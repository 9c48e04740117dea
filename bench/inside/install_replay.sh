#!/bin/bash
# install_replay.sh, in a fresh sandbox on the disk that an installation left: its pool is
# destroyed, then the host command lines recorded during the installation, in /machine/replay
# separated by NUL, are each run in their turn by dash as the installer's shell ran them. Prints:
#
#   replay SECONDS COMMANDS FAILED
set -euo pipefail
mapfile -d '' -t lines </machine/replay
zpool import -f rpool && zpool destroy -f rpool
failed=0
start=$EPOCHREALTIME
for line in "${lines[@]}"; do
    /usr/bin/dash -c "$line" </dev/null >/dev/null 2>&1 || {
        failed=$((failed + 1))
        echo "failed: ${line%% *}" >&2
    }
done
end=$EPOCHREALTIME
printf 'replay %s %s %s\n' "$(echo "$end - $start" | bc)" "${#lines[@]}" "$failed"
