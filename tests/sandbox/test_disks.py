"""Each disk image shows inside as the host names its devices, and the device keeper renews a
disk's devices on request without losing what was written through the old ones."""

import host_state

PLACEMENTS = [
    # disk, machine.ini section, where its /dev/dsk link points
    ("c0t0d0", "", "../../devices/pci@0,0/pci-ide@1f,2/ide@0/cmdk@0,0:q"),
    ("c1d1", "[disk c1d1]\ncontroller = ata\n", "../../devices/pci@0,0/pci-ide@1f,2/ide@1/cmdk@1,0:q"),
    ("c2t3d0", "[disk c2t3d0]\ncontroller = scsi\n", "../../devices/pci@0,0/pci1000,30@12/sd@3,0:q"),
    ("c4t0d0", "[disk c4t0d0]\ncontroller = usb\n",
     "../../devices/pci@0,0/pci8086,2934@1d,4/storage@1/disk@0,0:q"),
]
SIZE = 96 << 20


def test_each_disk_shows_as_the_host_names_it(machine):
    m = machine(disks={disk: SIZE for disk, _, _ in PLACEMENTS},
                ini="".join(section for _, section, _ in PLACEMENTS))
    script = "".join(f"readlink /dev/dsk/{d}p0 /dev/rdsk/{d}p0; stat -L -c %F /dev/dsk/{d}p0;"
                     f" blockdev --getsize64 /dev/rdsk/{d}p0\n" for d, _, _ in PLACEMENTS)
    listing = ("cd /dev/dsk; for link in *; do echo \"$link $(readlink $link)"
               " $(readlink ../rdsk/$link) $(stat -L -c %F $link)\"; done")
    result = m.run(["sh", "-e", "-c", script + listing])
    assert result.status == 0, result.stderr

    lines = result.stdout.splitlines()
    for at, (disk, _, target) in enumerate(PLACEMENTS):
        assert lines[4 * at:4 * at + 4] == [target, target + ",raw", "block special file", str(SIZE)], disk
    # Whatever else the layout gives, each device has both links, into its own disk's path.
    for line in lines[4 * len(PLACEMENTS):]:
        link, block, raw, kind = line.split(" ", 3)
        disk, _, target = next(p for p in PLACEMENTS if link.startswith(p[0]) and link[len(p[0])] in "ps")
        assert block.startswith(target[:-1]) and raw == block + ",raw" and kind == "block special file"
    assert host_state.loop_devices_over([m.image(d) for d, _, _ in PLACEMENTS]) == []


def test_writes_through_a_device_reach_the_image(machine):
    m = machine(disks={"c0t0d0": "64M"})
    result = m.run(["sh", "-c", "printf velmora-bytes | dd of=/dev/rdsk/c0t0d0p0 bs=512 seek=2048"
                                " conv=notrunc,sync status=none"])
    assert result.status == 0, result.stderr
    with open(m.image("c0t0d0"), "rb") as image:
        image.seek(2048 * 512)
        assert image.read(13) == b"velmora-bytes"


RENEWAL = r"""
import os, socket

def ask(request):
    with socket.socket(socket.AF_UNIX) as keeper:
        keeper.connect("/run/velmora/devices")
        keeper.sendall(request)
        return keeper.makefile().readline().strip()

before = os.stat("/dev/dsk/c0t0d0p0").st_rdev
# Held open, as a pool holds it, the old device stays bound, so the new one has another number;
# the buffered write stays in the old device's cache until the renewal flushes it.
holder = os.open("/dev/dsk/c0t0d0p0", os.O_RDWR)
os.pwrite(holder, b"written-before-renewal", 8192)
print(ask(b"renew c0t0d0\n"))
print(os.stat("/dev/dsk/c0t0d0p0").st_rdev != before)
# Read while the old device is still held: its last close would write its cache back anyway.
device = os.open("/dev/rdsk/c0t0d0p0", os.O_RDONLY)
print(os.pread(device, 22, 8192).decode())
os.close(holder)
print(ask(b"renew c9t9d9\n"))
print(ask(b"format c0t0d0\n"))
"""


def test_renewal_makes_new_devices_that_see_earlier_writes(machine):
    m = machine(disks={"c0t0d0": "64M", "c0t1d0": "64M"})
    result = m.run(["/usr/bin/python3", "-c", RENEWAL])
    assert result.status == 0, result.stderr
    assert result.stdout.splitlines() == [
        "ok", "True", "written-before-renewal",
        "error the machine has no disk c9t9d9", "error unknown request"]
    assert host_state.loop_devices_over([m.image("c0t0d0"), m.image("c0t1d0")]) == []


def test_only_root_reaches_the_device_keeper(machine):
    m = machine(disks={"c0t0d0": "64M"})
    result = m.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--",
                    "/usr/bin/python3", "-c",
                    "import socket; socket.socket(socket.AF_UNIX).connect('/run/velmora/devices')"])
    assert result.status != 0
    assert "PermissionError" in result.stderr
