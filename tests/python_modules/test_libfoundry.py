"""libfoundry from Python: dictionaries become targets on a real disk image, and every
dictionary that cannot become an attribute list is refused with 21 before the library runs."""

import subprocess

POOL = {"ti_target_type": 3, "ti_zfs_rpool_name": "rpool", "ti_zfs_rpool_device": "c0t0d0p0"}


def test_pool_and_file_systems_are_created_and_released(machine, python_inside):
    m = machine(disks={"c0t0d0": "2G"})
    found = python_inside(m, f"""
        import libfoundry
        pool = {POOL!r}
        found["create"] = libfoundry.ti_create_target(pool)
        found["fs"] = libfoundry.ti_create_target({{
            "ti_target_type": 4, "ti_zfs_fs_num": 2, "ti_zfs_fs_pool_name": "rpool",
            "ti_zfs_fs_names": ["data", "data/logs"],
            "ti_zfs_properties": ({{"ti_zfs_prop_names": ["compression"],
                                    "ti_zfs_prop_values": ["on"]}},
                                  {{"ti_zfs_prop_names": ["velmora:note"],
                                    "ti_zfs_prop_values": ["kept"]}})}})
        found["listed"] = sh("zfs list -H -o name")
        found["properties"] = sh("zfs get -H -o value compression rpool/data;"
                                 " zfs get -H -o value velmora:note rpool/data/logs")
        found["release"] = libfoundry.ti_release_target(pool)
        found["after"] = sh("zpool list -H -o name")
    """)
    assert (found["create"], found["fs"], found["release"]) == (0, 0, 0)
    assert found["listed"].split() == ["rpool", "rpool/data", "rpool/data/logs"]
    assert found["properties"].split() == ["on", "kept"]
    assert found["after"] == ""


def test_whole_disk_flag_is_true_only_for_true(machine, python_inside):
    m = machine(disks={"c0t0d0": "1G", "c0t1d0": "1G"})
    found = python_inside(m, """
        import libfoundry
        table = {"ti_target_type": 0, "ti_fdisk_disk_name": "c0t0d0"}
        libfoundry.ti_create_target(dict(table, ti_fdisk_wdisk_fl=1))
        found["true"] = libfoundry.ti_create_target(dict(table, ti_fdisk_disk_name="c0t1d0",
                                                         ti_fdisk_wdisk_fl=True))
    """)
    # 1 is not True: without the whole-disk flag and without partitions, no table is written.
    assert found["true"] == 0
    assert "type=bf" in _sfdisk(m.image("c0t1d0"))
    assert "type=" not in _sfdisk(m.image("c0t0d0"))


def _sfdisk(image):
    return subprocess.run(["sfdisk", "--dump", str(image)], capture_output=True, text=True).stdout


# Every key of the table with a value of its kind; the unknown type shows that all converted.
EVERY_KEY = {
    "ti_be_fs_names": ["/"], "ti_be_fs_num": 1, "ti_be_mountpoint": "/a", "ti_be_name": "be",
    "ti_be_rpool_name": "rpool", "ti_be_shared_fs_names": ["/export"], "ti_be_shared_fs_num": 1,
    "ti_fdisk_disk_name": "c0t0d0", "ti_fdisk_part_active": [128], "ti_fdisk_part_bcyls": [0],
    "ti_fdisk_part_bheads": [1], "ti_fdisk_part_bsects": [1], "ti_fdisk_part_ecyls": [9],
    "ti_fdisk_part_eheads": [254], "ti_fdisk_part_esects": [63], "ti_fdisk_part_ids": [191],
    "ti_fdisk_part_num": 1, "ti_fdisk_part_numsects": [2 ** 40], "ti_fdisk_part_preserve": [False],
    "ti_fdisk_part_rsects": [63], "ti_fdisk_wdisk_fl": False, "ti_kx_ramdisk_bootarch_name": "f",
    "ti_kx_ramdisk_bytes_per_inode": 4096, "ti_kx_ramdisk_dest": "/d", "ti_kx_ramdisk_fs_type": 1,
    "ti_kx_ramdisk_size": 1024, "ti_kx_ufs_dest": "/u", "ti_slice_1stsecs": [0],
    "ti_slice_default_layout": True, "ti_slice_disk_name": "c0t0d0", "ti_slice_flags": [0],
    "ti_slice_num": 1, "ti_slice_parts": [0], "ti_slice_sizes": [100], "ti_slice_tags": [2],
    "ti_target_type": 99, "ti_zfs_fs_names": ["a"], "ti_zfs_fs_num": 1,
    "ti_zfs_fs_pool_name": "rpool", "ti_zfs_prop_names": ["p"], "ti_zfs_prop_values": ["v"],
    "ti_zfs_properties": ({"ti_zfs_prop_names": ["p"], "ti_zfs_prop_values": ["v"]},),
    "ti_zfs_rpool_device": "c0t0d0p0", "ti_zfs_rpool_name": "rpool",
    "ti_zfs_rpool_preserve": True, "ti_zfs_vol_num": 0,
}

# Arguments that make no attribute list. The pool's keys are there, so that a refusal that came
# too late would leave a pool behind.
REFUSED = [
    "None", "[]", "()", "(dict(pool), 1)",
    "dict(pool, ti_slice_swap=True)", "dict(pool, ti_zfs_vol_names=['swap'])",
    "dict(pool, ti_zfs_properties=[{}])", "dict(pool, ti_zfs_properties=())",
    "dict(pool, ti_zfs_properties=({'nope': 1},))", "dict(pool, ti_zfs_properties=(None,))",
    "dict(pool, ti_fdisk_part_ids=[])", "dict(pool, ti_slice_parts=[1, 'x'])",
    "dict(pool, ti_target_type='3')", "dict(pool, ti_zfs_rpool_name=b'rpool')",
    "dict(pool, ti_zfs_rpool_name='rp\\0ool')", "dict(pool, ti_zfs_rpool_name='\\udc80')",
    "dict(pool, ti_fdisk_part_numsects=[-1])", "{**pool, 5: 1}",
    "dict(pool, ti_zfs_rpool_preserve=1)", "dict(pool, ti_zfs_rpool_preserve=None)",
    "dict(pool, ti_fdisk_part_preserve=[True, 1])",
]


def test_conversions(machine, python_inside):
    m = machine(disks={"c0t0d0": "2G"})
    found = python_inside(m, f"""
        import libfoundry
        pool = {POOL!r}
        found["every key"] = libfoundry.ti_create_target({EVERY_KEY!r})
        found["empty"] = libfoundry.ti_create_target({{}})
        found["release empty"] = libfoundry.ti_release_target({{}})
        found["cut"] = libfoundry.ti_create_target({{"ti_target_type": 2 ** 32 + 99}})
        found["refused"] = {{}}
        for text in {REFUSED!r}:
            argument = eval(text)
            call = libfoundry.ti_create_target
            answers = [call(*argument) if text.startswith("(") else call(argument),
                       libfoundry.ti_release_target(argument) if not text.startswith("(") else 21]
            found["refused"][text] = answers
        found["no arguments"] = libfoundry.ti_create_target()
        found["pools"] = sh("zpool list -H -o name")
    """)
    assert found["every key"] == 12
    assert (found["empty"], found["release empty"], found["cut"]) == (0, 12, 12)
    assert found["refused"] == {text: [21, 21] for text in REFUSED}
    assert found["no arguments"] == 21
    assert found["pools"] == ""
