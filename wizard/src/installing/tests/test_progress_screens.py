"""The welcome, review, installing, failed and finished screens of the real wizard, in a
sandbox on an example machine, under a private X server, driven through accessible names."""

import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
TOP = HERE.parents[3]
sys.path.insert(0, str(TOP / "tests" / "support"))
sys.path.insert(0, str(TOP / "wizard" / "tests"))
sys.path.insert(0, str(TOP / "tests" / "orchestrator_install"))

import test_install as installed  # noqa: E402  reading an installed disk back
from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive, keep_screenshots  # noqa: E402

SCENARIOS = HERE / "progress_scenarios.py"
EXAMPLE_DISKS = {"c0t0d0": "40G"}

# Writes who it ran as and what it was asked to open; fails from its second start on.
BROWSER = """#!/bin/sh
[ -e /tmp/browser-seen ] && exit 1
{ id -u; echo "$1"; } > /tmp/browser-seen
"""
FAILING_BOOTADM = "#!/bin/sh\necho 'bootadm: cannot write the boot menu' >&2\nexit 1\n"


def run(m, scenario, env=None):
    result = drive(m, SCENARIOS, scenario, env=env)
    # Beside the test's own output.
    keep_screenshots(m, pathlib.Path.cwd() / "progress-screenshots")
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
    assert "sail-away-1" not in log and "ann-sails-2" not in log

    # What the user chose is on the disk, read in a later run with the pool imported.
    back = installed.inside(m, installed.READ_BACK)
    assert installed.values(back, "bootfs") == ["rpool/ROOT/velmora"]
    assert installed.values(back, "state") == ["ready"]
    files = installed.values(back, "file")
    assert "LANG=fr_FR.UTF-8" in files and "velhost" in files
    assert installed.values(back, "passwd")[0].split(":")[4] == "Ann Example"
    shadow = dict(line.split(":")[:2] for line in installed.values(back, "shadow"))
    assert installed.verifies("sail-away-1", shadow["root"])
    assert installed.verifies("ann-sails-2", shadow["ann"])
    assert {".profile", ".bashrc"} <= set(installed.values(back, "home"))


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
