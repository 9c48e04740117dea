"""The time zone, date and time screen under X inside the sandbox: clicks on the map choose
zones, Next sets the live system's zone and clock, and the clock carries the shown time."""

import os
import pathlib
import shutil
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[2] / "tests"))
sys.path.insert(0, str(HERE.parents[3] / "tests" / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from wizard_driver import criticals, drive  # noqa: E402

SCENARIOS = HERE / "datetime_scenarios.py"


def screen_machine(machine, zone=None):
    m = machine(disks={"c0t0d0": "20G"})
    program = m.folder / "root/usr/bin/datetime-screen-driver"
    program.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(os.environ["DATETIME_SCREEN_DRIVER"], program)
    if zone:
        m.put("etc/default/init", f"TZ={zone}\n")
    return m


def keep_screenshots(m):
    target = pathlib.Path(os.environ.get("DATETIME_SCREENSHOTS", m.folder / "kept"))
    target.mkdir(parents=True, exist_ok=True)
    for picture in (m.folder / "screenshots").glob("*.png"):
        shutil.copy2(picture, target / picture.name)


def test_clicks_on_cities_select_their_zones(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "clicks_select_cities")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_the_system_zone_is_chosen_by_its_exact_name(machine):
    m = screen_machine(machine, zone="America/Bahia")
    result = drive(m, SCENARIOS, "exact_system_zone_is_chosen")
    assert result.status == 0, result.report


def test_next_sets_the_zone_and_the_clock_from_the_fields(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "next_sets_zone_and_clock")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_the_fields_refuse_what_no_date_can_hold_and_keep_the_day_in_its_month(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "fields_refuse_and_keep_the_day_in_its_month")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_the_clock_carries_the_shown_minute_into_the_hour_and_the_date(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "clock_carries_into_the_hour")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_clicks_off_the_cities_zoom_in_and_a_right_click_zooms_out(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "clicks_off_cities_zoom")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_a_twelve_hour_clock_shows_the_right_half_of_the_day_and_sets_the_clock(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "twelve_hour_clock_on_entry_and_next")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_next_without_a_region_is_refused(machine):
    m = screen_machine(machine)
    result = drive(m, SCENARIOS, "no_region_is_refused")
    keep_screenshots(m)
    assert result.status == 0, result.report


def test_the_wizard_sets_the_zone_chosen_on_its_map(machine):
    m = machine(disks={"c0t0d0": "40G"})
    result = drive(m, SCENARIOS, "wizard_click_on_paris_and_next")
    keep_screenshots(m)
    assert result.status == 0, result.report
    assert criticals(m) == []
