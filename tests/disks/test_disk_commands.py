"""The host's fdisk and format on real images, read back outside the sandbox by sfdisk and blkid,
and the mount table's names for what zfs-fuse mounts."""

import hashlib
import subprocess

SECTOR = 512
LINUX = "0FC63DAF-8483-4772-8E79-3D69D8477DE4"
LABEL_MAGIC = bytes.fromhex("eede0d60")  # 0x600DDEEE, little-endian


def dump(image):
    """sfdisk's view of an image: its label and (start, size, type, bootable) per partition."""
    text = subprocess.run(["sfdisk", "--dump", str(image)], capture_output=True, text=True).stdout
    label, parts = None, {}
    for line in text.splitlines():
        if line.startswith("label:"):
            label = line.split()[1]
        elif " : " in line:
            name, fields = line.split(" : ")
            values = dict(f.strip().partition("=")[::2] for f in fields.split(",") if "=" in f)
            parts[int(name.rsplit("img", 1)[1])] = (int(values["start"]), int(values["size"]),
                                                     values["type"].lower(), "bootable" in fields)
    return label, parts


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def read_at(path, offset, size):
    with open(path, "rb") as image:
        image.seek(offset)
        return image.read(size)


def test_a_whole_disk_table_over_a_gpt_disk_leaves_no_gpt_and_outlasts_the_run(machine):
    m = machine()
    image = m.disk_from_sfdisk("c0t0d0", "256M", f"label: gpt\nstart=2048, size=40960, type={LINUX}\n")
    first = m.run(["sh", "-ec", "fdisk -n -B /dev/rdsk/c0t0d0p0\n"
                                "printf 'label\\n0\\nn\\nn\\nn\\nq\\n' | format -e -d c0t0d0 >/dev/null"])
    assert first.status == 0, first.stderr

    sectors = (256 << 20) // SECTOR
    assert dump(image) == ("dos", {1: (2048, sectors - 2048, "bf", True)})
    probe = subprocess.run(["blkid", "-p", "-o", "value", "-s", "PTTYPE", str(image)],
                           capture_output=True, text=True)
    assert probe.stdout.strip() == "dos"
    assert b"EFI PART" not in read_at(image, SECTOR, SECTOR) + read_at(image, (sectors - 1) * SECTOR, SECTOR)
    assert read_at(image, 2049 * SECTOR + 12, 4) == LABEL_MAGIC

    second = m.run(["sh", "-ec", "sfdisk --dump /dev/rdsk/c0t0d0p0 | grep -c 'type=bf'\n"
                                 "blockdev --getsize64 /dev/dsk/c0t0d0s2"])
    assert second.status == 0, second.stderr
    count, slice_bytes = second.stdout.split()
    assert count == "1" and int(slice_bytes) > 0


PRESERVING = """* Target Instantiation fdisk partition table
*
* Id\t Act\t Bhead\t Bsect\t Bcyl\t Ehead\t Esect\t Ecyl\t Rsect\t Numsect
 7\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 2048\t 204800
 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0
 191\t 128\t 0\t 0\t 0\t 0\t 0\t 0\t 411648\t 204800
 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 0
"""


def test_an_explicit_table_keeps_a_preserved_partition_byte_for_byte(machine):
    m = machine()
    image = m.disk_from_sfdisk("c0t0d0", "512M", "label: dos\nlabel-id: 0x5eed0001\n"
                               "start=2048, size=204800, type=7\nstart=206848, size=204800, type=83\n")
    with open(image, "r+b") as disk:
        for sector in (2048, 2048 + 204800 - 1):
            disk.seek(sector * SECTOR)
            disk.write(bytes(range(256)) * 2)
    before = {"boot code and disk id": read_at(image, 0, 446), "entry 1": read_at(image, 446, 16),
              "first sector": read_at(image, 2048 * SECTOR, SECTOR),
              "last sector": read_at(image, (2048 + 204800 - 1) * SECTOR, SECTOR)}

    result = m.run(["sh", "-ec", "fdisk -n -F /dev/stdin /dev/rdsk/c0t0d0p0\n"
                                 "fdisk -n -R -v -W - /dev/rdsk/c0t0d0p0"], input=PRESERVING)
    assert result.status == 0, result.stderr

    assert dump(image) == ("dos", {1: (2048, 204800, "7", False), 3: (411648, 204800, "bf", True)})
    after = {"boot code and disk id": read_at(image, 0, 446), "entry 1": read_at(image, 446, 16),
             "first sector": read_at(image, 2048 * SECTOR, SECTOR),
             "last sector": read_at(image, (2048 + 204800 - 1) * SECTOR, SECTOR)}
    assert after == before
    listed = [line.split() for line in result.stdout.splitlines() if line and not line.startswith("*")]
    assert [(e[0], e[1], e[8], e[9]) for e in listed] == [
        ("7", "0", "2048", "204800"), ("0", "0", "0", "0"), ("191", "128", "411648", "204800"),
        ("0", "0", "0", "0")]


def test_a_refused_table_leaves_the_image_as_it_was(machine):
    m = machine()
    image = m.disk_from_sfdisk("c0t0d0", "64M", "label: dos\nstart=2048, size=20480, type=83\n")
    before = sha256(image)
    refusals = {
        "overlap": " 191\t 128\t 0\t 0\t 0\t 0\t 0\t 0\t 2048\t 40960\n 7\t 0\t 0\t 0\t 0\t 0\t 0\t 0\t 4096\t 100\n",
        "past the end": " 191\t 128\t 0\t 0\t 0\t 0\t 0\t 0\t 2048\t 999999999\n",
        "bad line": " 191\t 128\t 0\t 2048\t 40960\n",
    }
    for why, table in refusals.items():
        result = m.run(["fdisk", "-n", "-F", "/dev/stdin", "/dev/rdsk/c0t0d0p0"], input=table)
        assert result.status != 0, why
        assert sha256(image) == before, why


def test_zfs_unmounts_through_our_umount_and_the_table_names_its_data_sets(machine):
    m = machine(disks={"c0t0d0": "256M"})
    tools = "/usr/lib/velmora/zfs-fuse"
    result = m.run(["sh", "-ec", f"{tools}/zpool create -f -m /tank tank /dev/dsk/c0t0d0p0\n"
                                 "mount | grep '^/tank '\n"
                                 f"{tools}/zfs umount tank\n"
                                 "mount | grep -c '^/tank ' || true\n"
                                 f"{tools}/zpool export tank"])
    assert result.status == 0, result.stderr
    listed, left = result.stdout.splitlines()[-2:]
    assert listed.startswith("/tank on tank type zfs ")
    assert left == "0"
