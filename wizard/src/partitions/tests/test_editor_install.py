"""The partition editor end to end: a disk that holds other systems, a new logical partition
made Brenvik2 in the real wizard with a typed size, the installation carried to the finished
screen, and the disk read back outside: the other systems' entries and bytes as they were, the
new partition of the size the wizard showed, and the pool imported in a later run."""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[3]
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "tests" / "orchestrator_install"))
sys.path.insert(0, str(ROOT / "wizard" / "tests"))

import test_install as laying  # noqa: E402  the other systems, laid down and read back
from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import INSIDE, criticals, drive, install_log, keep_screenshots  # noqa: E402

SCENARIOS = HERE / "editor_install_scenarios.py"
BESIDE = [HERE / "partition_scenarios.py",
          ROOT / "wizard" / "src" / "installing" / "tests" / "progress_scenarios.py"]
MIB = 2048  # sectors
EXTENDED_END = 30 * 1024 * MIB
# An NTFS-typed primary holding bytes, an ext2 primary, and an extended partition with an ext2
# logical one; room is left behind the logical partition and behind the extended one.
OTHER_SYSTEMS = [
    ("p1", 2048, 409600, "7", laying.RAW),
    ("p2", 411648, 409600, "83", laying.EXT2),
    ("p3", 821248, EXTENDED_END - 821248, "5", None),
    ("p5", 823296, 409600, "83", laying.EXT2),
]
ROOT_PASSWORD = "sail-away-1"
READ_BACK = "zpool import rpool && zpool list -H -o health,bootfs rpool"


def test_a_logical_partition_made_in_the_editor_takes_the_installation(machine):
    m = machine()
    image = laying.laid_down(m, OTHER_SYSTEMS)
    label_before, before = laying.table_of(image)
    sums_before = laying.contents(image, OTHER_SYSTEMS)
    for path in BESIDE:
        m.put(f"{INSIDE}/{path.name}", path.read_text())

    result = drive(m, SCENARIOS, "install_into_a_new_logical_partition")
    keep_screenshots(m, pathlib.Path.cwd() / "editor-install-screenshots")
    assert result.status == 0, result.report
    assert criticals(m) == []
    assert ROOT_PASSWORD not in install_log(m)

    label_after, after = laying.table_of(image)
    assert label_after == label_before
    made = laying.new_entries(before, after)
    assert [entry["type"] for entry in made.values()] == ["bf"], made
    (entry,) = made.values()
    # The size shown, in GB of 1024 MiB, spans from the end of p5; the new partition's chain
    # record takes the first 63 sectors of it.
    shown = (m.folder / "shown_size").read_text()
    region_start = before["p5"]["start"] + before["p5"]["size"]
    region_end = region_start + round(float(shown) * 1024) * MIB
    assert (entry["start"], entry["start"] + entry["size"]) == (region_start + 63, region_end), (
        entry, shown)
    # The firmware reaches the logical install partition through the extended one.
    assert after.pop("p3") == laying.made_active(before.pop("p3"))
    assert {name: after[name] for name in before} == before
    assert laying.contents(image, OTHER_SYSTEMS) == sums_before
    laying.checked_by_e2fsprogs(image, OTHER_SYSTEMS)

    back = m.run(["/bin/sh", "-c", READ_BACK])
    assert back.status == 0, back.stderr
    assert back.stdout.split() == ["ONLINE", "rpool/ROOT/velmora"], back.stdout
