"""The partition editor's rows in the real wizard, on a disk image that holds partitions, driven
through accessible names with real pointer and keys; the table written stays for the editor's
rules tests to judge."""

import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[3]
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "wizard" / "tests"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive, keep_screenshots  # noqa: E402

SCENARIOS = HERE / "partition_scenarios.py"

# 60 GiB: NTFS, then an extended partition with Linux and NTFS inside and room behind them.
WINDOWS_AND_LINUX = """label: dos
start=2048, size=15G, type=7
start=31459328, size=30G, type=f
start=31461376, size=6G, type=83
start=44046336, size=4G, type=7
"""


def test_editing_a_disk_with_windows_and_linux(machine):
    m = machine()
    m.disk_from_sfdisk("c0t0d0", "60G", WINDOWS_AND_LINUX)
    result = drive(m, SCENARIOS, "edit_a_disk_with_windows_and_linux")
    keep_screenshots(m, os.environ.get("VELMORA_SCREENSHOTS"))
    assert result.status == 0, result.report
    assert criticals(m) == []


def test_editing_a_blank_disk(machine):
    m = machine(disks={"c0t0d0": "40G"})
    result = drive(m, SCENARIOS, "edit_a_blank_disk")
    keep_screenshots(m, os.environ.get("VELMORA_SCREENSHOTS"))
    assert result.status == 0, result.report
    assert criticals(m) == []
