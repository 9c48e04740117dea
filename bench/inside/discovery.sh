#!/bin/bash
# discovery.sh REPEATS, inside a machine with partitioned disks: the disk discovery that the
# installer starts with (disks, partitions and slices, as scoutcheck reports them) beside one
# sfdisk --dump of each disk, taking turns. Prints one line per run:
#
#   WHAT SECONDS PEAK_KIB DISKS
set -euo pipefail
repeats=$1
mapfile -t disks < <(cd /dev/rdsk && ls -- *p0)

sfdisk_each() {
    for disk in "${disks[@]}"; do
        sfdisk --dump "/dev/rdsk/$disk" >/dev/null
    done
}

timed() { # timed NAME COMMAND...: wall-clock seconds by the shell's own clock
    local name=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o /tmp/peak "$@" >/dev/null
    end=$EPOCHREALTIME
    printf '%s %s %s %s\n' "$name" "$(echo "$end - $start" | bc)" "$(cat /tmp/peak)" "${#disks[@]}"
}

timed warm scoutcheck -d -p all -s all
for _ in $(seq "$repeats"); do
    timed discovery scoutcheck -d -p all -s all
    timed sfdisk bash -c "$(declare -p disks; declare -f sfdisk_each); sfdisk_each"
done
