"""Whole installations through libmaestral's C interface inside a sandbox, read back in a later
run with the pool imported by the ZFS tools and the files read as they are on the pool."""

import ctypes
import json
import pathlib
import shlex
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[0] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture

INSIDE = "usr/lib/velmora/tests/maestral"
# Large enough for the software's recommended size with room for swap and dump volumes.
DISK_SIZE = "40G"
CHOICES = {"locale": "fr_FR.UTF-8", "root_password": "root 'pw'", "user_password": "ann-pw",
           "login": "ann", "user_name": "Ann Example", "host_name": "velhost"}
# The copy's source: the live system's /etc and an empty /root, so that the copy stays small.
PAYLOAD = "mkdir -p /payload/root && cp -a /etc /payload/"
SUCCESS = [5, 20], [5, 40], [5, 60], [5, 80], [5, 99], [5, 100]


def prepared(machine, ini=None):
    m = machine(disks={"c0t0d0": DISK_SIZE}, ini=ini)
    for name in ("install_client.py",):
        m.put(f"{INSIDE}/{name}", (HERE / name).read_text())
    m.put(f"{INSIDE}/foundry_calls.py",
          (HERE.parent / "instantiation" / "foundry_calls.py").read_text())
    return m


def install(m, before="", **changes):
    choices = {**CHOICES, **changes}
    client = f"/usr/bin/python3 /{INSIDE}/install_client.py {shlex.quote(json.dumps(choices))}"
    script = f"{before}{PAYLOAD} && LS_DBG_LVL=4 {client}"
    result = m.run(["/bin/sh", "-c", script])
    lines = [line for line in result.stdout.splitlines() if line.startswith("RESULT ")]
    assert lines, result.stderr
    return json.loads(lines[-1][len("RESULT "):])


def inside(m, script):
    result = m.run(["/bin/sh", "-c", script])
    assert result.status == 0, result.stderr
    return result.stdout


READ_BACK = """\
zpool import rpool >/dev/null
zpool get bootfs rpool | awk 'NR == 2 { print "bootfs=" $3 }'
echo "state=$(zfs get -H -o value fennrow:install rpool)"
zfs list -H -t snapshot -o name | sed 's/^/snapshot=/'
zfs list -H -o name,mountpoint | sed 's/^/dataset=/'
zfs get -Hp -o name,value refreservation rpool/swap rpool/dump | sed 's/^/volume=/'
mkdir -p /b && zfs set mountpoint=/b rpool/ROOT/velmora && zfs mount rpool/ROOT/velmora
cat /b/etc/vfstab /b/etc/default/init /b/etc/nodename | sed 's/^/file=/'
grep -E '^(root|ann):' /b/etc/shadow | sed 's/^/shadow=/'
grep '^ann:' /b/etc/passwd | sed 's/^/passwd=/'
zfs mount rpool/export/home/ann
ls -a /export/home/ann | sed 's/^/home=/'
test -s /b/var/sadm/system/logs/install_log && echo log=copied
zfs unmount rpool/ROOT/velmora && zfs set mountpoint=/ rpool/ROOT/velmora
"""


LIBCRYPT = ctypes.CDLL("libcrypt.so.1")
LIBCRYPT.crypt.restype = ctypes.c_char_p
LIBCRYPT.crypt.argtypes = [ctypes.c_char_p, ctypes.c_char_p]


def verifies(password, hash_text):
    return LIBCRYPT.crypt(password.encode(), hash_text.encode()) == hash_text.encode()


def values(output, key):
    return [line.split("=", 1)[1] for line in output.splitlines() if line.startswith(key + "=")]


def test_a_whole_disk_installation_can_be_read_back(machine):
    m = prepared(machine)
    found = install(m)
    assert found["started"] == 0, found
    assert found["records"][:6] == [list(r) for r in SUCCESS]
    assert found["records"][-1] == [8, 100]
    assert not found["target_mounted"]
    log = (m.folder / "install_log").read_text()
    for secret in (CHOICES["root_password"], CHOICES["user_password"], "$y$", "$6$", "tidyhook -B"):
        assert secret not in log
    assert "Running tidyhook script" in log

    back = inside(m, READ_BACK)
    assert values(back, "bootfs") == ["rpool/ROOT/velmora"]
    assert values(back, "state") == ["ready"]
    assert "rpool/ROOT/velmora@install" in values(back, "snapshot")
    assert "rpool/export/home/ann\t/export/home/ann" in values(back, "dataset")
    # Half the default machine's 4096 MiB each, which the space on this disk allows.
    assert sorted(values(back, "volume")) == ["rpool/dump\t2147483648", "rpool/swap\t2147483648"]
    files = values(back, "file")
    assert "/dev/zvol/dsk/rpool/swap\t-\t\t-\t\tswap\t-\tno\t-" in files
    assert "LANG=fr_FR.UTF-8" in files and "velhost" in files
    assert {".profile", ".bashrc"} <= set(values(back, "home"))
    assert values(back, "log") == ["copied"]
    shadow = dict(line.split(":")[:2] for line in values(back, "shadow"))
    assert verifies(CHOICES["root_password"], shadow["root"])
    assert verifies(CHOICES["user_password"], shadow["ann"])
    assert not verifies("wrong", shadow["ann"])
    assert values(back, "passwd")[0].split(":")[2] == "101"


def test_a_ready_pool_is_refused_untouched_and_a_busy_one_released(machine):
    m = prepared(machine)
    assert install(m)["records"][-1] == [8, 100]

    refused = install(m, before="zpool import rpool && ")
    assert (refused["started"], refused["code"]) == (-1, 115)
    assert "Root pool rpool exists, we can't proceed" in (m.folder / "install_log").read_text()
    kept = inside(m, "zpool import rpool && zfs list -H -t snapshot -o name")
    assert "rpool/ROOT/velmora@install" in kept

    busy = "zpool import rpool && zfs set fennrow:install=busy rpool && "
    again = install(m, before=busy)
    assert again["started"] == 0 and again["records"][-1] == [8, 100], again
    assert "it will be released" in (m.folder / "install_log").read_text()


FAILING_BOOTADM = "#!/bin/sh\necho 'no boot loader here' >&2\nexit 1\n"


def test_a_failed_step_fails_the_run_and_the_later_steps_still_run(machine):
    m = prepared(machine)
    m.put("usr/sbin/bootadm", FAILING_BOOTADM, mode=0o755)
    found = install(m)
    assert found["records"][-1] == [-1, 800]
    log = (m.folder / "install_log").read_text()
    assert "installboot failed\n" in log
    assert log.index("installboot failed") < log.index("Marking root pool as 'ready'")
    back = inside(m, READ_BACK)
    assert values(back, "state") == ["ready"] and values(back, "log") == ["copied"]


# An empty host name leaves the copied system's own, instead of failing the run.
def test_an_empty_host_name_is_left_out(machine):
    m = prepared(machine)
    found = install(m, host_name="")
    assert found["records"][-1] == [8, 100]
    assert "Couldn't set the host and node name" not in (m.folder / "install_log").read_text()


# A pool check that dies tells nothing about a pool on the disk: the disk is left alone.
def test_a_pool_check_that_is_killed_refuses_the_disk_untouched(machine):
    m = prepared(machine)
    m.put("usr/sbin/zpool", "#!/bin/sh\nkill -KILL $$\n", mode=0o755)
    found = install(m)
    assert (found["started"], found["code"]) == (-1, 115)
    with open(m.image("c0t0d0"), "rb") as image:
        assert image.read(512) == bytes(512)


def test_caller_lists_without_a_mechanism_end_the_run_before_any_transfer(machine):
    m = prepared(machine)
    found = install(m, transfer=[{"TM_CPIO_SRC_MNTPT": "/payload", "TM_CPIO_DST_MNTPT": "/a"}])
    assert found["records"][-1] == [-1, 209]
    assert not any(milestone == 7 for milestone, _ in found["records"])
    assert "Transfer process initiated" in (m.folder / "install_log").read_text()


# A system that would boot without its swap is no success.
def test_a_swap_line_that_cannot_be_written_fails_the_run(machine):
    m = prepared(machine)
    found = install(m, before="mkdir -p /payload/etc/vfstab && ")
    assert found["records"][-1] == [-1, 800]
    assert "Cannot open /a/etc/vfstab to add entry for swap" in (
        m.folder / "install_log").read_text()


def test_package_steps_run_in_order_and_leave_the_boot_environment_mounted(machine):
    m = prepared(machine)
    steps = [{"TM_ATTR_MECHANISM": ["u32", 1], "TM_KPX_ACTION": ["u32", 3]},
             {"TM_KPX_ACTION": ["u32", 2], "TM_KPX_PACKAGES": ["editor"]},
             {"TM_KPX_ACTION": ["u32", 7], "TM_KPX_PACKAGES": ["editor"]}]
    found = install(m, transfer=steps, before="")
    log = (m.folder / "install_log").read_text()
    lines = [line.split("> ", 1)[-1] for line in log.splitlines()]
    expected = ["KPX transfer mechanism selected", "KPX transfer phase initiated",
                "Creating and configuring kpx(5) image area...", "Installing kpx(5) packages...",
                "Uninstalling kpx(5) packages...", "KPX transfer phase finished successfully"]
    assert [line for line in lines if line in expected] == expected
    # The package steps put no /etc into the image, so the tasks that edit it fail.
    assert found["records"][-1] == [-1, 800]
    assert found["target_mounted"]


# A machine with little memory swaps onto slice 1: asking for no swap volume keeps that slice
# in the new vfstab.
def test_a_swap_slice_stays_in_vfstab_when_no_volumes_are_wanted(machine):
    m = prepared(machine, ini="[machine]\nmemory = 512\n")
    found = install(m, swap_size=0, dump_size=0)
    assert found["records"][-1] == [8, 100], found
    log = (m.folder / "install_log").read_text()
    assert "Not creating swap and dump on ZFSvolumes as requested" in log
    back = inside(m, READ_BACK)
    assert values(back, "volume") == []
    assert "/dev/dsk/c0t0d0s1\t-\t\t-\t\tswap\t-\tno\t-" in values(back, "file")
