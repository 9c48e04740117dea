"""The time zone, date and time screen under X inside the sandbox: clicks on the map choose
zones, Next sets the live system's zone and clock, and the clock carries the shown time."""

import os
import pathlib
import shutil
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tests"))
sys.path.insert(0, str(HERE.parents[3] / "tests" / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive, put_program  # noqa: E402

SCENARIOS = HERE / "datetime_scenarios.py"


def screen_machine(machine, zone=None):
    m = machine(disks={"c0t0d0": "20G"})
    put_program(m, os.environ["DATETIME_SCREEN_DRIVER"], "usr/bin/datetime-screen-driver")
    if zone:
        m.put("etc/default/init", f"TZ={zone}\n")
    return m


def keep_screenshots(m):
    target = pathlib.Path(os.environ.get("DATETIME_SCREENSHOTS", m.folder / "kept"))
    target.mkdir(parents=True, exist_ok=True)
    for picture in (m.folder / "screenshots").glob("*.png"):
        shutil.copy2(picture, target / picture.name)


# The screen on its own, one scenario each: the scenario's name says what it shows; a zone is the
# live system's own before the screen starts.
SCREEN_SCENARIOS = [
    ("clicks_select_cities", None),
    ("exact_system_zone_is_chosen", "America/Bahia"),
    ("next_sets_zone_and_clock", None),
    ("fields_refuse_and_keep_the_day_in_its_month", None),
    ("clock_carries_into_the_hour", None),
    ("clicks_off_cities_zoom", None),
    ("twelve_hour_clock_on_entry_and_next", None),
    ("no_region_is_refused", None),
]


@pytest.mark.parametrize("scenario, zone", SCREEN_SCENARIOS,
                         ids=[scenario for scenario, _ in SCREEN_SCENARIOS])
def test_the_screen_on_its_own(machine, scenario, zone):
    m = screen_machine(machine, zone=zone)
    result = drive(m, SCENARIOS, scenario)
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_the_wizard_sets_the_zone_chosen_on_its_map(machine):
    m = machine(disks={"c0t0d0": "40G"})
    result = drive(m, SCENARIOS, "wizard_click_on_paris_and_next")
    keep_screenshots(m)
    assert result.status == 0, result.report
    assert criticals(m) == []
