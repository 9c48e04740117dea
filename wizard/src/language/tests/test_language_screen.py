"""The locale screen in the real wizard, in the sandbox under a private X server: the live
system's languages, the current locale's language chosen with its locale as the default, the
default-locale list following the chosen language, and the choice carried to the review."""

import json
import os
import pathlib
import re
import shutil

import pytest

from velmora_sandbox import Machine
from xserver import private_display

HERE = pathlib.Path(__file__).parent
PROBES = [HERE / "language_screen_probe.py", HERE.parents[1] / "users/tests/wizard_probe.py"]
SHOTS = os.environ.get("LANGUAGE_SCREEN_SHOTS")
LIVE_LOCALES = pathlib.Path(os.environ["LIVE_LOCALES"])
# A GLib critical message or error, as the wizard's log bridge writes it.
GLIB_ERROR = re.compile(r"^<GUI(:\S+)?_[!E] ", re.MULTILINE)

# The live system's locales, by language, and the built-in entry first.
LANGUAGES = ["No default language support", "Chinese-Simplified", "Dutch", "English", "French",
             "German", "Italian", "Japanese", "Portuguese", "Russian", "Spanish", "Swedish"]


def reports(output):
    # The accessibility registry says a word of its own on the same stream.
    return [line for line in output.splitlines() if line.startswith("{")]


@pytest.fixture(scope="module")
def run(tmp_path_factory):
    """One walk through the screen in French, on a machine that also has French for Canada and
    an English locale of a region that no country is known by, which has no description."""
    m = Machine(tmp_path_factory.mktemp("locale"))
    m.disk("c0t0d0", "40G")
    for live, added in (("fr_FR", "fr_CA"), ("en_US", "en_ZZ")):
        shutil.copytree(LIVE_LOCALES / f"{live}.UTF-8", m.folder / f"root/usr/lib/locale/{added}.UTF-8")
    for probe in PROBES:
        shutil.copy(probe, m.folder / probe.name)
    with private_display() as display:
        result = m.run(["dbus-run-session", "--", "/usr/bin/python3",
                        "/machine/language_screen_probe.py", "/machine/shots", "fr_FR.UTF-8"],
                       env={"DISPLAY": display})
    if SHOTS:
        shutil.copytree(m.folder / "shots", pathlib.Path(SHOTS), dirs_exist_ok=True)
    assert result.status == 0, result.stdout + result.stderr
    steps = {step["step"]: step for step in map(json.loads, reports(result.stdout))}
    return steps, (m.folder / "install_log").read_text(errors="replace")


def test_the_current_language_is_chosen_with_its_locale_as_the_default(run):
    entered = run[0]["entered"]
    assert entered["languages"] == LANGUAGES
    assert entered["chosen"] == ["French"]
    # France is the current locale, not merely the first row.
    assert entered["locales"] == ["Canada", "France"] and entered["default"] == "France"


@pytest.mark.parametrize("language, locales, default", [
    ("No default language support", ["C/POSIX"], "C/POSIX"),
    # A locale without a description shows by its name.
    ("English", ["Britain - UK", "United States", "en_ZZ.UTF-8"], "Britain - UK"),
    ("German", ["Germany"], "Germany"),
    ("French", ["Canada", "France"], "France"),
])
def test_choosing_a_language_offers_its_own_locales_alone(run, language, locales, default):
    shown = run[0][language]
    assert shown["chosen"] == [language]
    assert shown["locales"] == locales and shown["default"] == default


def test_the_default_picked_survives_leaving_and_coming_back(run):
    assert run[0]["second_default"]["default"] == "United States"
    back = run[0]["back_again"]
    assert back["chosen"] == ["English"] and back["default"] == "United States"


def test_the_review_shows_the_chosen_language_and_default(run):
    labels = run[0]["review"]["labels"]
    assert "• Language Support: English" in labels
    assert any("English (United States)" in text for text in labels)
    # Next names the chosen language in the log; nothing went wrong on the way.
    assert re.search(r"^<GUI_W( [^>]*)?> English$", run[1], re.MULTILINE), run[1]
    assert not GLIB_ERROR.search(run[1]), run[1]
