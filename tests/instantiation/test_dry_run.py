"""Dry run: the commands that change disks, pools and files are logged and not run; queries,
the disk's swap release and the host's boot-environment library still act, as callers expect."""

import hashlib
import subprocess


def digest(image):
    return hashlib.sha256(image.read_bytes()).hexdigest()


def test_dry_run_logs_what_it_would_change_and_changes_only_what_it_must(machine, inside):
    m = machine(disks={"c0t0d0": "1G", "c0t1d0": "512M"})
    inside(m, """found["laid"] = f.create({"ti_fdisk_disk_name": "c0t0d0",
                                            "ti_fdisk_wdisk_fl": ("bool", True),
                                            "ti_slice_default_layout": ("bool", True)})""",
           name="lay.py")
    label = digest(m.image("c0t0d0"))
    done = inside(m, """
        sh("swap -a /dev/dsk/c0t0d0s2; swap -a /dev/dsk/c0t1d0p0")
        sh("zpool create rpool c0t1d0p0 && zfs create rpool/kept")
        f.dry_run()
        f.dry_run()
        found["disk"] = f.create({"ti_fdisk_disk_name": "c0t0d0", "ti_fdisk_wdisk_fl": ("bool", True),
                                  "ti_slice_num": ("u16", 1), "ti_slice_parts": ("u16", [0]),
                                  "ti_slice_tags": ("u16", [2]), "ti_slice_flags": ("u16", [0]),
                                  "ti_slice_1stsecs": ("u64", [0]),
                                  "ti_slice_sizes": ("u64", [1000000]),
                                  "ti_zfs_rpool_name": "dry", "ti_zfs_rpool_device": "c0t0d0s0",
                                  "ti_zfs_fs_num": ("u16", 2), "ti_zfs_fs_pool_name": "rpool",
                                  "ti_zfs_fs_names": ["kept", "new"]})
        found["swap"] = sh("swap -l | awk 'NR > 1 {print $1}'")[1].split()
        found["pools"] = sh("zpool list -H -o name")[1].split()
        found["data sets"] = sh("zfs list -H -o name -r rpool")[1].split()
        found["be"] = f.create({"ti_target_type": ("u32", 6), "ti_be_name": "velmora",
                                "ti_be_rpool_name": "rpool", "ti_be_fs_names": ["/"],
                                "ti_be_shared_fs_names": ["/export"], "ti_be_mountpoint": "/a"})
        found["mounts"] = sh("awk '$2 ~ /^\\\\/a/ {print $1, $2}' /proc/self/mounts")[1].splitlines()
        found["release"] = f.release({"ti_target_type": ("u32", 3), "ti_zfs_rpool_name": "rpool"})
        found["ramdisk"] = f.create({"ti_target_type": ("u32", 8), "ti_kx_ramdisk_size": ("u32", 1024),
                                     "ti_kx_ramdisk_bootarch_name": "/tmp/archive",
                                     "ti_kx_ramdisk_dest": "/tmp/ramdisk",
                                     "ti_kx_ramdisk_fs_type": ("u16", 1)})
        found["ramdisk release"] = f.release({"ti_target_type": ("u32", 8),
                                              "ti_kx_ramdisk_bootarch_name": "/tmp/archive",
                                              "ti_kx_ramdisk_dest": "/tmp/ramdisk"})
        found["made"] = [os.path.exists(p) for p in ("/tmp/archive", "/tmp/ramdisk")]
        found["directory"] = f.create({"ti_target_type": ("u32", 7), "ti_kx_ufs_dest": "/tmp/image/root"})
        found["directory made"] = os.path.isdir("/tmp/image/root")
    """)
    assert done["disk"] == 0, done.log
    assert digest(m.image("c0t0d0")) == label, "a dry run wrote to the disk"
    # The disk's swap is released all the same; another disk's stays.
    assert done["swap"] == ["/dev/dsk/c0t1d0p0"]
    assert done["pools"] == ["rpool"] and done["data sets"] == ["rpool", "rpool/kept"]
    for line in (("zfs cmd: /usr/sbin/zpool create -f -O 'fennrow:install'='busy' 'dry' 'c0t0d0s0' "
                  "2>&1 1>/dev/null"),
                 "dataset <rpool/kept> already exists, won't be created again",
                 "zfs cmd: /usr/sbin/zfs create -p 'rpool'/'new' 2>&1 1>/dev/null",
                 "Start of slice 0 adjusted: 0->16065",
                 "ramdisk cmd: /usr/sbin/newfs -m 0 -o space '' 0</dev/null 2>&1 1>/dev/null",
                 "ramdisk cmd: /usr/sbin/mount -o nologging '' '/tmp/ramdisk' 2>&1 1>/dev/null"):
        assert line in done.log
    # The boot-environment library is still called: the boot environment is made and mounted,
    # but the shared file systems, which commands mount, are not.
    assert done["be"] == 0 and done["mounts"] == ["rpool/ROOT/velmora /a"]
    # The dump check is only logged and so counts as found both times.
    assert done["release"] == 8 and "Dump ZFS volume can't be released" in done.log
    assert (done["ramdisk"], done["ramdisk release"], done["made"]) == (0, 0, [False, False])
    assert done["directory"] == 0 and done["directory made"]
