"""The disk module on real images: the fdisk table and the VTOC that it writes, read back by
sfdisk, by a reader of the label's bytes and by blkid, and what it must leave alone."""

import hashlib
import json
import struct
import subprocess

SECTOR = 512
VTOC_MAGIC = 0x600DDEEE
CYLINDER = 255 * 63
WHOLE_DISK = {"ti_fdisk_disk_name": "c0t0d0", "ti_fdisk_wdisk_fl": ("bool", True),
              "ti_slice_default_layout": ("bool", True), "ti_slice_swap": ("bool", True)}


def partitions(image):
    dump = subprocess.run(["sfdisk", "--json", str(image)], capture_output=True, text=True,
                          check=False).stdout
    return json.loads(dump)["partitiontable"]["partitions"] if dump else []


def slices(image, first_sector):
    """The VTOC in sector 1 of the partition: {number: (tag, flags, first, size)}."""
    with open(image, "rb") as disk:
        disk.seek((first_sector + 1) * SECTOR)
        label = disk.read(SECTOR)
    assert struct.unpack_from("<I", label, 12)[0] == VTOC_MAGIC
    found = {}
    for number in range(16):
        tag, flags, first, size = struct.unpack_from("<HHII", label, 72 + 12 * number)
        if size:
            found[number] = (tag, flags, first, size)
    return found


def blkid_at(image, offset):
    found = subprocess.run(["blkid", "-p", "-O", str(offset), "-o", "export", str(image)],
                           capture_output=True, text=True, check=False).stdout
    return dict(line.split("=", 1) for line in found.splitlines() if "=" in line)


def digest(image):
    return hashlib.sha256(image.read_bytes()).hexdigest()


def test_a_whole_disk_gets_its_partition_label_swap_and_pool(machine, inside):
    m = machine(disks={"c0t0d0": "4G"})
    done = inside(m, f"""
        reports = []
        found["implicit"] = f.create(dict({WHOLE_DISK!r}, ti_zfs_rpool_name="rpool",
                                          ti_zfs_rpool_device="c0t0d0s0"), reports)
        found["reports"] = reports
        found["swap"] = sh("swap -l")[1]
        found["status"] = sh("zpool status rpool")[1]
    """)
    assert done["implicit"] == 0, done.log
    assert done["reports"] == [[4, 1, 3, 100], [4, 2, 6, 100], [4, 3, 40, 100], [4, 4, 100, 100]]
    assert "/dev/dsk/c0t0d0s1 " in done["swap"]
    assert " c0t0d0s0 " in done["status"]

    [partition] = partitions(m.image("c0t0d0"))
    assert (partition["type"], partition.get("bootable")) == ("bf", True)
    layout = slices(m.image("c0t0d0"), partition["start"])
    data_cylinders = partition["size"] // CYLINDER - 2
    swap_cylinders = (512 * 2048 + CYLINDER // 2) // CYLINDER
    assert layout == {
        0: (2, 0, (1 + swap_cylinders) * CYLINDER, (data_cylinders - 1 - swap_cylinders) * CYLINDER),
        1: (3, 1, CYLINDER, swap_cylinders * CYLINDER),
        2: (5, 1, 0, data_cylinders * CYLINDER),
        8: (1, 1, 0, CYLINDER),
    }
    pool = blkid_at(m.image("c0t0d0"), (partition["start"] + layout[0][2]) * SECTOR)
    assert (pool.get("TYPE"), pool.get("LABEL")) == ("zfs_member", "rpool"), pool


def test_preparing_a_disk_spares_the_disk_whose_name_extends_it(machine, inside):
    m = machine()
    for disk in ("c0t0d1", "c0t0d10"):
        m.disk_from_sfdisk(disk, "128M", "label: dos\nstart=2048, type=83\n")
    done = inside(m, """
        for disk in ("c0t0d1", "c0t0d10"):
            sh(f"newfs /dev/rdsk/{disk}p1 </dev/null && mkdir -p /mnt/{disk}"
               f" && mount -F ufs /dev/dsk/{disk}p1 /mnt/{disk} && swap -a /dev/dsk/{disk}p0")
        found["before"] = sh("grep -c /mnt/ /etc/mnttab")[1]
        found["fdisk"] = f.create({"ti_target_type": ("u32", 0), "ti_fdisk_disk_name": "c0t0d1"})
        found["mounted"] = sh("awk '{print $2}' /etc/mnttab | grep /mnt/")[1].split()
        found["swap"] = sh("swap -l | awk 'NR > 1 {print $1}'")[1].split()
    """)
    assert done["before"] == "2\n", done.log
    assert done["fdisk"] == 0, done.log
    assert done["mounted"] == ["/mnt/c0t0d10"]
    assert done["swap"] == ["/dev/dsk/c0t0d10p0"]


def test_a_slice_past_the_label_is_refused_before_anything_is_written(machine, inside):
    m = machine(disks={"c0t0d0": "1G"})
    inside(m, f"""found["laid"] = f.create({WHOLE_DISK!r})""", name="lay.py")
    before = digest(m.image("c0t0d0"))
    explicit = {"ti_target_type": ("u32", 2), "ti_slice_disk_name": "c0t0d0",
                "ti_slice_num": ("u16", 2), "ti_slice_parts": ("u16", [0, 16]),
                "ti_slice_tags": ("u16", [2, 2]), "ti_slice_flags": ("u16", [0, 0]),
                "ti_slice_1stsecs": ("u64", [CYLINDER, 2 * CYLINDER]),
                "ti_slice_sizes": ("u64", [CYLINDER, CYLINDER])}
    done = inside(m, f"""found["vtoc"] = f.create({explicit!r})""", name="refused.py")
    assert done["vtoc"] == 6
    assert "slice number 16 is out of range" in done.log
    assert digest(m.image("c0t0d0")) == before


def test_a_partition_that_is_kept_keeps_its_entry(machine, inside):
    m = machine()
    m.disk_from_sfdisk("c0t0d0", "1G", "label: dos\nstart=2048, size=409600, type=7\n")
    [kept] = partitions(m.image("c0t0d0"))
    rest = kept["start"] + kept["size"]
    table = {"ti_target_type": ("u32", 0), "ti_fdisk_disk_name": "c0t0d0",
             "ti_fdisk_part_num": ("u16", 4),
             "ti_fdisk_part_preserve": ("bools", [1, 0, 0, 0]),
             "ti_fdisk_part_ids": ("u8", [0, 191, 0, 0]),
             "ti_fdisk_part_active": ("u8", [0, 1, 0, 0]),
             "ti_fdisk_part_rsects": ("u64", [kept["start"], rest, 0, 0]),
             "ti_fdisk_part_numsects": ("u64", [kept["size"], 2097152 - rest, 0, 0])}
    done = inside(m, f"""found["table"] = f.create({table!r})""")
    assert done["table"] == 0, done.log
    first, second = partitions(m.image("c0t0d0"))
    assert first == kept
    assert (second["start"], second["size"], second["type"], second.get("bootable")) == (
        rest, 2097152 - rest, "bf", True)


def test_the_boot_loader_makes_the_pool_partition_the_one_active_one(machine, inside):
    m = machine()
    m.disk_from_sfdisk("c0t0d0", "1G", "label: dos\nstart=2048, size=204800, type=83, bootable\n"
                                       "type=bf\n")
    done = inside(m, """
        sh("zpool create rpool c0t0d0s2")
        f.create({"ti_target_type": ("u32", 6), "ti_be_name": "velmora", "ti_be_rpool_name": "rpool",
                  "ti_be_fs_names": ["/"], "ti_be_shared_fs_names": []})
        sh("zpool set bootfs=rpool/ROOT/velmora rpool")
        found["boot"] = f.task("ict_installboot", "/a", "rpool")
        found["menu"] = open("/rpool/boot/grub/menu.lst").read()
    """)
    assert done["boot"] == [0, 0], done.log
    assert [p.get("bootable", False) for p in partitions(m.image("c0t0d0"))] == [False, True]
    assert "title velmora\nbootfs rpool/ROOT/velmora\n" in done["menu"]


def test_explicit_slices_are_moved_onto_whole_cylinders_past_the_boot_cylinder(machine, inside):
    m = machine(disks={"c0t0d0": "1G"})
    plain = dict(WHOLE_DISK, ti_slice_swap=("bool", False))
    # Slice 0 starts in the boot cylinder, slice 3 just short of a cylinder boundary and one that
    # is not a whole number of cylinders long, slice 4 lies inside the boot cylinder.
    explicit = {"ti_target_type": ("u32", 2), "ti_slice_disk_name": "c0t0d0",
                "ti_slice_num": ("u16", 3), "ti_slice_parts": ("u16", [0, 3, 4]),
                "ti_slice_tags": ("u16", [2, 4, 7]), "ti_slice_flags": ("u16", [0, 0, 0]),
                "ti_slice_1stsecs": ("u64", [0, 21 * CYLINDER - 100, 0]),
                "ti_slice_sizes": ("u64", [10 * CYLINDER, 3 * CYLINDER + 7, CYLINDER - 1])}
    done = inside(m, f"""
        found["laid"] = f.create({plain!r})
        found["vtoc"] = f.create({explicit!r})
    """)
    assert (done["laid"], done["vtoc"]) == (0, 0), done.log
    [partition] = partitions(m.image("c0t0d0"))
    data_cylinders = partition["size"] // CYLINDER - 2
    assert slices(m.image("c0t0d0"), partition["start"]) == {
        0: (2, 0, CYLINDER, 9 * CYLINDER),
        2: (5, 1, 0, data_cylinders * CYLINDER),
        3: (4, 0, 21 * CYLINDER, 3 * CYLINDER),
        8: (1, 1, 0, CYLINDER),
    }
    assert "Size&start of slice 4 adjusted to 0" in done.log


# Disks whose default layout leaves just below and just at each limit of the swap size table.
SWAP_LIMITS = [("c0t0d0", 1309, 512), ("c0t1d0", 1310, 1024), ("c0t2d0", 2614, 1024),
               ("c0t3d0", 2615, 2048)]


def test_the_swap_slice_grows_with_the_space_at_each_limit(machine, inside):
    m = machine(disks={disk: str(cylinders * CYLINDER * SECTOR)
                       for disk, cylinders, _ in SWAP_LIMITS})
    done = inside(m, f"""
        found["laid"] = [f.create(dict({WHOLE_DISK!r}, ti_fdisk_disk_name=disk))
                         for disk in {[disk for disk, _, _ in SWAP_LIMITS]!r}]
    """)
    assert done["laid"] == [0] * len(SWAP_LIMITS), done.log
    limits = [10240, 10240, 20480, 20480]
    for (disk, _, swap_mib), limit, below in zip(SWAP_LIMITS, limits, [True, False] * 2):
        [partition] = partitions(m.image(disk))
        available = partition["size"] // CYLINDER - 2 - 1
        usable_mib = (available * CYLINDER + 1) // 2048
        assert (usable_mib < limit) == below, (disk, usable_mib)
        swap = slices(m.image(disk), partition["start"])[1]
        swap_cylinders = (swap_mib * 2048 + CYLINDER // 2) // CYLINDER
        assert swap == (3, 1, CYLINDER, swap_cylinders * CYLINDER), disk


def test_a_kept_partition_must_match_an_entry_in_start_and_size(machine, inside):
    m = machine()
    m.disk_from_sfdisk("c0t0d0", "1G", "label: dos\nstart=2048, size=409600, type=7\n")
    before = digest(m.image("c0t0d0"))
    table = {"ti_target_type": ("u32", 0), "ti_fdisk_disk_name": "c0t0d0",
             "ti_fdisk_part_num": ("u16", 2), "ti_fdisk_part_preserve": ("bools", [1, 0]),
             "ti_fdisk_part_ids": ("u8", [7, 191]), "ti_fdisk_part_active": ("u8", [0, 1]),
             "ti_fdisk_part_rsects": ("u64", [2048, 411648]),
             "ti_fdisk_part_numsects": ("u64", [409599, 409600])}
    done = inside(m, f"""found["table"] = f.create({table!r})""")
    assert done["table"] == 2
    assert ("Partition 1 can't be preserved, matching entry not found in orig. part. table"
            in done.log)
    assert digest(m.image("c0t0d0")) == before
