"""The disk screen in the real wizard, on machines in the sandbox, driven through accessible
names with real pointer and keys: the disks with their sizes and statuses, a disk too small for
the system, a machine without disks, the keyboard, a decimal comma, Back, and an installed system
named in its disk's tooltip."""

import os
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[3]
sys.path.insert(0, str(ROOT / "tests" / "support"))
sys.path.insert(0, str(ROOT / "wizard" / "tests"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive, install_log, keep_screenshots, put_program  # noqa: E402
from xserver import LIVE_GTKRC  # noqa: E402

SCENARIOS = HERE / "disk_scenarios.py"
# The program that lays an installed system onto c0t0d0, where the machine has it.
MAKER_INSIDE = "usr/lib/velmora/tests/make_installed_root"
# 20 GiB with one NTFS partition of 2 GiB: a table the screen can keep.
WINDOWS = "label: dos\nstart=2048, size=4194304, type=7\n"


def run(m, scenario):
    """Drives the scenario on the machine, in the live system's look; keeps its screenshots
    where VELMORA_SCREENSHOTS says."""
    m.put("etc/gtk-2.0/gtkrc", LIVE_GTKRC.read_text())
    result = drive(m, SCENARIOS, scenario)
    keep_screenshots(m, os.environ.get("VELMORA_SCREENSHOTS"))
    assert result.status == 0, result.report
    assert criticals(m) == []


def test_disks_show_their_sizes_and_statuses(machine):
    m = machine(disks={"c0t0d0": "40G", "c0t2d0": "1G", "c0t3d0": "3T"},
                ini="[machine]\nboot = c0t1d0\n[disk c0t3d0]\ncontroller = scsi\n")
    m.disk_from_sfdisk("c0t1d0", "20G", WINDOWS)
    run(m, "disks_and_statuses")


def test_machine_without_disks_says_so(machine):
    run(machine(), "no_disks")


def test_keyboard_moves_the_selection_between_disks(machine):
    disks = {"c0t0d0": "40G", "c0t1d0": "20G"} | {f"c1t{n}d0": "20G" for n in range(6)}
    run(machine(disks=disks), "keyboard")


def test_sizes_follow_a_locale_with_a_decimal_comma(machine):
    run(machine(disks={"c0t0d0": "40G"}), "decimal_comma")


def test_coming_back_shows_the_layout_the_orchestrator_made(machine):
    m = machine(disks={"c0t0d0": "40G"})
    run(m, "back_from_the_time_zone")
    log = install_log(m)
    assert log.count("Before attempting to restore partitioning on device c0t0d0:") == 1
    assert log.count("After attempting to restore partitioning on device c0t0d0:") == 1


def test_tooltip_names_the_installed_release(machine):
    m = machine(disks={"c0t0d0": "40G"})
    put_program(m, os.environ["MAKE_INSTALLED_ROOT"], MAKER_INSIDE)
    made = m.run([f"/{MAKER_INSIDE}"])
    assert made.status == 0, made.stdout + made.stderr
    run(m, "installed_release")
