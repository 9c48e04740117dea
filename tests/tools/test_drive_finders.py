"""romfinder and stickfinder on machines with and without optical drives and USB sticks."""

IDE_CD = "/devices/pci@0,0/pci-ide@1f,2/ide@1/cmdk@0,0"
USB_DISK = "/devices/pci@0,0/pci8086,2934@1d,2/storage@1/disk@0,0"


def test_plain_machine_has_neither(machine, inside):
    m = machine(disks={"c0t0d0": "1G"})
    results = inside(m, [["romfinder"], ["stickfinder"]])
    assert [(r["status"], r["out"]) for r in results] == [(0, ""), (0, "")]


def test_optical_drive_and_usb_stick_are_listed(machine, inside):
    m = machine(disks={"c0t0d0": "1G", "c2t0d0": "1G"},
                ini="[disk c2t0d0]\ncontroller = usb\n[optical c1t0d0]\ncontroller = ata\nmedium = none\n")
    rom, stick, links = inside(m, [["romfinder"], ["stickfinder"], "readlink /dev/dsk/c2t0d0s0"])
    assert rom["status"] == 0 and rom["err"] == ""
    assert rom["out"].splitlines() == [f"{IDE_CD}:{minor} {IDE_CD}:{minor},raw " for minor in "acq"]
    lines = stick["out"].splitlines()
    # Every block node of the stick, each with its raw twin; nothing of the fixed disk.
    assert stick["status"] == 0 and len(lines) == 17
    assert all(line == f"{USB_DISK}:{line.split(':')[1].split()[0]} {line.split()[0]},raw"
               for line in lines)
    assert f"{USB_DISK}:a {USB_DISK}:a,raw" in lines
    assert links["out"].strip().endswith("storage@1/disk@0,0:a")
