"""Target discovery through the installed libmaestral inside a sandbox: the records agree with
what sfdisk reads from the same images."""

import json
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[0] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from velmora_sandbox import result_lines  # noqa: E402

INSIDE = "usr/lib/velmora/tests/maestral_discovery"
CLIENT = f"{INSIDE}/discovery_client.py"
LINUX_SWAP = 2


def sfdisk_dump(image):
    """{number: (start, size, type, bootable)} as sfdisk reads the image."""
    table = json.loads(subprocess.run(["sfdisk", "--json", str(image)], capture_output=True,
                                      text=True, check=True).stdout)["partitiontable"]
    return {int(p["node"].rsplit("img", 1)[1]): (p["start"], p["size"], p["type"],
                                                   p.get("bootable", False))
            for p in table["partitions"]}


def discover(m):
    m.put(CLIENT, (HERE / "discovery_client.py").read_text())
    m.put(f"{INSIDE}/maestral_records.py",
          (HERE.parent / "support" / "maestral_records.py").read_text())
    result = m.run(["/usr/bin/python3", f"/{CLIENT}"])
    found = result_lines(result.stdout)
    assert found, result.stderr
    return found[-1]


def test_records_of_two_disks_agree_with_sfdisk(machine):
    m = machine()
    mixed = m.disk_from_sfdisk("c0t0d0", "128M",
                               "label: dos\nstart=2048, size=20480, type=83\n"
                               "start=22528, size=100000, type=5\n"
                               "start=24576, size=20480, type=82\nstart=47104, size=20480, type=7\n"
                               "start=200000, size=40000, type=bf, bootable\n")
    whole = m.disk_from_sfdisk("c0t1d0", "64M", "label: dos\nstart=2048, type=bf\n")
    m.run(["sh", "-c", "true"])  # the machine starts once before swap is laid down
    assert m.run(["sh", "-ec", "mkswap /dev/dsk/c0t0d0p5 >/dev/null"]).status == 0
    m.ini("[machine]\nboot = c0t1d0\n")

    found = discover(m)

    assert found["handle"] == 0 and found["finished"]
    assert found["reports"] == [[0, 50], [0, 100], [1, 50], [1, 100], [2, 50], [2, 100],
                                [3, 100]]
    assert found["total"] == 2
    assert [(d["name"], d["size"], d["boot"]) for d in found["disks"]] == [
        ("c0t0d0", 128, 0), ("c0t1d0", 64, 1)]
    for disk, image in zip(found["disks"], (mixed, whole)):
        dumped = sfdisk_dump(image)
        got = {p["id"]: (p["start"], p["size"], p["type"], p["active"] == 1)
               for p in disk["partitions"]}
        assert got == dumped, disk["name"]
    orders = {p["id"]: p["order"] for p in found["disks"][0]["partitions"]}
    assert orders == {1: 1, 2: 2, 3: 3, 5: 5, 6: 6}
    content = {p["id"]: p["content"] for p in found["disks"][0]["partitions"]}
    assert content[5] == LINUX_SWAP and content[1] == 0
