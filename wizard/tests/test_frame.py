"""The wizard's frame, driven as a user drives it: the real program in a sandbox on an example
machine, under a private X server, through its accessible names, pointer and keys."""

import os
import pathlib
import subprocess
import sys
import time

import pytest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "support"))

from velmora_sandbox import environment, machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive, install_log  # noqa: E402
from xserver import private_display  # noqa: E402

SCENARIOS = HERE / "frame_scenarios.py"
EXAMPLE_DISKS = {"c0t0d0": "40G"}


@pytest.mark.parametrize("scenario", [
    "welcome_next_and_back",
    "next_to_the_review_and_back",
    "help_follows_the_screen",
    "quit_asks_and_ends_with_status_1",
    "second_instance_is_refused",
    "not_root_is_refused",
    "waits_for_sigusr1",
])
def test_frame_on_the_example_machine(machine, scenario):
    m = machine(disks=EXAMPLE_DISKS)
    result = drive(m, SCENARIOS, scenario)
    assert result.status == 0, result.report
    assert criticals(m) == []


def test_frame_on_a_machine_without_disks(machine):
    m = machine()
    result = drive(m, SCENARIOS, "no_disks")
    assert result.status == 0, result.report
    assert criticals(m) == []


def test_window_size_comes_from_the_registered_settings(machine):
    m = machine(disks=EXAMPLE_DISKS)
    result = drive(m, SCENARIOS, "window_size_from_the_settings")
    assert result.status == 0, result.report
    assert "gconf database" not in install_log(m)
    assert criticals(m) == []


def test_the_wizard_shows_on_the_callers_display(machine):
    m = machine(disks=EXAMPLE_DISKS)
    with private_display() as display:
        shown = {"DISPLAY": display}
        launcher = subprocess.Popen(m.command(), env=environment(shown),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            window = wait_for_window(display, "Velmora Installer")
            assert window, "no wizard window on the caller's display"
        finally:
            launcher.terminate()
            launcher.wait(timeout=60)


def wait_for_window(display, name, timeout=60):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--name", f"^{name}$"],
                               env=dict(os.environ, DISPLAY=display), capture_output=True,
                               text=True, check=False).stdout.split()
        if found:
            return found
        time.sleep(0.2)
    return []
