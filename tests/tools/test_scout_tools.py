"""scoutcheck and scoutprobe, and their -solo builds, on a blank boot disk, a 1200 GiB disk whose
second partition starts beyond sector 2^31, and a labelled disk with a pool and a UFS slice."""

import subprocess

import pytest

from test_foundrycheck import partitions, vtoc_slices

HIGH_START = 2 ** 31 + 2048


@pytest.fixture
def disks(machine, tmp_path):
    m = machine(disks={"c0t0d0": "20G"})
    big = m.disk_from_sfdisk("c0t1d0", "1200G", "label: dos\n"
                             "start=2048, size=2097152, type=82, bootable\n"
                             f"start={HIGH_START}, size=4194304, type=83\n")
    swap = tmp_path / "swap"
    swap.write_bytes(bytes(1 << 20))
    subprocess.run(["mkswap", str(swap)], check=True, capture_output=True)
    subprocess.run(["dd", f"if={swap}", f"of={big}", "bs=512", "seek=2048", "conv=notrunc",
                    "status=none"], check=True)
    return m


SHORT_DISKS = """\
Disk discovery
Total number of disks: 2
---------------------------------
 num |    name|  ctype|size [MB]|
---------------------------------
   1 |* c0t0d0|    ata|    20480|
   2 |  c0t1d0|    ata|  1228800|
---------------------------------
"""
SHORT_PARTITIONS = """
Partition discovery for all disks
-------------------------------------
 num |        name| active| ID| lswp|
-------------------------------------
   1 |    c0t1d0p1|    Yes| 82|  Yes|
   2 |    c0t1d0p2|     No| 83|   No|
-------------------------------------
"""
VERBOSE_PARTITION_ROWS = (
    "   1 |    c0t1d0p1|    Yes| 82|  Yes|      2048|   2097152|     1024|    primary|\n"
    f"   2 |    c0t1d0p2|     No| 83|   No|{HIGH_START}|   4194304|     2048|    primary|\n")
VERBOSE_DISK_ROWS = (
    "   1 |* c0t0d0|   Velmora|    ata| FIXED|  No| unk|   512|  41943040|    20480|      - |\n"
    "   2 |  c0t1d0|   Velmora|    ata| FIXED|  No|   F|   512|2516582400|  1228800|      - |\n")


def test_scoutcheck_tables(disks, inside):
    commands = [
        ["scoutcheck"],
        ["scoutcheck", "-o", "all", "-d", "-p", "allfoo"],
        ["scoutcheck", "-v", "-d", "-p", "all"],
        ["scoutcheck", "-p", "disk0", "-s", "c0", "-o", "x"],
        ["scoutcheck-solo", "-v", "-d", "-p", "all", "-s", "all"],
        ["scoutcheck", "-v", "-d", "-p", "all", "-s", "all"],
        # -x takes 0 to 3 for the levels 1 to 4: information lines come only with 3.
        "LS_DEST=1 LS_TIMESTAMP=0 scoutcheck -x 2 -d",
        "LS_DEST=1 LS_TIMESTAMP=0 scoutcheck -x 3 -d",
    ]
    usage, ordered, verbose, refused, solo, plain, warnings, information = inside(disks, commands)
    assert (usage["status"], usage["out"]) == (
        0, "usage: scoutsweep [-x level] [-v] [-d] [-p all][-s all]\n")
    assert ordered["status"] == 0
    assert ordered["out"].startswith(SHORT_DISKS + SHORT_PARTITIONS +
                                     "\nLooking for all Brenvik instances\n")
    assert VERBOSE_DISK_ROWS in verbose["out"]
    assert "-" * 80 + "\n num |        name| active| ID| lswp| 1st block|#of blocks|size [MB]| type \n" \
        + "-" * 80 + "\n" + VERBOSE_PARTITION_ROWS + "-" * 80 + "\n" in verbose["out"]
    assert refused["out"] == ("\n-p <disk> not supported right now\n"
                              "\n-s <object> not supported for now\n"
                              "\n-o <object> not supported for now\n")
    assert solo["out"] == plain["out"] and solo["status"] == plain["status"] == 0
    assert "_I> " not in warnings["err"] and "<TDDM_I> " in information["err"]


def test_scoutcheck_reports_failed_discovery_and_exits_0(machine, inside):
    m = machine(disks={"c0t0d0": "1G"})
    [result] = inside(m, [["scoutcheck", "-s", "all"]])
    # The library finds no slice on a blank disk and says so with an error.
    assert (result["status"], result["out"]) == (
        0, "\nSlice discovery for all disks\nCouldn't discover slices\n")


PROBE_USAGE_END = " -vvv include trace-level debugging information\n"


def test_scoutprobe_dumps(disks, inside):
    commands = [
        ["scoutprobe"],
        ["scoutprobe", "-d"],
        ["scoutprobe-solo", "-d"],
        ["scoutprobe", "-d", "-d"],
        "cp /usr/sbin/scoutprobe /tmp/scouttmt && /tmp/scouttmt -d",
        ["scoutprobe", "-p", "c0t1d0", "-s", "c0t1d0"],
        ["scoutprobe", "-p", "c5t0d0"],
        ["scoutprobe", "-s", "c5t0d0"],
        ["scoutprobe", "-q"],
    ]
    usage, full, solo, twice, tmt, by_disk, no_disk, no_slices, unknown = inside(disks, commands)
    heading = "Fennrow Target Discovery test program - Version 4\n"
    assert (usage["status"], unknown["status"]) == (1, 1)
    assert usage["out"].startswith(heading + "  discovers disks") and usage["out"].endswith(PROBE_USAGE_END)
    assert full["status"] == 0 and full["out"] == solo["out"]
    assert full["out"].startswith(heading + "disk discovery:\n  2 found - getting attributes...\n"
                                  "     disk 0)\n")
    # A presence flag is there, so it says yes.
    assert "           ddm_disk_currboot=yes\n" in full["out"]
    assert f"           ddm_part_start={HIGH_START} (uint32)\n" in full["out"]
    assert "           ddm_disk_size=2516582400 (uint64)\n" in full["out"]
    assert full["out"].endswith("releasing resources...\nfinished.\n")
    assert "Discovering" not in full["out"]
    assert "    Discovering disk 0)\n" in twice["out"]
    assert tmt["out"] == twice["out"]
    assert by_disk["out"].startswith(heading + ">>> Getting partitions by disk name=c0t1d0\n"
                                     ">>>     2 found\n>>>> matches partition c0t1d0p1\n")
    assert "slices" not in by_disk["out"]
    assert no_disk["out"] == heading + (">>> Getting partitions by disk name=c5t0d0\n"
                                        "  No disk by that name found\n")
    assert no_slices["out"] == heading + (">>> Getting slices by disk name=c5t0d0\n>>>     0 found\n"
                                          "releasing resources...\nfinished.\n")


def test_scoutcheck_slice_table_reads_the_label(machine, inside):
    m = machine(disks={"c0t0d0": "4G"})
    *made, short, verbose = inside(m, [
        "foundrycheck -c -t f -w -d c0t0d0 && foundrycheck -c -t v -d c0t0d0 -s",
        "mkdir -p /a/usr && newfs /dev/rdsk/c0t0d0s1 </dev/null"
        " && mount -F ufs /dev/dsk/c0t0d0s1 /a/usr && umount /a/usr",
        "zpool create rpool c0t0d0s0",
        ["scoutcheck", "-s", "all", "-o", "all"],
        ["scoutcheck", "-v", "-s", "all"],
    ])
    assert [r["status"] for r in made] == [0, 0, 0], made
    start = partitions(m.image("c0t0d0"))[0]["start"]
    slices = [(index, *fields) for index, fields in
              enumerate(vtoc_slices(m.image("c0t0d0"), start)) if fields[3]]
    assert [index for index, *_ in slices] == [0, 1, 2, 8]
    # The pool's slice and the file system's say what holds them; the file system's keeps its last
    # mount point, less the /a it was mounted under.
    holders = {0: ("active_zpool", "rpool"), 1: ("fs", "ufs")}
    mounted = {1: "/usr"}
    names = [f"{n:4d} |{f'c0t0d0s{index}':>11}|" for n, (index, *_) in enumerate(slices, 1)]
    rule = "-" * 45 + "\n"
    assert short["out"] == (
        "\nSlice discovery for all disks\n" + rule + " num |       name|           last mountpoint|\n"
        + rule + "".join(f"{name}{mounted.get(index, ''):>26}|\n"
                         for name, (index, *_) in zip(names, slices))
        + rule + "\nLooking for all Brenvik instances\n")
    rows = []
    for name, (index, tag, flags, first, size) in zip(names, slices):
        used_by, in_use = holders.get(index, ("- ", "- "))
        rows.append(f"{name}{index:4d}|  {flags:02X}|  {tag:02X}|{first:10d}|{size:10d}|"
                    f"{size >> 11:9d}|{used_by:>14}|{in_use:>11}|")
    assert verbose["out"].splitlines()[5:-1] == rows
