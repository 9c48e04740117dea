"""The upgrade screen in the real wizard, on machines in the sandbox: what every run builds of
it (the disk buttons and their questions to the orchestrator) while the screen stays hidden; and
the screen with environments on its disks, shown by the preview program."""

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

SCENARIOS = HERE / "upgrade_scenarios.py"
PREVIEW_INSIDE = "usr/lib/velmora/tests/upgrade_screen_preview"


def run(m, scenario):
    result = drive(m, SCENARIOS, scenario)
    assert result.status == 0, result.report
    assert criticals(m) == []


def test_disk_buttons_are_built_while_the_screen_stays_hidden(machine):
    m = machine(disks={"c0t0d0": "40G", "c0t1d0": "20G"},
                ini="[disk c0t1d0]\ncontroller = scsi\n")
    run(m, "built_and_hidden")
    assert "Skipping over upgrade target disk" not in install_log(m)


def test_machine_without_disks_disables_upgrade(machine):
    m = machine()
    run(m, "without_disks")
    assert "No disks found by target discovery, disabling upgrade" in install_log(m)


def test_preview_shows_environments_their_reasons_and_the_choice(machine):
    m = machine()
    m.put("etc/gtk-2.0/gtkrc", LIVE_GTKRC.read_text())
    put_program(m, os.environ["UPGRADE_PREVIEW"], PREVIEW_INSIDE)
    (m.folder / "screenshots").mkdir()
    done = m.run(["env", "UPGRADE_SCREENSHOT=/machine/screenshots/upgrade.png",
                  "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", f"/{PREVIEW_INSIDE}"])
    assert done.status == 0, done.stdout + done.stderr
    assert "[  PASSED  ] 5 tests." in done.stdout, done.stdout
    # The third disk that discovery reported has no record, and is left out with its warning.
    assert "Skipping over upgrade target disk 2: no disk info provided." in done.stderr
    assert "CRITICAL" not in done.stderr, done.stderr
    assert (m.folder / "screenshots" / "upgrade.png").stat().st_size > 0
    keep_screenshots(m, os.environ.get("VELMORA_SCREENSHOTS"))
