"""The welcome, review, installing, failed and finished screens of the real wizard, in a
sandbox on an example machine, under a private X server, driven through accessible names."""

import pathlib
import shutil
import sys

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parents[3]
sys.path.insert(0, str(TOP / "tests" / "support"))
sys.path.insert(0, str(TOP / "wizard" / "tests"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive  # noqa: E402

SCENARIOS = HERE / "progress_scenarios.py"
EXAMPLE_DISKS = {"c0t0d0": "40G"}

# Writes who it ran as and what it was asked to open; fails from its second start on.
BROWSER = """#!/bin/sh
[ -e /tmp/browser-seen ] && exit 1
{ id -u; echo "$1"; } > /tmp/browser-seen
"""
FAILING_BOOTADM = "#!/bin/sh\necho 'bootadm: cannot write the boot menu' >&2\nexit 1\n"


def kept(m):
    """Screenshots go beside the test's own output, for looking at."""
    if (m.folder / "screenshots").exists():
        shutil.copytree(m.folder / "screenshots", pathlib.Path.cwd() / "progress-screenshots",
                        dirs_exist_ok=True)


def run(m, scenario, env=None):
    result = drive(m, SCENARIOS, scenario, env=env)
    kept(m)
    assert result.status == 0, result.report
    return result


def test_release_notes(machine):
    m = machine(disks=EXAMPLE_DISKS)
    m.put("usr/bin/xdg-open", BROWSER, 0o755)
    run(m, "release_notes_open_in_the_browser")
    assert criticals(m) == []


def test_review(machine):
    m = machine(disks=EXAMPLE_DISKS)
    run(m, "review_follows_the_choices_and_guards_install")
    assert criticals(m) == []
    assert "Must agree to license..." in (m.folder / "install_log").read_text(errors="replace")


def test_install_to_the_finished_screen(machine):
    m = machine(disks=EXAMPLE_DISKS)
    run(m, "install_to_the_end")
    assert criticals(m) == []
    log = (m.folder / "install_log").read_text(errors="replace")
    assert "sail-away-1" not in log


def test_failed_installation_with_a_moved_log(machine):
    m = machine(disks=EXAMPLE_DISKS)
    m.put("usr/sbin/bootadm", FAILING_BOOTADM, 0o755)
    run(m, "failed_installation_shows_its_log", env={"LS_FILE": "/tmp/moved_install_log"})
    # The failure the viewer showed was written to the moved log alone.
    default_log = m.folder / "install_log"
    assert not default_log.exists() or "Installation failed in " not in default_log.read_text(
        errors="replace")


def test_refused_start(machine):
    m = machine(disks={**EXAMPLE_DISKS, "c0t1d0": "2G"})
    run(m, "refused_start_shows_the_failed_screen")
