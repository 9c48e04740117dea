"""An installer killed with SIGKILL at each stage, and a second installation on the same live
system, in the same sandbox run: it finds what the first left (a busy pool, swap and dump on its
volumes, file systems mounted on /a), releases it and succeeds. The first is stopped as it is
about to run a chosen command, so that the moment is the same in every run; during the copy,
which runs no command, it is killed once the copy has reached the target.

One killed after the pool was marked ready has made its installation, which the second keeps.
And the second's release of what the first left is itself made to fail, one step at a time: it
refuses the disk, never installing over a pool still in use, or goes on where the step does not
matter."""

import json
import re
import subprocess

import pytest

import host_commands
from faulted_install import (INSIDE, INSTALL_DISK, RUN_BOUND, SUCCESS, add_filler, machine_in,
                             prepared, values)
from installation import PAYLOAD, client_command
from velmora_sandbox import result_lines

KILLED = 128 + 9
SECOND = "second"
DURING_THE_COPY = None
# A file large enough that the copy takes a few seconds, so that the kill lands inside it.
FILLER_MIB = 200
COPY_WAIT = "i=0; until [ -e /a/filler ] || [ $i -ge 1200 ]; do sleep 0.05; i=$((i + 1)); done\n"

# Where the first installation is stopped: before the command that matches the pattern, and
# whether it has made the pool by then.
STAGES = [
    ("before the disk is written", r"^/usr/sbin/fdisk ", False),
    ("with the pool just made", r"^/usr/bin/mkdir -p /'rpool'/'boot/grub'", True),
    ("with swap on the pool and no dump yet", r"^/usr/sbin/zfs list 'rpool'/'dump'", True),
    ("with swap and dump on the pool", r"^/usr/sbin/zpool list 'rpool' 2>&1", True),
    ("with the boot environment half mounted", r"^/usr/sbin/zfs mount 'rpool/export/home' ", True),
    ("during the copy", DURING_THE_COPY, True),
    ("before the finish script", r"^/sbin/tidyhook ", True),
    ("before the boot loader", r"^/usr/sbin/bootadm install-bootloader ", True),
]
# Once the pool is marked ready the installation counts as made, and a later one keeps it.
AFTER_THE_READY_MARK = r"^'/usr/bin/pkg' -R '/' "

READ_BACK = """\
echo "state=$(/usr/sbin/zfs get -H -o value fennrow:install rpool)"
/usr/sbin/zpool status rpool | awk '$1 ~ /^c[0-9]/ { print "device=" $1 }'
/usr/sbin/zpool get bootfs rpool | awk 'NR == 2 { print "bootfs=" $3 }'
/usr/sbin/zfs list -H -t snapshot -o name | sed 's/^/snapshot=/'
/usr/sbin/swap -l | awk 'NR > 1 { print "swap=" $1 }'
/usr/sbin/dumpadm | awk '/Dump device/ { print "dump=" $3 }'
awk '$2 ~ /^\\/a(\\/|$)/ { print "mounted=" $2 }' /proc/mounts
"""


def first_matching(commands, pattern):
    return next(c.number for c in commands if re.search(pattern, c.text))


def interrupted_then_again(m, commands, pattern, second_fates=None):
    """Runs the first installation until it is killed, then the second to its end, recorded
    under SECOND with its own plan when one is given; gives the second's result and what the
    sandbox shows afterwards."""
    fates = {} if pattern is DURING_THE_COPY else {first_matching(commands, pattern):
                                                   host_commands.STOP}
    host_commands.plan(m, fates)
    first = f"LS_DBG_LVL=4 {host_commands.armed()}{client_command(INSIDE)} &\nfirst=$!\n"
    if pattern is DURING_THE_COPY:
        first += COPY_WAIT + "kill -KILL $first\n"
    second = ""
    if second_fates is not None:
        host_commands.plan(m, second_fates, SECOND)
        second = host_commands.armed(SECOND)
    script = (f"{PAYLOAD}\n{first}wait $first\necho \"first=$?\"\n"
              f"LS_DBG_LVL=4 {second}{client_command(INSIDE)}\n{READ_BACK}")
    result = m.run(["/bin/sh", "-c", script], timeout=2 * RUN_BOUND)
    found = result_lines(result.stdout)
    assert len(found) == 1, (result.stdout, result.stderr)
    return found[0], result.stdout


def partitions(image):
    dump = subprocess.run(["sfdisk", "--json", str(image)], capture_output=True, text=True,
                          check=True)
    return [(p["type"], p.get("bootable", False))
            for p in json.loads(dump.stdout)["partitiontable"]["partitions"]]


@pytest.mark.parametrize("pattern, pool_left", [stage[1:] for stage in STAGES],
                         ids=[stage[0] for stage in STAGES])
def test_a_second_installation_after_a_killed_one_succeeds(machine, reference, pattern,
                                                           pool_left):
    m = prepared(machine)
    if pattern is DURING_THE_COPY:
        add_filler(m, FILLER_MIB)
    second, shown = interrupted_then_again(m, reference, pattern)
    log = (m.folder / "install_log").read_text()
    assert values(shown, "first") == [str(KILLED)]
    assert second["started"] == 0 and second["records"][-1] == SUCCESS, (second, log[-3000:])
    assert ("it will be released" in log) == pool_left
    assert values(shown, "state") == ["ready"]
    assert values(shown, "device") == [f"{INSTALL_DISK}s0"]
    assert values(shown, "bootfs") == ["rpool/ROOT/velmora"]
    assert "rpool/ROOT/velmora@install" in values(shown, "snapshot")
    assert values(shown, "swap") == ["/dev/zvol/dsk/rpool/swap"]
    assert values(shown, "dump") == ["/dev/zvol/dsk/rpool/dump"]
    assert values(shown, "mounted") == []
    assert partitions(m.image(INSTALL_DISK)) == [("bf", True)]


def test_an_installation_killed_after_the_ready_mark_is_kept(machine, reference):
    m = prepared(machine)
    second, shown = interrupted_then_again(m, reference, AFTER_THE_READY_MARK)
    assert values(shown, "first") == [str(KILLED)]
    assert (second["started"], second["code"]) == (-1, 115), second
    assert "Root pool rpool exists, we can't proceed" in (m.folder / "install_log").read_text()
    assert values(shown, "state") == ["ready"]
    assert "rpool/ROOT/velmora@install" in values(shown, "snapshot")


# The second installation releases what the first left when it was stopped before the finish
# script: a busy pool with swap and dump on its volumes and the boot environment on /a. Each step
# of that release is made to fail; a row gives the step's command and which of its occurrences,
# and whether the disk is then refused (with the line that says why) or the release goes on.
STOPPED_AT = r"^/sbin/tidyhook "
REFUSED, RELEASED = "refused", "released"
RELEASE_STEPS = [
    ("reading the pool's install state", r"^/usr/sbin/zfs get -H -o value 'fennrow:install'", 0,
     REFUSED, "Couldn't obtain dataset property"),
    # A check that fails reads as "dump is elsewhere": swap goes, the pool stays in use by dump.
    ("the first dump check", r"^/usr/sbin/dumpadm \| grep ", 0, REFUSED,
     "Couldn't release ZFS root pool rpool"),
    ("moving dump off the pool", r"^/usr/sbin/dumpadm -d swap", 0, REFUSED,
     "Dump ZFS volume can't be released"),
    # Dump has moved by then, and the check that fails says so too.
    ("the second dump check", r"^/usr/sbin/dumpadm \| grep ", 1, RELEASED,
     "ZFS pool rpool was successfully released"),
    ("destroying the pool", r"^/usr/sbin/zpool destroy ", 0, REFUSED,
     "Couldn't release ZFS root pool rpool"),
    # Its result is not looked at: the new boot environment is mounted over /a all the same.
    ("emptying /a", r"^/usr/bin/rm -fr /a/", 0, RELEASED, "Cleaning up target mount point /a"),
]


@pytest.fixture(scope="module")
def release_commands(tmp_path_factory, reference):
    """The commands of a second installation after one stopped before its finish script."""
    m = prepared(machine_in(tmp_path_factory.mktemp("release")))
    second, _ = interrupted_then_again(m, reference, STOPPED_AT, {})
    assert second["records"][-1] == SUCCESS, second
    return host_commands.recorded(m, SECOND)


@pytest.mark.parametrize("pattern, occurrence, ending, line",
                         [step[1:] for step in RELEASE_STEPS],
                         ids=[step[0] for step in RELEASE_STEPS])
@pytest.mark.parametrize("fate", [host_commands.FAIL, "KILL"])
def test_a_failing_release_step_refuses_the_disk_or_is_passed(machine, reference, release_commands,
                                                             pattern, occurrence, ending, line,
                                                             fate):
    number = [c.number for c in release_commands if re.search(pattern, c.text)][occurrence]
    m = prepared(machine)
    second, shown = interrupted_then_again(m, reference, STOPPED_AT, {number: fate})
    assert line in (m.folder / "install_log").read_text()
    made = [c.text for c in host_commands.recorded(m, SECOND)]
    if ending == REFUSED:
        assert (second["started"], second["code"]) == (-1, 115), second
        assert values(shown, "state") == ["busy"]
        assert not any(text.startswith("/usr/sbin/fdisk ") for text in made)
    else:
        assert second["records"][-1] == SUCCESS, second
        assert values(shown, "state") == ["ready"]
