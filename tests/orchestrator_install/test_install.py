"""Whole installations through libmaestral's C interface inside a sandbox, read back in a later
run with the pool imported by the ZFS tools and the files read as they are on the pool. Beside
other systems, the disk's other partitions are read back with sfdisk, e2fsck, debugfs and blkid,
and by their bytes."""

import ctypes
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[0] / "support"))

from installation import CHOICES, PAYLOAD, client_command, lay_client  # noqa: E402
from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from velmora_sandbox import result_lines  # noqa: E402

INSIDE = "usr/lib/velmora/tests/maestral"
# Large enough for the software's recommended size with room for swap and dump volumes.
DISK_SIZE = "40G"
SUCCESS = [5, 20], [5, 40], [5, 60], [5, 80], [5, 99], [5, 100]


def prepared(machine, ini=None):
    m = machine(disks={"c0t0d0": DISK_SIZE}, ini=ini)
    lay_client(m, INSIDE)
    return m


def install(m, before="", **changes):
    script = f"{before}{PAYLOAD} && LS_DBG_LVL=4 {client_command(INSIDE, **changes)}"
    result = m.run(["/bin/sh", "-c", script])
    found = result_lines(result.stdout)
    assert found, result.stderr
    return found[-1]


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


# An automated installation reads no account from the request, even when one is given: the
# copied system keeps its own root entry and gains no user.
def test_an_automated_installation_leaves_the_accounts_alone(machine):
    m = prepared(machine)
    m.put(".autoinstall", "")
    found = install(m)
    assert found["records"][-1] == [8, 100], found
    back = inside(m, READ_BACK)
    assert values(back, "passwd") == []
    assert not any("ann" in name for name in values(back, "dataset"))
    root = dict(line.split(":")[:2] for line in values(back, "shadow"))["root"]
    assert not verifies(CHOICES["root_password"], root)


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


# A pool check that dies or cannot start tells nothing about a pool on the disk: the disk is left
# alone.
@pytest.mark.parametrize("mode", [0o755, 0o644], ids=["killed", "not started"])
def test_a_pool_check_that_does_not_finish_refuses_the_disk_untouched(machine, mode):
    m = prepared(machine)
    m.put("usr/sbin/zpool", "#!/bin/sh\nkill -KILL $$\n", mode=mode)
    found = install(m)
    assert (found["started"], found["code"]) == (-1, 115)
    assert "Couldn't check for an existing root pool rpool" in (
        m.folder / "install_log").read_text()
    with open(m.image("c0t0d0"), "rb") as image:
        assert image.read(512) == bytes(512)


def test_caller_lists_without_a_mechanism_end_the_run_before_any_transfer(machine):
    m = prepared(machine)
    found = install(m, transfer=[{"TM_CPIO_SRC_MNTPT": "/payload", "TM_CPIO_DST_MNTPT": "/a"}])
    assert found["records"][-1] == [-1, 209]
    assert not any(milestone == 7 for milestone, _ in found["records"])
    assert "Transfer process initiated" in (m.folder / "install_log").read_text()


def failing_front(m, tool, arguments):
    """Puts a front before the host's TOOL that fails the calls whose arguments match the shell
    pattern, and passes every other call on to the real one."""
    stage = pathlib.Path(os.environ["VELMORA_SANDBOX"]).resolve().parents[1] / "stage"
    real = m.folder / "root" / INSIDE / f"real-{tool}"
    real.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(stage / "usr" / "sbin" / tool, real)
    m.put(f"usr/sbin/{tool}", f"#!/bin/sh\ncase \"$*\" in {arguments}) echo refused >&2; exit 1;; "
                              f"esac\nexec /{INSIDE}/real-{tool} \"$@\"\n", mode=0o755)


# A system that would not boot as it was made is no success: each of these failures ends the run
# in 800, and the steps after it still run.
CONFIGURATION_FAILURES = [
    ("a swap line that cannot be written", "mkdir -p /payload/etc/vfstab && ", None,
     "Cannot open /a/etc/vfstab to add entry for swap"),
    ("a boot file system that cannot be set", "", ("zpool", "'set bootfs='*"),
     "Couldn't set the boot file system of rpool"),
    ("a mount point that cannot be reset", "", ("zfs", "'set mountpoint=/export/home '*"),
     "Couldn't change mountpoint for rpool/export/home"),
    ("an install log that cannot be copied",
     "mkdir -p /payload/var/sadm/system && touch /payload/var/sadm/system/logs && ", None,
     "Failed to transfer install log file"),
]


@pytest.mark.parametrize("before, front, line", [case[1:] for case in CONFIGURATION_FAILURES],
                         ids=[case[0] for case in CONFIGURATION_FAILURES])
def test_a_failed_configuration_step_fails_the_run(machine, before, front, line):
    m = prepared(machine)
    if front:
        failing_front(m, *front)
    found = install(m, before=before)
    assert found["records"][-1] == [-1, 800], found
    log = (m.folder / "install_log").read_text()
    assert line in log
    assert "Unmounting shared BE filesystems" in log
    assert not found["target_mounted"]


# A shared file system that is not mounted cannot be unmounted; its mount point is reset all the
# same, and the run succeeds.
def test_a_shared_file_system_that_will_not_unmount_is_tolerated(machine):
    m = prepared(machine)
    failing_front(m, "zfs", "'unmount rpool/export/home'")
    found = install(m)
    assert found["records"][-1] == [8, 100], found
    log = (m.folder / "install_log").read_text()
    assert "Couldn't unmount rpool/export/home" in log
    assert "/usr/sbin/zfs set 'mountpoint=/export/home' 'rpool/export/home'" in log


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


# A disk that already holds other systems: an ext2 primary, an extended partition with an ext2
# and a raw logical one, and raw data at the end of the disk. Sizes and starts are sectors.
SECTOR = 512
DISK_SECTORS = 40 << 21
END_OF_DISK = DISK_SECTORS - 409600
EXT2, RAW = "ext2", "raw"


def other_systems(extended_end):
    return [
        ("p1", 2048, 409600, "83", EXT2),
        ("p2", 411648, extended_end - 411648, "5", None),
        ("p4", END_OF_DISK, 409600, "7", RAW),
        ("p5", 413696, 204800, "83", EXT2),
        ("p6", 620544, 204800, "c", RAW),
    ]


def laid_down(m, partitions):
    """Writes the table with sfdisk and fills each partition: an ext2 file system holding a file
    named after it, or a pattern of bytes."""
    script = "label: dos\n" + "".join(f"{name} : start={start}, size={size}, type={kind}\n"
                                        for name, start, size, kind, _ in partitions)
    image = m.disk_from_sfdisk("c0t0d0", DISK_SECTORS * SECTOR, script)
    for name, start, size, _, content in partitions:
        if content == EXT2:
            folder = m.folder / f"content-{name}"
            folder.mkdir()
            (folder / f"{name}.txt").write_text(f"the system on {name}\n")
            subprocess.run(["mke2fs", "-q", "-F", "-t", "ext2", "-d", str(folder),
                            "-E", f"offset={start * SECTOR}", str(image), f"{size // 2}k"],
                           check=True)
        elif content == RAW:
            with open(image, "r+b") as disk:
                disk.seek(start * SECTOR)
                disk.write(name.encode() * 1024 + bytes(range(256)) * 4096)
    return image


def table_of(image):
    dump = subprocess.run(["sfdisk", "--json", str(image)], capture_output=True, text=True,
                          check=True)
    table = json.loads(dump.stdout)["partitiontable"]
    entries = {"p" + entry["node"][len(str(image)):]: entry for entry in table["partitions"]}
    return table["id"], entries


def contents(image, partitions):
    """The bytes of each partition that holds a system, by their hash."""
    sums = {}
    with open(image, "rb") as disk:
        for name, start, size, _, content in partitions:
            if content:
                disk.seek(start * SECTOR)
                sums[name] = hashlib.sha256(disk.read(size * SECTOR)).hexdigest()
    return sums


def checked_by_e2fsprogs(image, partitions):
    for name, start, _, _, content in partitions:
        if content != EXT2:
            continue
        device = f"{image}?offset={start * SECTOR}"
        subprocess.run(["e2fsck", "-fn", device], capture_output=True, check=True)
        text = subprocess.run(["debugfs", "-R", f"cat /{name}.txt", device],
                              capture_output=True, text=True, check=True).stdout
        assert text == f"the system on {name}\n", name
        probed = subprocess.run(["blkid", "-p", "-o", "value", "-s", "TYPE", "-O",
                                 str(start * SECTOR), str(image)],
                                capture_output=True, text=True, check=True).stdout
        assert probed.strip() == "ext2", name


# Inside, the other systems' devices are the ones the installer renewed; util-linux's mount, not
# the host's, reads them.
MOUNTED_READ_ONLY = """\
mkdir -p /tmp/other
for part in p1 p5; do
    /usr/bin/mount -t ext2 -o ro /dev/dsk/c0t0d0$part /tmp/other && cat /tmp/other/$part.txt
    /usr/bin/umount /tmp/other
done | sed 's/^/other=/'
"""


def install_beside(m, partitions, **changes):
    image = laid_down(m, partitions)
    label_before, table_before = table_of(image)
    sums_before = contents(image, partitions)
    found = install(m, **changes)
    assert found["started"] == 0, found
    assert found["records"][-1] == [8, 100], (m.folder / "install_log").read_text()[-3000:]
    label_after, table_after = table_of(image)
    assert label_after == label_before
    assert contents(image, partitions) == sums_before
    checked_by_e2fsprogs(image, partitions)
    return table_before, table_after


def assert_installed(m, names):
    back = inside(m, MOUNTED_READ_ONLY + READ_BACK)
    assert values(back, "other") == [f"the system on {name}" for name in names]
    assert values(back, "bootfs") == ["rpool/ROOT/velmora"]
    assert values(back, "state") == ["ready"]
    assert "rpool/ROOT/velmora@install" in values(back, "snapshot")
    assert "velhost" in values(back, "file")
    assert values(back, "log") == ["copied"]


def new_entries(before, after):
    return {name: entry for name, entry in after.items() if name not in before}


# The install partition is marked active; the firmware reaches a logical one through the extended
# partition, which becomes the one active entry of the boot record.
def made_active(entry):
    return {**entry, "bootable": True}


def test_an_installation_into_a_free_primary_slot_keeps_the_other_systems(machine):
    m = prepared(machine)
    partitions = other_systems(extended_end=2508800)
    before, after = install_beside(m, partitions, target={"kind": "create", "logical": False})
    made = new_entries(before, after)
    # The largest free region of the primaries, between the extended partition and p4.
    assert [(e["start"], e["size"], e["type"], e.get("bootable")) for e in made.values()] == [
        (2508800, END_OF_DISK - 2508800, "bf", True)], made
    assert {name: after[name] for name in before} == before
    assert_installed(m, ["p1", "p5"])


# The gap ahead of p6 is the one that sfdisk leaves, with p6's chain record at its start: the new
# partition ends 63 sectors before p6, and that record moves there.
BEFORE_A_LOGICAL = [entry for entry in other_systems(extended_end=END_OF_DISK)
                    if entry[0] != "p6"] + [("p6", END_OF_DISK - 204800, 204800, "83", EXT2)]
FOUND = {"kind": "create", "logical": True}
# More than the gap holds: the layout cuts it before p6.
AFTER_P5 = {"kind": "order", "id": 7, "after": 5, "mib": 60000}
LOGICAL_REGIONS = [
    ("found at the end of the extended partition", other_systems(extended_end=END_OF_DISK),
     FOUND, 825344, END_OF_DISK),
    ("found before another logical partition", BEFORE_A_LOGICAL, FOUND, 618496,
     END_OF_DISK - 204800 - 63),
    ("placed before another logical partition", BEFORE_A_LOGICAL, AFTER_P5, 618496,
     END_OF_DISK - 204800 - 63),
]


@pytest.mark.parametrize("partitions, target, region_start, region_end",
                         [case[1:] for case in LOGICAL_REGIONS],
                         ids=[case[0] for case in LOGICAL_REGIONS])
def test_an_installation_into_a_free_logical_region_keeps_the_other_systems(
        machine, partitions, target, region_start, region_end):
    m = prepared(machine)
    before, after = install_beside(m, partitions, target=target)
    made = new_entries(before, after)
    # 63 sectors into the region, for the chain record, up to its end.
    start = region_start + 63
    assert [(e["start"], e["size"], e["type"], e.get("bootable")) for e in made.values()] == [
        (start, region_end - start, "bf", True)], made
    assert after.pop("p2") == made_active(before.pop("p2"))
    assert {name: after[name] for name in before} == before
    assert_installed(m, ["p1", "p5"])


# The user chose to give up the old logical p7: only its type changes, and nothing else moves.
def test_an_installation_into_a_chosen_logical_partition_keeps_the_other_systems(machine):
    m = prepared(machine)
    partitions = other_systems(extended_end=END_OF_DISK) + [
        ("p7", 827392, END_OF_DISK - 827392, "83", None)]
    before, after = install_beside(m, partitions, target={"kind": "reuse", "id": 7})
    assert new_entries(before, after) == {}
    assert after.pop("p7") == made_active({**before.pop("p7"), "type": "bf"})
    assert after.pop("p2") == made_active(before.pop("p2"))
    assert after == before
    assert_installed(m, ["p1", "p5"])


# Without a committed table the disk's own is kept as it is, and the installation goes onto
# slice 0 of its Brenvik2 partition.
def test_an_installation_onto_an_untouched_disk_uses_its_brenvik2_partition(machine):
    m = prepared(machine)
    partitions = other_systems(extended_end=2508800) + [
        ("p3", 2508800, END_OF_DISK - 2508800, "bf", None)]
    before, after = install_beside(m, partitions, commit=False)
    assert after.pop("p3") == made_active(before.pop("p3"))
    assert after == before
    assert "No changes will be done to the partition table" in (
        m.folder / "install_log").read_text()
    assert_installed(m, ["p1", "p5"])
