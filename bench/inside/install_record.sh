#!/bin/bash
# install_record.sh CLIENT CHOICES, inside a machine whose /bin/sh records the installer's host
# commands: one whole installation through libmaestral, of a small payload, with the commands
# recorded in /machine/commands; then the same payload copied by libferry alone onto a new file
# system of the installed pool, for the copy's own share. Prints:
#
#   install SECONDS STATUS     STATUS "ok" when the installation reported its end at 100 percent
#   copy SECONDS
set -euo pipefail
client=$1 choices=$2
mkdir -p /payload/root && cp -a /etc /payload/
start=$EPOCHREALTIME
HOST_COMMANDS=/machine/commands /usr/bin/python3 "$client" "$choices" >/tmp/result
end=$EPOCHREALTIME
status=failed
grep -q '^RESULT .*\[8, 100\]\]' /tmp/result && status=ok
printf 'install %s %s\n' "$(echo "$end - $start" | bc)" "$status"

zfs create -o mountpoint=/b rpool/copied
start=$EPOCHREALTIME
/usr/lib/velmora/bench/ferry-copy /payload /b >/dev/null
end=$EPOCHREALTIME
printf 'copy %s\n' "$(echo "$end - $start" | bc)"
