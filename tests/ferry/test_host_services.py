"""The live system's clock, package client and locales, inside sandboxes."""

import pytest

DOZEN = ["de_DE", "en_GB", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "nl_NL", "pt_BR",
         "ru_RU", "sv_SE", "zh_CN"]


def inside(machine, script):
    result = machine().run(["bash", "-c", script])
    assert result.status == 0, result.stderr
    return result.stdout


def test_the_clock_keeps_its_zone_under_run_and_never_touches_the_real_clock(machine):
    out = inside(machine, """
        rtc; rtc -z Asia/Tokyo; rtc -c; rtc; cat /run/velmora/rtc
        rtc -z America/New_York -c; grep zone /run/velmora/rtc
        for bad in ../../etc/passwd /etc/passwd Nowhere/City 'Europe/Oslo x' ''; do
            rtc -z "$bad" 2>/dev/null; echo "refused $?"
        done
        grep zone /run/velmora/rtc
        rtc -x 2>/dev/null; echo "usage $?"
    """)
    lines = out.splitlines()
    assert lines[:2] == ["GMT", "Asia/Tokyo"]
    record = dict(line.split("\t") for line in lines[2:5])
    assert record["zone"] == "Asia/Tokyo" and record["offset"] == "32400"
    assert record["checked"].isdigit()
    assert lines[5] == "zone\tAmerica/New_York"
    assert lines[6:11] == ["refused 1"] * 5
    assert lines[11] == "zone\tAmerica/New_York"
    assert lines[12] == "usage 2"


def test_pkg_answers_from_the_systems_own_release(machine):
    out = inside(machine, """
        pkg info entire | grep FMRI; echo "live $?"
        pkg -R /a info entire 2>/dev/null | grep FMRI; echo "empty target $?"
        mkdir -p /a/etc && cp -p /etc/release /a/etc/ && pkg -R /a info entire | grep FMRI
        pkg info nothing-such 2>/dev/null; echo "unknown $?"
    """)
    lines = out.splitlines()
    assert lines[0].strip().startswith("FMRI: pkg://velmora/entire@1.0:")
    assert lines[1] == "live 0"
    assert lines[2] == "empty target 1"
    assert lines[3] == lines[0], "a copy with the release's times answers the same"
    assert lines[4] == "unknown 1"


def test_a_dozen_locales_work(machine):
    words = " ".join(f"{name}.UTF-8" for name in DOZEN)
    out = inside(machine, f"""
        locale -a
        for name in {words}; do
            LC_ALL=$name locale charmap 2>&1
        done
        LC_ALL=de_DE.UTF-8 date -d 2026-12-21 +%A
        LC_ALL=ja_JP.UTF-8 date -d 2026-12-21 +%A
    """)
    listed = set(out.splitlines())
    assert {f"{name}.UTF-8" for name in DOZEN} <= listed
    assert out.count("UTF-8\n") >= len(DOZEN) and "Cannot" not in out
    assert "Montag" in listed and "月曜日" in listed
