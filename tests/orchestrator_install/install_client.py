"""A caller of libmaestral inside a sandbox, as the wizard is one: discovery, the choice of the
install partition on the one disk, and an installation whose progress records it collects. The
partition is the whole disk, one that the partition model creates in a free primary or logical
region, a new one that the caller places in the disk order, or a discovered one that the caller
gives the install type. The transfer copies the small payload folder /payload, not the whole live
system, through a caller's list."""

import ctypes
import json
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import foundry_calls as f  # noqa: E402  attribute lists through libnvpair
from maestral_records import CALLBACK, TABLE, maestral  # noqa: E402

WAIT_LIMIT = 600  # seconds: a run that never reports its end fails instead of hanging

BRENVIK2 = 0xBF
CONTENT_BRENVIK = 1
RESIZE_BY_ORDER = 1
FIND_A_PLACE = (1 << 64) - 1
LARGEST = 0

records = []
changed = threading.Condition()


def on_progress(info, _unused):
    record = info.contents
    with changed:
        records.append((record.curr_milestone, record.percentage_done))
        changed.notify_all()


callback = CALLBACK(on_progress)


def wait_for(done):
    with changed:
        if not changed.wait_for(lambda: done(records), timeout=WAIT_LIMIT):
            raise SystemExit(f"no end seen: {records}")


for name, restype in (("om_initiate_target_discovery", ctypes.c_int16),
                      ("om_get_disk_info", ctypes.c_void_p),
                      ("om_init_disk_partition_info", ctypes.c_void_p),
                      ("om_init_slice_info", ctypes.c_void_p),
                      ("om_encrypt_passwd", ctypes.c_char_p),
                      ("om_get_error", ctypes.c_uint16)):
    getattr(maestral, name).restype = restype
maestral.om_set_disk_partition_info.argtypes = [ctypes.c_int16, ctypes.c_void_p]
maestral.om_get_disk_partition_info.restype = TABLE
maestral.om_get_disk_partition_info.argtypes = [ctypes.c_int16, ctypes.c_char_p]
maestral.om_validate_and_resize_disk_partitions.restype = TABLE
maestral.om_validate_and_resize_disk_partitions.argtypes = [ctypes.c_int16, TABLE, ctypes.c_int]
maestral.om_free_disk_partition_info.argtypes = [ctypes.c_int16, TABLE]
maestral.om_create_partition.argtypes = [ctypes.c_uint8, ctypes.c_uint64, ctypes.c_uint64,
                                         ctypes.c_bool, ctypes.c_bool]
maestral.om_set_slice_info.argtypes = [ctypes.c_int16, ctypes.c_void_p]
maestral.om_init_disk_partition_info.argtypes = [ctypes.c_void_p]
maestral.om_init_slice_info.argtypes = [ctypes.c_char_p]
maestral.om_perform_install.argtypes = [ctypes.c_void_p, CALLBACK]
maestral.om_encrypt_passwd.argtypes = [ctypes.c_char_p, ctypes.c_char_p]


def discover():
    handle = maestral.om_initiate_target_discovery(callback)
    wait_for(lambda seen: (3, 100) in seen)
    total = ctypes.c_int()
    disks = maestral.om_get_disk_info(handle, ctypes.byref(total))
    name = ctypes.cast(disks, ctypes.POINTER(ctypes.c_char_p))[0]
    return handle, disks, name


def whole_disk(handle, disks, _name, _target):
    table = maestral.om_init_disk_partition_info(disks)
    assert maestral.om_set_disk_partition_info(handle, table) == 0
    maestral.om_create_target_partition_info_if_absent()


def discovered(handle, name):
    table = maestral.om_get_disk_partition_info(handle, name)
    assert table, maestral.om_get_error()
    return table


# The partition model finds the largest free region of the group and fills it.
def created(handle, _disks, name, target):
    table = discovered(handle, name)
    assert maestral.om_set_disk_partition_info(handle, table) == 0
    maestral.om_free_disk_partition_info(handle, table)
    assert maestral.om_create_partition(BRENVIK2, FIND_A_PLACE, LARGEST, False,
                                        target["logical"]) == 1, maestral.om_get_error()


# A discovered partition given the install type; as on the disk screen, the edited copy is laid
# out and the laid-out table committed.
def reused(handle, _disks, name, target):
    table = discovered(handle, name)
    entry = table.contents.pinfo[target["id"] - 1]
    assert entry.partition_type != 0, "no such partition to reuse"
    entry.partition_type = BRENVIK2
    entry.content_type = CONTENT_BRENVIK
    commit_laid_out(handle, table)


# A new partition as the disk screen makes one: it gets a size in MiB and the place after another
# one in the disk order, the partitions behind it move one place on, and the layout gives it its
# sectors.
def ordered(handle, _disks, name, target):
    table = discovered(handle, name)
    entries = table.contents.pinfo
    place = entries[target["after"] - 1].partition_order + 1
    for entry in entries:
        if entry.partition_type != 0 and entry.partition_order >= place:
            entry.partition_order += 1
    entry = entries[target["id"] - 1]
    assert entry.partition_type == 0, "the slot is taken"
    entry.partition_id = target["id"]
    entry.partition_type = BRENVIK2
    entry.content_type = CONTENT_BRENVIK
    entry.partition_size = target["mib"]
    entry.partition_order = place
    commit_laid_out(handle, table)


def commit_laid_out(handle, table):
    laid_out = maestral.om_validate_and_resize_disk_partitions(handle, table, RESIZE_BY_ORDER)
    assert laid_out, maestral.om_get_error()
    assert maestral.om_set_disk_partition_info(handle, laid_out) == 0
    for made in (table, laid_out):
        maestral.om_free_disk_partition_info(handle, made)


CHOOSE_PARTITION = {"whole": whole_disk, "create": created, "reuse": reused, "order": ordered}


def commit(handle, disks, name, target):
    CHOOSE_PARTITION[target["kind"]](handle, disks, name, target)
    assert maestral.om_finalize_fdisk_info_for_TI() == 1
    slices = maestral.om_init_slice_info(name)
    assert maestral.om_set_slice_info(handle, slices) == 0
    assert maestral.om_finalize_vtoc_for_TI(0) == 1


PAYLOAD_COPY = {
    "TM_ATTR_MECHANISM": ("u32", 0),
    "TM_CPIO_ACTION": ("u32", 0),
    "TM_CPIO_SRC_MNTPT": "/payload",
    "TM_CPIO_DST_MNTPT": "/a",
}


def request(name, choices):
    root_hash = maestral.om_encrypt_passwd(choices["root_password"].encode(), b"root")
    user_hash = maestral.om_encrypt_passwd(choices["user_password"].encode(),
                                           choices["login"].encode())
    values = {
        "install_type": ("u8", 1),
        "disk_name": name.decode(),
        "default_locale": choices["locale"],
        "root_password": root_hash.decode(),
        "user_name": choices["user_name"],
        "login_name": choices["login"],
        "user_password": user_hash.decode(),
        "host_name": choices["host_name"],
        "transfer_params": ("lists", choices.get("transfer", [PAYLOAD_COPY])),
    }
    made = f.attributes(values)
    # The sizes are signed: -1 asks for the installer's own choice.
    for key in ("swap_size", "dump_size"):
        if key in choices:
            added = f.nvpair.nvlist_add_int32(made.handle, key.encode(),
                                              ctypes.c_int32(choices[key]))
            assert added == 0, key
    return made


def typed(value):
    """JSON has no tuples: a list [kind, number] stands for a typed value."""
    if isinstance(value, list) and len(value) == 2 and value[0] in f.SCALARS:
        return tuple(value)
    return value


def main():
    choices = json.loads(sys.argv[1])
    if "transfer" in choices:
        choices["transfer"] = [{k: typed(v) for k, v in step.items()}
                               for step in choices["transfer"]]
    handle, disks, name = discover()
    if choices.get("commit", True):
        commit(handle, disks, name, choices.get("target", {"kind": "whole"}))
    attrs = request(name, choices)
    with changed:
        records.clear()
    started = maestral.om_perform_install(attrs.handle, callback)
    found = {"started": started, "code": maestral.om_get_error(), "disk": name.decode()}
    if started == 0:
        wait_for(lambda seen: any(m == -1 or (m == 8 and p == 100) for m, p in seen))
    found["records"] = records
    found["target_mounted"] = os.path.ismount("/a")
    print("RESULT " + json.dumps(found), flush=True)


main()
