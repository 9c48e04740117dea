"""The image-building targets: a ramdisk is made, filled, released and found again with its
files; names with quotes, blanks, $(...) and ; reach every command as one literal word."""

ARCHIVE = "/tmp/boot 'archive'; $(touch /tmp/pwned)"
MOUNT = "/tmp/it's a `touch /tmp/pwned` dir"
RAMDISK = {"ti_target_type": ("u32", 8), "ti_kx_ramdisk_size": ("u32", 4096),
           "ti_kx_ramdisk_bytes_per_inode": ("u32", 4096),
           "ti_kx_ramdisk_bootarch_name": ARCHIVE, "ti_kx_ramdisk_dest": MOUNT,
           "ti_kx_ramdisk_fs_type": ("u16", 1)}
RELEASE = {"ti_target_type": ("u32", 8), "ti_kx_ramdisk_bootarch_name": ARCHIVE,
           "ti_kx_ramdisk_dest": MOUNT}


def test_a_ramdisk_keeps_its_files_past_its_release(machine, inside):
    done = inside(machine(), f"""
        # The name's own "/" makes folders of its front part; the shell must see it all as one word.
        os.makedirs(os.path.dirname({ARCHIVE!r}))
        found["made"] = f.create({RAMDISK!r})
        found["size"] = os.path.getsize({ARCHIVE!r})
        with open(os.path.join({MOUNT!r}, "kept"), "w") as kept:
            kept.write("still here\\n")
        found["released"] = f.release({RELEASE!r})
        found["left"] = [os.path.exists({MOUNT!r}), os.path.exists({ARCHIVE!r})]
        status, device = sh("lofiadm -a " + "'" + {ARCHIVE!r}.replace("'", "'\\\\''") + "'")
        os.makedirs("/tmp/again")
        found["again"] = sh("mount -F ufs " + device.strip() + " /tmp/again && cat /tmp/again/kept")
        found["pwned"] = os.path.exists("/tmp/pwned")
    """)
    assert done["made"] == 0, done.log
    assert done["size"] == 4096 * 1024
    assert done["released"] == 0, done.log
    assert done["left"] == [False, True]
    assert done["again"] == [0, "still here\n"]
    assert not done["pwned"]


def test_ramdisk_failures(machine, inside):
    done = inside(machine(), f"""
        found["fs type"] = f.create(dict({RAMDISK!r}, ti_kx_ramdisk_fs_type=("u16", 2)))
        found["file"] = os.path.exists({ARCHIVE!r})
        # Nothing is mounted there: the release goes on, detaches and removes the folder.
        sh("mkfile 1m /tmp/file")
        device = sh("lofiadm -a /tmp/file")[1].strip()
        os.makedirs("/tmp/unmounted")
        found["release"] = f.release({{"ti_target_type": ("u32", 8),
                                       "ti_kx_ramdisk_bootarch_name": "/tmp/file",
                                       "ti_kx_ramdisk_dest": "/tmp/unmounted"}})
        found["after"] = [os.path.exists(device), os.path.exists("/tmp/unmounted")]
        found["directory"] = f.create({{"ti_target_type": ("u32", 7), "ti_kx_ufs_dest": {MOUNT!r} + "/a/b"}})
        found["tree"] = os.path.isdir({MOUNT!r} + "/a/b")
        found["no name"] = f.create({{"ti_target_type": ("u32", 7)}})
    """)
    assert done["fs type"] == 14 and not done["file"]
    assert done["release"] == 3 and done["after"] == [False, False], done.log
    assert (done["directory"], done["tree"], done["no name"]) == (0, True, 14)
