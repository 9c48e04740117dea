"""The users screen in the real wizard, in the sandbox under a private X server: each field's
check shows its text beside the field when the user leaves it, Next stays on the screen while
something is wrong, pasting into a password entry does nothing, and no password reaches the
screen's accessible text, the wizard's output or the install log."""

import json
import os
import pathlib
import re
import shutil

import pytest

from velmora_sandbox import Machine, machine  # noqa: F401 (a fixture)
from xserver import private_display

HERE = pathlib.Path(__file__).parent
PROBES = [HERE / "users_screen_probe.py", HERE / "wizard_probe.py"]
SHOTS = os.environ.get("USERS_SCREEN_SHOTS")
PASSWORD = "Hunter2-secret"
# A GLib critical message or error, as the wizard's log bridge writes it.
GLIB_ERROR = re.compile(r"^<GUI(:\S+)?_[!E] ", re.MULTILINE)


def reports(output):
    # The accessibility registry says a word of its own on the same stream.
    return [line for line in output.splitlines() if line.startswith("{")]


@pytest.fixture(scope="module")
def display():
    with private_display() as name:
        yield name


@pytest.fixture(scope="module")
def run(tmp_path_factory, display):
    """One walk through the screen, shared by the cases below: its steps, output and log."""
    m = Machine(tmp_path_factory.mktemp("users"))
    m.disk("c0t0d0", "40G")
    for probe in PROBES:
        shutil.copy(probe, m.folder / probe.name)
    result = m.run(["dbus-run-session", "--", "/usr/bin/python3", "/machine/users_screen_probe.py",
                    "/machine/shots"], env={"DISPLAY": display})
    if SHOTS:
        shutil.copytree(m.folder / "shots", pathlib.Path(SHOTS), dirs_exist_ok=True)
    assert result.status == 0, result.stdout + result.stderr
    steps = {step["step"]: step for step in map(json.loads, reports(result.stdout))}
    log = (m.folder / "install_log").read_text(errors="replace")
    return steps, result.stdout + result.stderr, log


def errors(step):
    return [text for text in step["labels"]
            if text.startswith("Error: ") or text.startswith("Log-in name cannot")]


@pytest.mark.parametrize("step, text", [
    ("login_all_digits", "Log-in name cannot be all digits"),
    ("login_too_long", "Log-in name cannot be greater than 8 characters"),
    ("login_unsafe", 'Error: "../.." cannot be used'),
    ("login_markup", 'Error: "a<b>&" cannot be used'),
    ("login_existing", 'Error: "root" cannot be used'),
])
def test_a_refused_log_in_name_is_emptied_with_its_reason(run, step, text):
    shown = run[0][step]
    assert errors(shown) == [text]
    assert shown["texts"]["Log-in name"] == "" and shown["focused"] == "Log-in name"


def test_a_log_in_name_of_eight_characters_passes(run):
    shown = run[0]["login_eight"]
    assert errors(shown) == [] and shown["texts"]["Log-in name"] == "abcdefgh"


def test_passwords_that_differ_in_case_are_emptied(run):
    shown = run[0]["passwords_differ_in_case"]
    assert errors(shown) == ["Error: Passwords do not match."]
    assert shown["lengths"]["Root password"] == shown["lengths"]["Confirm root password"] == 0
    assert shown["focused"] == "Root password"


@pytest.mark.parametrize("step, name, text", [
    ("host_space", "my host", "Error: Computer name contains invalid characters."),
    ("host_dot", "my-host.", "Error: Computer name ends with invalid character."),
    ("host_long", "a" * 257, "Error: Computer name exceeds maximum length."),
    ("host_empty", "velmora", "Error: A computer name is required."),
])
def test_a_refused_computer_name_keeps_its_text_with_the_reason(run, step, name, text):
    shown = run[0][step]
    assert errors(shown) == [text]
    assert shown["texts"]["Computer name"] == name and shown["focused"] == "Computer name"


def test_a_computer_name_with_a_hyphen_passes(run):
    assert errors(run[0]["host_hyphen"]) == []


def test_next_stays_without_a_dialog_when_leaving_a_field_shows_its_error(run):
    shown = run[0]["next_after_inline_error"]
    assert shown["on_users"] and shown["dialog"] is None
    assert errors(shown) == ["Log-in name cannot be all digits"]


def test_next_with_a_full_name_alone_asks_for_a_log_in_name(run):
    shown = run[0]["next_full_name_only"]
    assert shown["dialog"] == ["Invalid User Account", "The Log-in name cannot be blank.\nEnter a "
                               "Log-in name or clear all user account fields."]
    after = run[0]["after_full_name_only"]
    assert after["on_users"] and after["focused"] == "Full name"


def test_nothing_pastes_into_a_password_entry(run):
    shown = run[0]["paste_attempts"]
    # The same gestures paste into the full-name entry, so there was something to paste.
    assert shown["texts"]["Full name"] == "Jack DoeJack Doe"
    assert shown["lengths"]["Root password"] == 0


def test_a_valid_screen_moves_on_and_no_password_is_shown_or_logged(run):
    steps, output, log = run
    filled = steps["filled"]
    assert filled["lengths"]["Root password"] == len(PASSWORD)
    assert PASSWORD not in filled["texts"]["Root password"]
    accepted = steps["accepted"]
    assert not accepted["on_users"]
    assert any("jack" in text for text in accepted["labels"])
    assert any("my-host" in text for text in accepted["labels"])
    # The log holds the wizard's own messages, among them the chosen language named on Next.
    assert "<GUI_W" in log
    assert PASSWORD not in output and PASSWORD not in log
    assert not GLIB_ERROR.search(log), log


def test_no_root_password_is_a_question_and_cancel_goes_back_to_it(run):
    cancelled = run[0]["no_root_password_cancelled"]
    assert cancelled["on_users"] and cancelled["focused"] == "Root password"
    accepted = run[0]["all_empty_accepted"]
    assert accepted["questions"] == [["No root password", "A root password has not been defined. "
                                      "The system is completely unsecured.\nClick Cancel to set a "
                                      "root password."]] * 2
    assert "• Host name: velmora" in accepted["labels"]
    assert "No user account." in accepted["labels"]


def test_without_its_interface_tree_the_wizard_stops(machine, display):
    m = machine(disks={"c0t0d0": "40G"}, root={"usr/share/deskwizard/users.glade": ""})
    result = m.run(["sh", "-c", "LS_DBG_LVL=4 deskwizard"], env={"DISPLAY": display})
    assert result.status == 255, result.stdout + result.stderr
    assert "Failed to access Users Window." in (m.folder / "install_log").read_text()
