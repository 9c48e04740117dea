"""The records that cross libmaestral's C interface, for callers that drive it through ctypes
inside a sandbox: the progress record with its callback type, and the disk and partition
records."""

import ctypes

NUMPART = 36

maestral = ctypes.CDLL("libmaestral.so.1")


class CallbackInfo(ctypes.Structure):
    _fields_ = [("milestones", ctypes.c_int32), ("curr_milestone", ctypes.c_int32),
                ("callback_type", ctypes.c_int32), ("percentage_done", ctypes.c_int16),
                ("message", ctypes.c_char_p)]


CALLBACK = ctypes.CFUNCTYPE(None, ctypes.POINTER(CallbackInfo), ctypes.c_size_t)


class DiskInfo(ctypes.Structure):
    pass


DiskInfo._fields_ = [("disk_name", ctypes.c_char_p), ("disk_volname", ctypes.c_char_p),
                     ("disk_devid", ctypes.c_char_p), ("disk_device_path", ctypes.c_char_p),
                     ("disk_size", ctypes.c_uint32), ("disk_size_total", ctypes.c_uint32),
                     ("disk_type", ctypes.c_uint32), ("vendor", ctypes.c_char_p),
                     ("boot_disk", ctypes.c_int32), ("label", ctypes.c_uint32),
                     ("removable", ctypes.c_int32), ("serial_number", ctypes.c_char_p),
                     ("disk_cyl_size", ctypes.c_uint32), ("disk_size_sec", ctypes.c_uint64),
                     ("next", ctypes.POINTER(DiskInfo))]


class PartitionInfo(ctypes.Structure):
    _fields_ = [("partition_id", ctypes.c_uint8), ("partition_size", ctypes.c_uint32),
                ("partition_offset", ctypes.c_uint32), ("partition_order", ctypes.c_uint8),
                ("partition_type", ctypes.c_uint8), ("content_type", ctypes.c_int),
                ("active", ctypes.c_int), ("partition_size_sec", ctypes.c_uint64),
                ("partition_offset_sec", ctypes.c_uint64)]


class DiskPartitionInfo(ctypes.Structure):
    _fields_ = [("disk_name", ctypes.c_char_p), ("pinfo", PartitionInfo * NUMPART)]


TABLE = ctypes.POINTER(DiskPartitionInfo)
