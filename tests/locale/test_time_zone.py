"""Setting the live system's time zone: its recorded zone, the clock commands and TZ."""

import pytest

from lang_probe import probe

CALLS = "/run/rtc-calls"
# A stand-in clock command that writes down each call: the number of words, then each word.
FAKE_RTC = ("#!/bin/sh\n"
            f"{{ printf %s \"$#\"; for word in \"$@\"; do printf '|%s' \"$word\"; done; echo; }} >>{CALLS}\n")
SHOW = f"cat {CALLS} 2>/dev/null; echo --; grep ^TZ= /etc/default/init; readlink /etc/localtime; date +%Z"


def machine_with_clock(machine, behaviour="exit 0\n"):
    m = machine()
    m.put("usr/sbin/rtc", FAKE_RTC + behaviour, mode=0o755)
    return m


def test_a_zone_is_recorded_and_commanded_and_a_second_one_replaces_it(machine):
    m = machine_with_clock(machine)
    run = probe(m, "tz=Europe/Paris", "env", "tz=Asia/Tokyo", "env", after=SHOW)
    assert run.answers("tz=Europe/Paris") == ["result 0", "error 0"]
    assert "env TZ=Europe/Paris" in run.answers("env")
    assert "env TZ=Asia/Tokyo" in run.answers("env", 1)
    calls, system = run.after.split("--\n")
    assert calls.splitlines() == ["2|-z|Europe/Paris", "1|-c", "2|-z|Asia/Tokyo", "1|-c"]
    # The live system keeps the zone, and its programs keep time in it.
    assert system.splitlines() == ["TZ=Asia/Tokyo", "../usr/share/zoneinfo/Asia/Tokyo", "JST"]
    assert "<OM> Timezone setting will be TZ=Europe/Paris\n" in run.log
    assert run.log.count("<OM> Set timezone \n") == 2


def test_a_zone_the_catalogue_refuses_runs_no_clock_command(machine):
    m = machine_with_clock(machine)
    run = probe(m, "tz=Nowhere/City", "tz=../../etc/shadow", "env", after=SHOW)
    assert run.answers("tz=Nowhere/City") == ["result -1", "error 600"]
    assert run.answers("tz=../../etc/shadow") == ["result -1", "error 600"]
    assert "env TZ=-" in run.answers("env")
    assert run.after.startswith("--\nTZ=UTC\n")
    assert "<OM> Could not set system TZ: Nowhere/City in live image: 1\n" in run.log


def test_a_zone_with_a_blank_and_a_quote_reaches_the_clock_as_one_word(machine):
    m = machine_with_clock(machine)
    zone_file = m.folder / "root/usr/share/zoneinfo/Test/It's here"
    zone_file.parent.mkdir(parents=True)
    zone_file.write_bytes(open("/usr/share/zoneinfo/UTC", "rb").read())
    run = probe(m, "tz=Test/It's here", after=SHOW)
    assert run.answers("tz=Test/It's here") == ["result 0", "error 0"]
    assert run.after.split("--\n")[0].splitlines() == ["2|-z|Test/It's here", "1|-c"]


@pytest.mark.parametrize("behaviour, status, calls", [
    ('[ "$1" = -z ] && exit 1\nexit 0\n', 256, ["2|-z|Europe/Paris"]),
    ('[ "$1" = -c ] && exit 3\nexit 0\n', 768, ["2|-z|Europe/Paris", "1|-c"]),
    # The shell that runs the command is killed: a wait status without an exit code.
    ('[ "$1" = -c ] && kill -TERM $PPID\nexit 0\n', 15, ["2|-z|Europe/Paris", "1|-c"]),
], ids=["zone-fails", "clock-fails", "clock-killed"])
def test_a_failing_clock_command_reports_its_own_wait_status(machine, behaviour, status, calls):
    m = machine_with_clock(machine, behaviour)
    run = probe(m, "tz=Europe/Paris", "env", after=SHOW)
    assert run.answers("tz=Europe/Paris") == ["result -1", "error 600"]
    assert f"<OM> Could not set RTC TZ: Europe/Paris in live image: {status}\n" in run.log
    recorded, system = run.after.split("--\n")
    assert recorded.splitlines() == calls
    # The steps before the failure stay applied; TZ is not set.
    assert system.splitlines()[0] == "TZ=Europe/Paris"
    assert "env TZ=-" in run.answers("env")


def test_the_live_systems_clock_keeps_the_zone(machine):
    m = machine()
    run = probe(m, "tz=Asia/Tokyo", after="cat /run/velmora/rtc; echo --; /usr/sbin/rtc")
    assert run.answers("tz=Asia/Tokyo") == ["result 0", "error 0"]
    record, shown = run.after.split("--\n")
    fields = dict(line.split("\t") for line in record.splitlines())
    assert fields["zone"] == "Asia/Tokyo"
    assert fields["offset"] == "32400"
    assert shown == "Asia/Tokyo\n"
