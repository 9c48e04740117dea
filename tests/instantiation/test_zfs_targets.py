"""The root pool, its file systems and volumes, the boot environment and its snapshot, made
through libfoundry and libcoda on a real disk image, read back by zpool, zfs, swap, dumpadm and
blkid, and found again by the next run."""

import subprocess

POOL_ON_DISK = {"ti_zfs_rpool_name": "rpool", "ti_zfs_rpool_device": "c0t0d0p0"}
VOLUMES = {"ti_target_type": ("u32", 5), "ti_zfs_vol_num": ("u16", 2),
           "ti_zfs_vol_pool_name": "rpool", "ti_zfs_vol_names": ["swap", "dump"],
           "ti_zfs_vol_mb_sizes": ("u32", [64, 32]), "ti_zfs_vol_types": ("u16", [1, 2])}
BOOT_ENVIRONMENT = {"ti_target_type": ("u32", 6), "ti_be_name": "velmora",
                    "ti_be_rpool_name": "rpool", "ti_be_fs_names": ["/"],
                    "ti_be_shared_fs_names": ["/export", "/export/home", "/export/home/joe"],
                    "ti_be_mountpoint": "/a"}
TRICKY = "it's a $(touch /tmp/pwned); `touch /tmp/pwned` \"word\""


def blkid(image):
    found = subprocess.run(["blkid", "-p", "-o", "export", str(image)], capture_output=True,
                           text=True, check=False).stdout
    return dict(line.split("=", 1) for line in found.splitlines() if "=" in line)


def test_a_whole_installation_layout_is_made_and_the_next_run_imports_it(machine, inside):
    m = machine(disks={"c0t0d0": "2G"})
    made = inside(m, f"""
        reports = []
        found["implicit"] = f.create(dict({POOL_ON_DISK!r},
            ti_zfs_fs_num=("u16", 2), ti_zfs_fs_pool_name="rpool",
            ti_zfs_fs_names=["data", "data/logs"],
            ti_zfs_properties=("lists", [{{"ti_zfs_prop_names": ["compression"],
                                           "ti_zfs_prop_values": ["on"]}},
                                          {{"ti_zfs_prop_names": ["velmora:note"],
                                           "ti_zfs_prop_values": [{TRICKY!r}]}}])), reports)
        found["reports"] = reports
        found["volumes"] = f.create({VOLUMES!r})
        found["be"] = f.create({BOOT_ENVIRONMENT!r})
        found["snapshot"] = f.task("ict_snapshot", "velmora", "install")
        found["ready"] = f.task("ict_mark_root_pool_ready", "rpool")
        # An existing file system is skipped, properties and all; the next one is made.
        found["again"] = f.create({{"ti_target_type": ("u32", 4), "ti_zfs_fs_num": ("u16", 2),
            "ti_zfs_fs_pool_name": "rpool", "ti_zfs_fs_names": ["data", "more"],
            "ti_zfs_properties": ("lists", [{{"ti_zfs_prop_names": ["velmora:x"],
                                              "ti_zfs_prop_values": ["again"]}},
                                             {{"ti_zfs_prop_names": ["velmora:x"],
                                              "ti_zfs_prop_values": ["new"]}}])}})
        check = {{"ti_target_type": ("u32", 4), "ti_zfs_fs_num": ("u16", 1),
                  "ti_zfs_fs_pool_name": "rpool"}}
        found["exists"] = [f.exists(dict(check, ti_zfs_fs_names=[name])) for name in ("data", "nope")]
        found["properties"] = sh("zfs get -H -o value fennrow:install rpool;"
                                 " zfs get -H -o value compression rpool/data;"
                                 " zfs get -H -o value velmora:note rpool/data/logs;"
                                 " zfs get -H -o value velmora:x rpool/data rpool/more")[1]
        found["volume blocks"] = sh("zfs get -H -o value refreservation,velmora:volblocksize rpool/dump rpool/swap")[1]
        found["pwned"] = os.path.exists("/tmp/pwned")
        found["grub"] = os.path.isdir("/rpool/boot/grub")
        found["swap"] = sh("swap -l")[1]
        found["dump"] = sh("dumpadm")[1]
        found["mounts"] = sh("awk '$2 ~ /^\\\\/a/ {{print $1, $2}}' /proc/self/mounts")[1]
        found["snapshots"] = sh("zfs list -H -o name -t snapshot")[1]
        found["status"] = sh("zpool status rpool")[1]
        found["unmount"] = f.be_unmount("velmora")
        found["after unmount"] = sh("awk '$2 ~ /^\\/a/' /proc/self/mounts;"
                                    " zfs get -H -o value mountpoint rpool/ROOT/velmora")[1]
    """)
    assert (made["implicit"], made["volumes"], made["be"], made["again"]) == (0, 0, 0, 0), made.log
    assert made["reports"] == [[2, 3, 40, 100], [2, 4, 100, 100]]
    assert made["snapshot"] == [0, 0] and made["ready"] == [0, 0]
    assert made["exists"] == [True, False]
    assert made["properties"].split("\n") == ["ready", "on", TRICKY, "-", "new", ""]
    assert not made["pwned"] and made["grub"]
    assert made["volume blocks"].split() == ["32M", "131072", "64M", "4096"]
    assert "/dev/zvol/dsk/rpool/swap" in made["swap"]
    assert "Dump device: /dev/zvol/dsk/rpool/dump (dedicated)" in made["dump"]
    assert made["mounts"].splitlines() == [
        "rpool/ROOT/velmora /a", "rpool/export /a/export", "rpool/export/home /a/export/home",
        "rpool/export/home/joe /a/export/home/joe"]
    assert "rpool/ROOT/velmora@install" in made["snapshots"].split()
    assert " c0t0d0p0 " in made["status"], "the pool's device goes by its bare name"
    assert made["unmount"] == 0 and made["after unmount"] == "/\n"

    label = blkid(m.image("c0t0d0"))
    assert (label.get("TYPE"), label.get("LABEL")) == ("zfs_member", "rpool"), label

    again = inside(m, """
        found["import"] = sh("zpool import rpool")[0]
        found["state"] = sh("zfs get -H -o value fennrow:install rpool")[1]
        found["links"] = sorted(os.listdir("/dev/zvol/dsk/rpool"))
        found["snapshots"] = sh("zfs list -H -o name -t snapshot")[1]
    """, name="again.py")
    assert again["import"] == 0, again.log
    assert again["state"] == "ready\n"
    assert again["links"] == ["dump", "swap"]
    assert "rpool/ROOT/velmora@install" in again["snapshots"].split()


def test_releasing_a_pool_moves_dump_and_swap_off_it_first(machine, inside):
    m = machine(disks={"c0t0d0": "1G", "c0t1d0": "64M"})
    done = inside(m, f"""
        f.create({POOL_ON_DISK!r})
        f.create({VOLUMES!r})
        sh("swap -a /dev/dsk/c0t1d0p0")
        # The pool's swap and dump volumes hold it.
        found["held"] = sh("zpool destroy -f rpool")[0]
        found["release"] = f.release({{"ti_target_type": ("u32", 3), "ti_zfs_rpool_name": "rpool"}})
        found["gone"] = sh("zpool list rpool")[0]
        found["swap"] = sh("swap -l")[1]
        found["dump"] = sh("dumpadm")[1]
        found["nameless"] = f.release({{"ti_target_type": ("u32", 3)}})
    """)
    assert done["held"] != 0
    assert done["release"] == 0, done.log
    assert done["gone"] != 0
    assert "/dev/dsk/c0t1d0p0" in done["swap"] and "zvol" not in done["swap"]
    assert "Dump device: /dev/dsk/c0t1d0p0 (swap)" in done["dump"]
    assert done["nameless"] == 8
    assert "ZFS pool rpool was successfully released" in done.log


def test_an_existing_pool_is_kept_only_when_asked(machine, inside):
    m = machine(disks={"c0t0d0": "512M", "c0t1d0": "512M"})
    done = inside(m, """
        for pool, disk in (("first", "c0t0d0"), ("second", "c0t1d0")):
            sh(f"zpool create {pool} {disk}p0 && zfs set velmora:mark=old {pool}")
        found["kept"] = f.create({"ti_zfs_rpool_name": "first", "ti_zfs_rpool_device": "c0t0d0p0",
                                  "ti_zfs_rpool_preserve": ("bool", True)})
        found["renewed"] = f.create({"ti_zfs_rpool_name": "second", "ti_zfs_rpool_device": "c0t1d0p0",
                                     "ti_zfs_rpool_preserve": ("bool", False)})
        found["marks"] = sh("zfs get -H -o value velmora:mark,fennrow:install first second")[1]
        found["grub"] = [os.path.isdir(f"/{pool}/boot/grub") for pool in ("first", "second")]
    """)
    assert (done["kept"], done["renewed"]) == (0, 0), done.log
    assert done["marks"].split() == ["old", "-", "-", "busy"]
    assert done["grub"] == [False, True]


REFUSED = [
    # (what is wrong, the list's changes to a good volume list, code)
    ("properties for fewer volumes", {"ti_zfs_properties": ("lists", [{}])}, 8),
    ("sizes for fewer volumes", {"ti_zfs_vol_mb_sizes": ("u32", [64])}, 8),
    ("types for fewer volumes", {"ti_zfs_vol_types": ("u16", [1])}, 8),
    ("names for fewer volumes", {"ti_zfs_vol_names": ["swap"]}, 8),
    ("a property without its value", {"ti_zfs_properties": ("lists", [
        {"ti_zfs_prop_names": ["velmora:a", "velmora:b"], "ti_zfs_prop_values": ["1"]}, {}])}, 8),
]
GOOD_VOLUMES = {"ti_target_type": ("u32", 5), "ti_zfs_vol_num": ("u16", 2),
                "ti_zfs_vol_pool_name": "rpool", "ti_zfs_vol_names": ["one", "two"],
                "ti_zfs_vol_mb_sizes": ("u32", [16, 16])}
GOOD_FILE_SYSTEMS = {"ti_target_type": ("u32", 4), "ti_zfs_fs_num": ("u16", 2),
                     "ti_zfs_fs_pool_name": "rpool", "ti_zfs_fs_names": ["one", "two"]}
REFUSED_FS = [
    ("properties for fewer file systems", {"ti_zfs_properties": ("lists", [{}])}),
    ("names for fewer file systems", {"ti_zfs_fs_names": ["one"]}),
    ("a property without its value", {"ti_zfs_properties": ("lists", [
        {}, {"ti_zfs_prop_names": ["velmora:a"], "ti_zfs_prop_values": []}])}),
]


def test_short_arrays_are_refused_before_any_data_set_is_made(machine, inside):
    m = machine(disks={"c0t0d0": "512M"})
    done = inside(m, f"""
        f.create({POOL_ON_DISK!r})
        found["volumes"] = [f.create(dict({GOOD_VOLUMES!r}, **change)) for _, change, _ in {REFUSED!r}]
        found["file systems"] = [f.create(dict({GOOD_FILE_SYSTEMS!r}, **change)) for _, change in {REFUSED_FS!r}]
        found["data sets"] = sh("zfs list -H -o name")[1].split()
        # A command that does not fit its buffer is not run at all, and fails the step.
        found["too long"] = f.create(dict({GOOD_FILE_SYSTEMS!r}, ti_zfs_fs_num=("u16", 1),
            ti_zfs_fs_names=["long"], ti_zfs_properties=("lists", [
                {{"ti_zfs_prop_names": ["velmora:long"], "ti_zfs_prop_values": ["x" * 1000]}}])))
        found["long value"] = sh("zfs get -H -o value velmora:long rpool/long")[1]
    """)
    assert done["volumes"] == [code for _, _, code in REFUSED], done.log
    assert done["file systems"] == [8] * len(REFUSED_FS), done.log
    assert done["data sets"] == ["rpool"]
    assert done["too long"] == 8 and done["long value"] == "-\n"
    assert "zfm_system: Couldn't redirect stderr" in done.log
