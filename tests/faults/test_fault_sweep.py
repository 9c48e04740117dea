"""Each host command of a whole installation, made to fail and, separately, to die by a signal.

One recorded installation gives the commands; a run for each one makes that command alone go
wrong. Every such run must end within a bound, with the failure record (or a refused request)
and a reason in the install log, unless the command is one whose failure the installer shrugs
off by design (TOLERATED). No run may claim success where it was not tolerated, leave a pool
other than busy before the configuration of the new system (a later installation would refuse
it), or touch the other disk's partition.

The installation runs few enough commands that every one of them gets both runs; they are spread
over a few machines at a time, each running its share one after another and laying the install
disk down blank between them.
"""

import collections
import re
import subprocess

import pytest

import host_commands
from faulted_install import (add_filler, blank_install_disk, install, prepared,
                             other_partition_hash, INSTALL_DISK)

SHARDS = 4
FATES = (host_commands.FAIL, "KILL")

# Commands whose failure the installer does not count as the installation's: a row names the
# command, matches it by a pattern, gives the log line that shows the failure was seen (if the
# installer writes one) and says why the run may go on.
Tolerated = collections.namedtuple("Tolerated", "name pattern seen reason")
TOLERATED = [Tolerated(*row) for row in [
    ("listing importable pools", r"^/usr/sbin/zpool import$", None,
     "discovery lists them only to find installed systems; it then finds none"),
    ("checking for an earlier pool", r"^/usr/sbin/zpool list rpool ", None,
     "a check that answers with an error means there is no pool; one that dies refuses the disk"),
    ("asking whether a pool or volume exists", r"^/usr/sbin/(zpool|zfs) list .*>/dev/null 2>&1$",
     None, "a query that fails means it is not there yet, and it is made"),
    ("reading the pool's free space", r"zfs get -Hp -o value available rpool",
     "Couldn't obtain available space",
     "space that cannot be read counts as none: the optional swap and dump are left out"),
    ("adding the swap volume", r"^/usr/sbin/swap -a ",
     "Couldn't add ZFS volume <rpool/swap> to the swap pool",
     "a warning only: the volume stays, and the new system's vfstab names it"),
    ("making the dump device", r"^/usr/sbin/dumpadm -n -d ",
     "Couldn't set ZFS volume <rpool/dump> as dump device", "a warning only: the volume stays"),
    ("reading build versions", r"/usr/bin/pkg' -R .* info entire",
     "Warning: Unable to retrieve build version information",
     "the versions are information for the log and nothing depends on them"),
    ("unmounting a shared file system", r"^/usr/sbin/zfs unmount ", "Couldn't unmount",
     "one that is not mounted gets its mount point reset all the same"),
]]

# The lines that give the reason for each way an installation ends failed.
REASONS = {
    115: ["Couldn't check for an existing root pool rpool", "Root pool rpool exists",
          "Couldn't release ZFS root pool rpool"],
    208: ["Could not create fdisk target", "Could not create VTOC target",
          "Could not create ZFS root pool target", "Could not create ZFS volume target",
          "Could not create BE target"],
    114: ["Transfer failed with error"],
    800: ["Failed to set locale", "Couldn't configure user directory",
          "Couldn't set the user environment", "Cannot open /a/etc/vfstab",
          "Couldn't set the host and node name", "Couldn't set the boot file system",
          "The tidyhook script reported failures", "Failed to generate snapshot",
          "installboot failed", "ICT - Failed to mark", "Couldn't change mountpoint",
          "Failed to transfer install log file", "Couldn't unmount target BE"],
}
# Configuration steps go on after a failed one by design, so the pool is marked ready all the same.
READY_AFTER_FAILURE = 800
# Before that, a failed run leaves no pool or a busy one, which the next installation releases.
LEFT_BEHIND = ("", "busy")


def tolerance(command):
    return next((row for row in TOLERATED if re.search(row.pattern, command.text)), None)


def same_command(a, b):
    """Commands alike but for the password hashes, which get a new salt in each run."""
    def masked(text):
        return re.sub(r"\$y\$[^']*", "HASH", text)
    return masked(a.text) == masked(b.text)


def install_disk_is_blank(m):
    with open(m.image(INSTALL_DISK), "rb") as image:
        return image.read(512) == bytes(512)


def judged(m, command, fate):
    """What is wrong with a run in which COMMAND meets FATE: a list of lines, empty when nothing."""
    label = f"#{command.number} {command.text[:70]!r} {fate}"
    kept = other_partition_hash(m)
    try:
        outcome = install(m, {command.number: fate})
    except subprocess.TimeoutExpired:
        return [f"{label}: no end within the bound"]
    problems = []
    hit = [c for c in host_commands.recorded(m) if c.number == command.number]
    if not hit or hit[0].fate != fate or not same_command(hit[0], command):
        problems.append(f"the plan met another command: {hit[:1]}")
    row = tolerance(command)
    if outcome.succeeded:
        if row is None:
            problems.append("claimed success")
        elif row.seen and row.seen not in outcome.log:
            problems.append(f"no sign in the log that the failure was seen: {row.seen!r}")
        if outcome.state != "ready":
            problems.append(f"success with the pool {outcome.state!r}")
    else:
        code = outcome.failure_code
        if code is None:
            problems.append(f"no end record: {outcome.found} {outcome.stderr[-500:]!r}")
        elif not any(line in outcome.log for line in REASONS.get(code, [])):
            problems.append(f"code {code} without a reason in the log")
        if code != READY_AFTER_FAILURE and outcome.state not in LEFT_BEHIND:
            problems.append(f"code {code}, and the pool is {outcome.state!r}")
        if outcome.found.get("started") != 0 and not install_disk_is_blank(m):
            problems.append("refused, but the install disk was written")
    if other_partition_hash(m) != kept:
        problems.append("the other disk's partition changed")
    return [f"{label}: {problem}" for problem in problems]


@pytest.mark.parametrize("fate", FATES)
@pytest.mark.parametrize("shard", range(SHARDS))
def test_a_failing_command_ends_the_run_failed_or_is_tolerated(machine, reference, shard, fate):
    m = prepared(machine)
    problems = []
    for command in reference[shard::SHARDS]:
        blank_install_disk(m)
        problems += judged(m, command, fate)
    assert not problems, "\n".join(problems)


# The pool of this disk holds some 450 MiB: the instantiation takes it, leaving swap and dump out
# for want of room, and the copy of a 600 MiB payload runs out of space.
def test_a_pool_that_fills_during_the_copy_ends_the_run_failed(machine):
    m = prepared(machine, install_disk_size="512M")
    add_filler(m, 600)
    outcome = install(m)
    assert outcome.found["started"] == 0, outcome.found
    assert any(milestone == 7 for milestone, _ in outcome.found["records"]), outcome.found
    assert outcome.last == [-1, 114], outcome.found
    assert "Transfer failed with error 4\n" in outcome.log
    assert outcome.state == "busy"
