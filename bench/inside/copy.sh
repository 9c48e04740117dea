#!/bin/bash
# copy.sh REPEATS LARGE_MIB MANY_FILES, inside a machine with one blank disk: libferry's copy
# onto a pool beside rsync -aH and cp -a, on the same source in memory, taking turns; then
# libferry alone on MANY_FILES small files, for its peak memory. Prints one line per run:
#
#   TOOL SECONDS PEAK_KIB
#
# Each copy starts on an empty pool with nothing left to write from the one before.
set -euo pipefail
repeats=$1 large_mib=$2 many=$3
copier=/usr/lib/velmora/bench/ferry-copy

zpool create -f bench c0t0d0p0 >/dev/null
zfs set mountpoint=/a bench

# Many small files, from the live system's headers, Perl and Python, and a few large ones.
mkdir /tmp/src /tmp/src/large
cp -a /usr/include /usr/share/perl /usr/lib/python3.11 /tmp/src/
for n in 1 2 3; do
    head -c "$((large_mib << 20))" /dev/urandom >"/tmp/src/large/$n"
done
ln /tmp/src/large/1 /tmp/src/large/1.link
printf 'source %s %s\n' "$(find /tmp/src | wc -l)" "$(du -sk /tmp/src | cut -f1)"

fresh() { rm -rf /a/copy; sync; mkdir /a/copy; }

measured() { # measured NAME COMMAND...: one run onto the empty /a/copy
    local name=$1
    shift
    fresh
    /usr/bin/time -f '%e %M' -o /tmp/used "$@" >/dev/null
    printf '%s %s\n' "$name" "$(cat /tmp/used)"
}

for _ in $(seq "$repeats"); do
    measured rsync rsync -aH /tmp/src/ /a/copy/
    measured cp cp -a /tmp/src/. /a/copy
    measured ferry "$copier" /tmp/src /a/copy
    diff -r --no-dereference /tmp/src /a/copy >/dev/null || echo "copy.sh: the copy differs" >&2
done
rm -rf /a/copy /tmp/src

# MANY_FILES small files in folders of a thousand, a twentieth of them with a line in them.
mkdir /tmp/many
for d in $(seq "$((many / 1000))"); do
    mkdir "/tmp/many/$d"
    (cd "/tmp/many/$d" && seq 1000 | xargs touch && for f in $(seq 50); do echo "$d $f" >"$f"; done)
done
mkdir /a/many
/usr/bin/time -f '%e %M' -o /tmp/used "$copier" /tmp/many /a/many >/dev/null
printf 'many %s %s\n' "$(find /a/many -type f | wc -l)" "$(cat /tmp/used)"
