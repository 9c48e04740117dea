#!/usr/bin/python3
"""Writes the disk seeds of disk_label: a few disks, by hand, in the sparse form of
support/sparse_disk.h (a size, then numbered sectors)."""
import pathlib
import struct

SECTOR = 512
GIB = 2 * 1024 * 1024  # sectors


def entry(type_, first, count, boot=0):
    far = b"\xfe\xff\xff"  # past cylinder 1023: readers use the sector numbers
    return struct.pack("<B3sB3sII", boot, far, type_, far, first, count)


def table(*entries):
    sector = bytearray(SECTOR)
    for slot, data in enumerate(entries):
        sector[446 + 16 * slot:462 + 16 * slot] = data
    sector[510:512] = b"\x55\xaa"
    return bytes(sector)


def vtoc(volume, slices):
    sector = bytearray(SECTOR)
    struct.pack_into("<II8sHH", sector, 12, 0x600DDEEE, 1, volume, 512, 16)
    for number, (tag, flags, first, count) in slices.items():
        struct.pack_into("<HHII", sector, 72 + 12 * number, tag, flags, first, count)
    struct.pack_into("<H", sector, 508, 0xDABE)
    check = 0
    for (word,) in struct.iter_unpack("<H", sector[:510]):
        check ^= word
    struct.pack_into("<H", sector, 510, check)
    return bytes(sector)


def disk(sectors, numbered):
    out = struct.pack("<Q", sectors)
    for number, data in numbered.items():
        out += struct.pack("<I", number) + data
    return out


cylinder = 255 * 63
host_first, host_count = 2048, 16 * GIB - 2048
data_cylinders = host_count // cylinder - 2
seeds = {
    "blank": disk(GIB, {}),
    "host-label": disk(16 * GIB, {
        0: table(entry(191, host_first, host_count, 0x80)),
        host_first + 1: vtoc(b"rpool", {
            0: (2, 0, cylinder, 8 * cylinder),
            1: (3, 1, 9 * cylinder, 4 * cylinder),
            2: (5, 1, 0, data_cylinders * cylinder),
            8: (1, 1, 0, cylinder),
        }),
    }),
    "logical-chain": disk(32 * GIB, {
        0: table(entry(7, 2048, GIB), entry(5, GIB + 2048, 8 * GIB),
                 entry(130, 9 * GIB + 2048, 8 * GIB)),
        GIB + 2048: table(entry(131, 2048, GIB), entry(5, GIB + 2048, GIB)),
        2 * GIB + 4096: table(entry(7, 2048, 2 * GIB)),
    }),
    "gpt": disk(4 * GIB, {
        0: table(entry(238, 1, 4 * GIB - 1)),
        1: b"EFI PART" + struct.pack("<I", 0x10000),
        4 * GIB - 1: b"EFI PART" + struct.pack("<I", 0x10000),
    }),
    "linux-swap": disk(8 * GIB, {
        0: table(entry(130, 2048, 2 * GIB), entry(191, 2 * GIB + 2048, 4 * GIB)),
        2048 + 7: bytes(SECTOR - 10) + b"SWAPSPACE2",
    }),
}
folder = pathlib.Path(__file__).parent / "corpus" / "disk_label"
folder.mkdir(exist_ok=True)
for name, data in seeds.items():
    (folder / name).write_bytes(data)
