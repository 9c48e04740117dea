"""Runs target discovery through libmaestral's C interface and prints, as one JSON line, the
progress records and the disk and partition records that callers get."""

import ctypes
import json
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from maestral_records import CALLBACK, DiskInfo, TABLE, maestral  # noqa: E402

DONE_TIMEOUT = 120  # seconds

maestral.om_initiate_target_discovery.restype = ctypes.c_int16
maestral.om_initiate_target_discovery.argtypes = [CALLBACK]
maestral.om_get_disk_info.restype = ctypes.POINTER(DiskInfo)
maestral.om_get_disk_info.argtypes = [ctypes.c_int16, ctypes.POINTER(ctypes.c_int)]
maestral.om_free_disk_info.argtypes = [ctypes.c_int16, ctypes.POINTER(DiskInfo)]
maestral.om_get_disk_partition_info.restype = TABLE
maestral.om_get_disk_partition_info.argtypes = [ctypes.c_int16, ctypes.c_char_p]
maestral.om_free_disk_partition_info.argtypes = [ctypes.c_int16, TABLE]
maestral.om_get_error.restype = ctypes.c_uint16

reports = []
finished = threading.Event()


@CALLBACK
def on_progress(info, _unused):
    record = info.contents
    reports.append([record.curr_milestone, record.percentage_done])
    if record.curr_milestone == 3 and record.percentage_done == 100:
        finished.set()


def partitions(name):
    table = maestral.om_get_disk_partition_info(0, name)
    if not table:
        return None
    used = [{"id": p.partition_id, "start": p.partition_offset_sec, "size": p.partition_size_sec,
             "type": f"{p.partition_type:x}", "order": p.partition_order, "active": p.active,
             "content": p.content_type}
            for p in table.contents.pinfo if p.partition_type]
    maestral.om_free_disk_partition_info(0, table)
    return used


def main():
    handle = maestral.om_initiate_target_discovery(on_progress)
    result = {"handle": handle, "finished": finished.wait(DONE_TIMEOUT), "reports": reports}
    total = ctypes.c_int(-1)
    first = maestral.om_get_disk_info(0, ctypes.byref(total))
    result["total"] = total.value
    result["error"] = maestral.om_get_error()
    disks = []
    node = first
    while node:
        disk = node.contents
        name = disk.disk_name
        disks.append({"name": name.decode(), "size": disk.disk_size, "boot": disk.boot_disk,
                      "partitions": partitions(name)})
        node = disk.next
    maestral.om_free_disk_info(0, first)
    result["disks"] = disks
    print("RESULT " + json.dumps(result))


main()
