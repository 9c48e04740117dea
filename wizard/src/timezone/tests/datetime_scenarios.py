"""Scenarios for the time zone, date and time screen, run inside the sandbox by the wizard's
driver: the screen is shown by datetime-screen-driver, the pointer and the keys are real."""

import calendar
import subprocess
import time

from wizard_driver import wait_until

PROGRAM = "/usr/bin/datetime-screen-driver"
# Inland enough that the city's pixel is the city's, and far from its neighbours on the map.
CITIES = [("Europe/Paris", "Europe", "France"),
          ("Asia/Tokyo", "Asia", "Japan"),
          ("America/Sao_Paulo", "Americas", "Brazil")]
TOKYO_OFFSET = 9 * 3600


class Screen:
    """The screen's process and its answers."""

    def __init__(self, wizard):
        self.wizard = wizard
        self.process = subprocess.Popen([PROGRAM], env=wizard.env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        wizard.processes.append(self.process)
        assert self.process.stdout.readline().strip() == "ready"

    def ask(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().strip()

    def state(self):
        return dict(field.split("=", 1) for field in self.ask("state").split("\t"))

    def click_city(self, zone, button="1"):
        x, y = self.ask(f"city {zone}").split()
        self.wizard.xdotool("mousemove", "--sync", x, y)
        self.wizard.xdotool("click", button)

    def shoot(self, name):
        self.ask("shoot")
        self.wizard.screenshot(name)

    def close(self):
        self.process.stdin.write("quit\n")
        self.process.stdin.flush()
        errors = self.process.stderr.read()
        self.process.wait()
        assert "CRITICAL" not in errors, errors
        return errors


def read_record(path):
    with open(path) as record:
        return dict(line.rstrip("\n").split("\t", 1) for line in record if "\t" in line)


def clicks_select_cities(wizard):
    screen = Screen(wizard)
    assert screen.state()["zone"] == "GMT/UTC"
    screen.shoot("datetime-start")
    for zone, region, country in CITIES:
        screen.click_city(zone)
        state = wait_until(lambda: (s := screen.state())["selected"] == zone and s, zone)
        assert (state["region"], state["country"]) == (region, country), state
        assert state["zoom"] == "1", "a click on a city does not zoom"
        screen.shoot("datetime-" + zone.split("/")[1].lower())
    screen.close()


def exact_system_zone_is_chosen(wizard):
    screen = Screen(wizard)
    state = screen.state()
    assert state["selected"] == "America/Bahia", state
    assert state["country"] == "Brazil", state
    screen.close()


def next_sets_zone_and_clock(wizard):
    screen = Screen(wizard)
    screen.click_city("Asia/Tokyo")
    wait_until(lambda: screen.state()["selected"] == "Asia/Tokyo", "Tokyo")
    # A time typed by the user, in the hour and minute fields.
    for mnemonic, text in (("alt+o", "07"), ("alt+t", "05")):
        wizard.key(mnemonic, "ctrl+a")
        wizard.type(text)
    wizard.key("Tab")
    state = wait_until(lambda: (s := screen.state())["hour"] == "7" and s["minute"] == "5" and s,
                       "the typed time")
    # Leaving the minute field writes it with two digits; the hour field has no such rule.
    assert state["minute_text"] == "05", state
    screen.shoot("datetime-typed")
    before = time.time()
    assert screen.ask("next") == "accepted Asia/Tokyo"
    shown = calendar.timegm((int(state["year"]), int(state["month"]), int(state["day"]), 7, 5, 0))
    clock = read_record("/run/velmora/clock")
    # The fields are Tokyo's wall time now, with the seconds of the moment of Next.
    assert 0 <= int(clock["time"]) - (shown - TOKYO_OFFSET) < 60, (clock, state)
    assert int(clock["set_at"]) >= int(before)
    assert read_record("/run/velmora/rtc")["zone"] == "Asia/Tokyo"
    assert "TZ=Asia/Tokyo" in open("/etc/default/init").read()
    screen.close()


def fields_refuse_and_keep_the_day_in_its_month(wizard):
    screen = Screen(wizard)

    def enter(mnemonic, text, field, value):
        wizard.key(mnemonic, "ctrl+a", "BackSpace")
        wizard.type(text)
        wizard.key("Tab")
        return wait_until(lambda: (s := screen.state())[field] == value and s, f"{field} {value}")

    # Typing stops at the digit that would pass the field's bound or make a third digit, and a
    # letter never enters: 15 is no month, 123 leaves 12, and x9 leaves 9.
    for mnemonic, text, field, value in (("alt+m", "15", "month", "1"),
                                         ("alt+m", "123", "month", "12"),
                                         ("alt+d", "x9", "day", "9")):
        enter(mnemonic, text, field, value)
    # The day stays within the month shown: a leap day leaves with its leap year, and the 31st
    # with a month of 31 days.
    enter("alt+y", "2024", "year", "2024")
    enter("alt+m", "2", "month", "2")
    enter("alt+d", "29", "day", "29")
    assert enter("alt+y", "2025", "year", "2025")["day"] == "28"
    enter("alt+m", "1", "month", "1")
    enter("alt+d", "31", "day", "31")
    assert enter("alt+m", "4", "month", "4")["day"] == "30"
    screen.shoot("datetime-fields")
    screen.close()


def clock_carries_into_the_hour(wizard):
    screen = Screen(wizard)
    wizard.key("alt+o", "ctrl+a")
    wizard.type("23")
    wizard.key("alt+t", "ctrl+a")
    wizard.type("59")
    wizard.key("Tab")
    start = wait_until(lambda: (s := screen.state())["minute"] == "59" and s["hour"] == "23" and s,
                       "23:59 in the fields")
    # The shown minute moves on when the minute of the clock turns, whatever the fields show.
    state = wait_until(lambda: (s := screen.state())["minute"] == "0" and s, "the next minute", 75)
    assert state["hour"] == "0", state
    assert (state["hour_text"], state["minute_text"]) == ("00", "00"), state
    days = calendar.monthrange(int(start["year"]), int(start["month"]))[1]
    expected_day = int(start["day"]) % days + 1
    assert int(state["day"]) == expected_day, (start, state)
    screen.shoot("datetime-carried")
    screen.close()


def clicks_off_cities_zoom(wizard):
    screen = Screen(wizard)
    # Moving the pointer over the map redraws it from the picture scaled once.
    scaled = screen.state()["scaled"]
    for step in range(40):
        wizard.xdotool("mousemove", "--sync", str(100 + 15 * step), str(150 + 3 * step))
    screen.ask("shoot")
    assert screen.state()["scaled"] == scaled
    # Mid-Atlantic, far from every city; a click is a press and a release 50 ms apart.
    x, y = (int(v) for v in screen.ask("city Atlantic/Azores").split())
    wizard.xdotool("mousemove", "--sync", str(x - 40), str(y + 60))
    wizard.xdotool("mousedown", "1", "sleep", "0.05", "mouseup", "1")
    wait_until(lambda: screen.state()["zoom"] == "0", "the map zoomed in")
    screen.shoot("datetime-zoomed")
    wizard.xdotool("mousedown", "3", "sleep", "0.05", "mouseup", "3")
    wait_until(lambda: screen.state()["zoom"] == "1", "the map zoomed out")
    screen.close()


def twelve_hour_clock_on_entry_and_next(wizard):
    screen = Screen(wizard)
    hour = int(screen.state()["hour"])
    # From 24 Hour up to PM, then to AM: the hour is shown in twelve-hour form.
    wizard.key("alt+k", "Up")
    state = wait_until(lambda: (s := screen.state())["clock"] == "1" and s, "PM")
    assert int(state["hour"]) == (hour % 12 or 12), state
    wizard.key("Up")
    wait_until(lambda: screen.state()["clock"] == "0", "AM")
    # Entering the screen again shows the hour in the half of the day it lies in.
    assert screen.ask("enter") == "entered"
    state = screen.state()
    assert state["clock"] == ("1" if hour >= 12 else "0"), state
    assert int(state["hour"]) == (hour % 12 or 12), state
    screen.shoot("datetime-twelve-hour")
    assert screen.ask("next") == "accepted UTC"
    clock = read_record("/run/velmora/clock")
    assert abs(int(clock["time"]) - time.time()) < 120, clock
    screen.close()


def no_region_is_refused(wizard):
    screen = Screen(wizard)
    wizard.key("alt+g", "Home")
    state = wait_until(lambda: (s := screen.state())["region"] == "- Select -" and s, "no region")
    assert (state["country"], state["zone"]) == ("", ""), state
    screen.process.stdin.write("next\n")
    screen.process.stdin.flush()
    wizard.find("Time Zone Invalid", "label")
    assert wizard.is_showing("Please select a valid time zone", "label")
    # The screen answers nothing while its dialog runs.
    wizard.screenshot("datetime-invalid")
    wizard.click("Close", "push button")
    assert screen.process.stdout.readline().strip() == "refused"
    screen.close()


# The whole wizard ---------------------------------------------------------------------------

WINDOW = "Velmora Installer"
DISK_SUBTITLE = "Where should Velmora be installed?"
TIMEZONE_SUBTITLE = ("Select a city near you on the map or set your time zone below,"
                     "then set the date and time.")
LOCALE_SUBTITLE = "Set the default language support and locale specific data formats."
MAP_WIDTH, MAP_HEIGHT = 1024, 512
ZOOMED_IN = 1.3


def degrees(text):
    """A coordinate of the zone table, such as +4852 or -0463700."""
    sign = -1 if text[0] == "-" else 1
    digits = text[1:]
    whole = 2 if len(digits) in (4, 6) else 3
    parts = [digits[:whole], digits[whole:whole + 2], digits[whole + 2:] or "0"]
    return sign * (int(parts[0]) + int(parts[1]) / 60 + int(parts[2]) / 3600)


def zone_coordinates(zone):
    with open("/usr/share/zoneinfo/zone.tab") as table:
        for line in table:
            fields = line.split("\t")
            if not line.startswith("#") and len(fields) > 2 and fields[2].strip() == zone:
                split = max(fields[1].rfind("+"), fields[1].rfind("-"))
                return degrees(fields[1][:split]), degrees(fields[1][split:])
    raise AssertionError(f"{zone} is not in the zone table")


def city_on_screen(wizard, zone):
    """Where the wizard draws the city, from the map's extents and its fitted scale."""
    x, y, width, height = wizard.extents(wizard.find("World map"))
    latitude, longitude = zone_coordinates(zone)
    scale = min(width / MAP_WIDTH, height / MAP_HEIGHT, ZOOMED_IN)
    pixel_x = int((longitude / 180 + 1) * (MAP_WIDTH * 0.5))
    pixel_y = int((1 - latitude / 90) * (MAP_HEIGHT * 0.5))
    pad_x = max(width - int(MAP_WIDTH * scale), 0) // 2
    pad_y = max(height - int(MAP_HEIGHT * scale), 0) // 2
    return x + pad_x + int(pixel_x * scale), y + pad_y + int(pixel_y * scale)


def combo_text(wizard, name):
    combo = wizard.find(name, "combo box")
    selection = combo.querySelection()
    return selection.getSelectedChild(0).name if selection.nSelectedChildren else ""


def to_the_time_zone_screen(wizard):
    wizard.start()
    wizard.wait_showing(WINDOW, "frame")
    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    wizard.click("Next", "push button")
    wizard.wait_showing(TIMEZONE_SUBTITLE, "label")
    wizard.find("World map")


def wizard_click_on_paris_and_next(wizard):
    to_the_time_zone_screen(wizard)
    wizard.screenshot("wizard-timezone")
    x, y = city_on_screen(wizard, "Europe/Paris")
    wizard.xdotool("mousemove", "--sync", str(x), str(y))
    wizard.xdotool("click", "1")
    wait_until(lambda: combo_text(wizard, "Country") == "France", "France in the country combo")
    assert combo_text(wizard, "Region") == "Europe"
    wizard.screenshot("wizard-paris")
    before = time.time()
    wizard.click("Next", "push button")
    wizard.wait_showing(LOCALE_SUBTITLE, "label")
    assert read_record("/run/velmora/rtc")["zone"] == "Europe/Paris"
    assert "TZ=Europe/Paris" in open("/etc/default/init").read()
    clock = read_record("/run/velmora/clock")
    # The fields showed the live system's time in UTC; Next reads them as Paris's wall time.
    assert int(clock["set_at"]) >= int(before)
    assert abs(int(clock["time"]) - (before - 3600)) < 120, clock
