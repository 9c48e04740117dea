"""foundrycheck and foundrycheck-solo: what each target type asks for and says, simulated and for
real on disk images, read back with sfdisk, the VTOC bytes and zfs."""

import json
import struct
import subprocess

import pytest

TOOLS = ["foundrycheck", "foundrycheck-solo"]
SIMULATED = "Test TI started in simulation mode...\n"
REAL = "Test TI started in real mode...\n"
NINE_NUMBERS = "191 128 1 1 0 254 63 1023 16065\n"
FDISK_ERROR = (f"following fdisk line has invalid format:\n{NINE_NUMBERS}\n"
               "sscanf returned 9: 191,128,1,1,0,254,63,1023,16065,0\n")

# argv after the tool, status, standard output, standard error.
CASES = [
    ([], 0, "usage", ""),
    (["-h"], 0, "usage", ""),
    (["-x", "3", "-h"], 0, "usage", ""),
    (["-t", "Q"], 0, SIMULATED + "Target type specified: UNKNOWN\n", ""),
    (["-t", "x", "-d", "c0t0d0"], 1,
     SIMULATED + "Target type specified: disk label\ndisk label target prepared successfully\n",
     "ERR: creating of disk label target failed\n"),
    (["-t", "f"], 1, SIMULATED + "Target type specified: fdisk\n",
     "ERR: device name has to be specifed - use '-d' option\n"),
    (["-t", "f", "-d", "c0t0d0"], 1, SIMULATED + "Target type specified: fdisk\n",
     "ERR: whole disk mode not set and no partition information available\n"
     "ERR: preparing of fdisk target failed\n"),
    (["-t", "f", "-d", "c0t0d0", "-f", "/nowhere"], 1, SIMULATED + "Target type specified: fdisk\n",
     "ERR: Couldn't open /nowhere file for reading\nERR: preparing of fdisk target failed\n"),
    (["-t", "f", "-d", "c0t0d0", "-f", "/root/nine"], 1, SIMULATED + "Target type specified: fdisk\n",
     FDISK_ERROR + "ERR: preparing of fdisk target failed\n"),
    (["-t", "v", "-d", "c0t0d0", "-f", "/root/bad-vtoc"], 1, SIMULATED + "Target type specified: VTOC\n",
     "following slice line has invalid format:\n0 2 zz\n\nsscanf returned 2: 0,02,0,0\n"
     "ERR: preparing of VTOC target failed\n"),
    (["-t", "p", "-d", "c0t0d0"], 1, SIMULATED + "Target type specified: ZFS root pool - create\n",
     "ERR: root pool has to be specifed - use '-p' option\n"),
    (["-t", "P", "-p", "rpool"], 1, SIMULATED + "Target type specified: ZFS root pool - release\n",
     "ERR: device name has to be specifed - use '-d' option\n"),
    (["-t", "m", "-p", "rpool"], 1, SIMULATED + "Target type specified: ZFS filesystem\n",
     "ZFS filesystem name has to be specifed - use '-n' option\n"),
    (["-t", "l", "-p", "rpool"], 1, SIMULATED + "Target type specified: ZFS volume\n",
     "ZFS volume name has to be specifed - use '-n' option\n"),
    (["-t", "b", "-n", "be"], 1, SIMULATED + "Target type specified: BE\n",
     "ERR: root pool has to be specifed - use '-p' option\n"),
    (["-t", "d"], 1, SIMULATED + "Target type specified: KX UFS (simple directory)\n",
     "ERR: missing directory pathname (-m <pathname>)\n"),
    (["-t", "r"], 1, SIMULATED + "Target type specified: ramdisk\n",
     "ERR: missing boot archive name (-b <boot archive name>)\n"),
    (["-t", "r", "-b", "/tmp/ba"], 255, SIMULATED + "Target type specified: ramdisk\n",
     "ERR: missing ramdisk mountpoint (-m <ramdisk mountpoint>)\n"),
    (["-t", "r", "-b", "/tmp/ba", "-m", "/tmp/rd"], 1, SIMULATED + "Target type specified: ramdisk\n",
     "ERR: missing ramdisk size (-r <size in Kbytes>)\n"),
    (["-t", "r", "-b", "/tmp/ba", "-m", "/tmp/rd", "-R"], 0,
     SIMULATED + "Target type specified: ramdisk\n  ramdisk release requested\n"
     "ramdisk target released - success\n", ""),
    # A blank disk has no partition for the label.
    (["-t", "v", "-d", "c0t0d0", "-s"], 1,
     SIMULATED + "Target type specified: VTOC\nConfig file not specified, default VTOC will be created\n"
     "swap on slice 1 will be created\nVTOC target prepared successfully\n",
     "ERR: creating of VTOC target failed\n"),
    (["-t", "l", "-p", "rpool", "-n", "v"], 0,
     SIMULATED + "Target type specified: ZFS volume\nZFS volume target prepared successfully\n"
     "ZFS volume target created successfully\n", ""),
    # The implicit target stops before the library when it cannot be prepared.
    (["-d", "c0t0d0", "-f", "/root/nine", "-p", "rpool"], 1, SIMULATED,
     FDISK_ERROR + "ERR: preparing of fdisk target failed\n"),
    (["-d", "c0t0d0", "-w"], 1, SIMULATED + "fdisk target prepared - success\n",
     "Couldn't add TI_ATTR_ZFS_RPOOL_NAME to nvlist\n"),
]



@pytest.mark.parametrize("tool", TOOLS)
def test_options_texts_and_statuses(machine, inside, tool):
    m = machine(disks={"c0t0d0": "1G"})
    m.put("root/nine", "* a comment\n\n" + NINE_NUMBERS)
    m.put("root/bad-vtoc", "0 2 zz\n")
    results = inside(m, [[tool, *argv] for argv, *_ in CASES] + ["sfdisk --dump /dev/rdsk/c0t0d0p0", f"ldd /usr/sbin/{tool}"])
    usage_text = results[0]["out"]
    assert usage_text.startswith("usage: foundrycheck [-h] [-x 0-3] [-c] [-t target_type] ... [-R]\n")
    assert usage_text.endswith("  -R                release indicated target (see -m, -b)\n"
                               " create directory for KX (select type \"-t d\")\n  -m path\n")
    assert usage_text.count("\n") == 39
    for (argv, status, out, err), got in zip(CASES, results):
        expected_out = usage_text if out == "usage" else out
        assert (got["status"], got["out"]) == (status, expected_out), argv
        # The library's dry-run notes may come after the tool's own texts.
        assert got["err"].endswith(err) if err else "ERR" not in got["err"], (argv, got["err"])
    # Nothing simulated or refused touched the disk.
    assert "type=" not in results[-2]["out"]
    # The solo build carries the installer libraries inside; both need only the host's.
    libraries = results[-1]["out"]
    assert ("libfoundry.so" in libraries, "libchronicle.so" in libraries) == (
        (False, False) if tool.endswith("-solo") else (True, True))
    assert "libnvpair" in libraries


def partitions(image):
    """The entries of the image's partition table, as sfdisk reads them."""
    dump = subprocess.run(["sfdisk", "--json", str(image)], capture_output=True, text=True,
                          check=True).stdout
    return json.loads(dump)["partitiontable"]["partitions"]


def vtoc_slices(image, partition_start):
    """Tag, flags, first sector and size of each slice, read from the label's bytes."""
    with open(image, "rb") as disk:
        disk.seek((partition_start + 1) * 512)
        label = disk.read(512)
    assert struct.unpack_from("<I", label, 12)[0] == 0x600DDEEE
    return [struct.unpack_from("<HHII", label, 72 + 12 * n) for n in range(16)]


def test_real_targets_on_disk_images(machine, inside):
    m = machine(disks={"c0t0d0": "4G", "c0t1d0": "24G"})
    m.put("root/vtoc", "* slice tag flags first size\n0 2 0x1 0 4000000\n")
    results = inside(m, [
        ["foundrycheck", "-c", "-t", "f", "-w", "-d", "c0t0d0"],
        ["foundrycheck-solo", "-c", "-t", "v", "-d", "c0t0d0", "-f", "/root/vtoc", "-s"],
        ["foundrycheck", "-c", "-t", "p", "-p", "rpool", "-d", "c0t0d0s0"],
        ["foundrycheck", "-c", "-t", "m", "-p", "rpool", "-n", "data"],
        ["foundrycheck", "-c", "-t", "l", "-p", "rpool", "-n", "swap", "-z", "64", "-u", "1"],
        "zfs list -H -o name,refreservation; swap -l",
        ["foundrycheck", "-c", "-t", "P", "-p", "rpool", "-d", "c0t0d0s0"],
        # The whole implicit target on the second disk, file systems and all.
        ["foundrycheck-solo", "-c", "-d", "c0t1d0", "-w", "-p", "tank"],
        "zfs list -H -o name",
        ["foundrycheck", "-c", "-t", "d", "-m", "/tmp/kx/dir"],
        "test -d /tmp/kx/dir",
        # A failing implicit target says so.
        ["foundrycheck", "-c", "-d", "c9t9d0", "-w", "-p", "none"],
    ])
    failing = results.pop()
    assert (failing["status"], failing["err"].endswith("ERR: creating of implicit target failed\n")) == (
        1, True), failing
    statuses = [r["status"] for r in results]
    assert statuses == [0] * len(results), [(r["status"], r["err"]) for r in results]
    assert results[0]["out"].endswith("fdisk target created successfully\n")
    assert results[1]["out"].endswith("VTOC target created successfully\n")
    assert "swap on slice" not in results[1]["out"]
    listed = results[5]["out"]
    assert "rpool/data" in listed and "rpool/swap" in listed
    assert results[6]["out"].endswith("ZFS root pool target released successfully\n")
    progress = [line for line in results[7]["out"].splitlines() if line.startswith(" MS=")]
    assert progress == [f" MS={n}/4(100%) , {p}% of total TI is finished"
                        for n, p in ((1, 3), (2, 6), (3, 40), (4, 100))]
    assert results[8]["out"].split() == ["tank", "tank/opt", "tank/usr", "tank/var"]
    assert results[9]["out"].endswith("directory created - success\n")

    table = partitions(m.image("c0t0d0"))
    assert "bf" in [entry["type"] for entry in table]
    # The library keeps the boot cylinder free and rounds to cylinders; tag and flags stay.
    assert vtoc_slices(m.image("c0t0d0"), table[0]["start"])[0][:2] == (2, 1)
    slices = vtoc_slices(m.image("c0t1d0"), partitions(m.image("c0t1d0"))[0]["start"])
    assert [slice[:2] for slice in slices[:2]] == [(2, 0), (3, 1)]
    assert 39000000 < slices[0][3] <= 40000000 and 3900000 < slices[1][3] <= 4000000
