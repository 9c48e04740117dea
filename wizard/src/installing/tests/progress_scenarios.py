"""The screens around the installation, as a user meets them: the release notes of the welcome
screen, the review with its licence, the installing screen, and the finished and failed screens
with their logs. Run inside the sandbox by wizard_driver; see test_progress_screens.py."""

import pathlib
import re
import subprocess

from wizard_driver import wait_until

WINDOW = "Velmora Installer"
BROWSER_SEEN = pathlib.Path("/tmp/browser-seen")
ACCEPT_QUESTION = "Do you accept the terms of the license agreement ?"
QUIT_QUESTION = "Do you want to quit this installation ?"
FINISHED = ("Velmora installation is complete. Review the Velmora installation log for more "
            "information")
FAILED = "Velmora installation did not complete normally."
NO_ROOT_PASSWORD = "No root password"


def read_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def to_users(wizard, language=None):
    """From the start to the users screen; on the way, the language of that name is chosen."""
    process = wizard.start()
    wizard.wait_showing(WINDOW, "frame")
    wizard.wait_showing("Welcome", "label")
    for _ in range(3):
        wizard.click("Next", "push button")
    if language:
        wizard.click(language, "table cell")
    wizard.click("Next", "push button")
    wizard.wait_showing("Root account", "label")
    return process


def fill(wizard, field, text, role="text"):
    wizard.click(field, role)
    wizard.key("ctrl+a", "BackSpace")
    wizard.type(text)


def set_root_password(wizard):
    fill(wizard, "Root password", "sail-away-1", "password text")
    fill(wizard, "Confirm root password", "sail-away-1", "password text")


def review_lines(wizard):
    return [text for text in wizard.texts("label") if text.startswith("\u2022 ")]


def to_review(wizard, without_root_password=False):
    wizard.click("Next", "push button")
    if without_root_password:
        wizard.wait_showing(NO_ROOT_PASSWORD, "label")
        wizard.click("OK", "push button")
    wizard.wait_showing("Install", "push button")
    return wait_until(lambda: review_lines(wizard), "the review's lines")


def browser_seen():
    """The user and the address the browser was started with, once it has written both: it
    makes its file first."""
    words = BROWSER_SEEN.read_text().split() if BROWSER_SEEN.exists() else []
    return words if len(words) == 2 else None


def release_notes_open_in_the_browser(wizard):
    wizard.start()
    wizard.wait_showing("Welcome", "label")
    wizard.click("View release notes", "push button")
    seen = wait_until(browser_seen, "the browser")
    assert seen == ["0", "https://docs.velmora.example/release-notes/Live-release-notes/"], seen

    # The fake browser fails from its second start on.
    wizard.click("View release notes", "push button")
    wizard.wait_showing("Unable to display release notes", "label")
    wizard.screenshot("release-notes-failed")
    wizard.click("Close", "push button")
    wizard.wait_gone("Unable to display release notes", "label")
    assert wizard.is_showing("Welcome", "label")


def review_follows_the_choices_and_guards_install(wizard):
    to_users(wizard)
    lines = to_review(wizard, without_root_password=True)
    # The size follows the live system's, which is the build machine's /usr.
    assert lines[0] == "\u2022 40.0 GB disk (c0t0d0)", lines
    assert re.fullmatch(r"\u2022 The whole installation will take up \d+\.\dGB hard disk space\.",
                        lines[1]), lines
    assert "This disk will be erased" in wizard.texts("label")
    assert "\u2022 Root Account:" in lines
    assert "\u2022 User Account:" in lines and "No user account." in wizard.texts("label")
    wizard.screenshot("review-no-accounts")

    # Back, an account and a password, and the lines follow.
    wizard.click("Back", "push button")
    wizard.wait_showing("Root account", "label")
    set_root_password(wizard)
    fill(wizard, "Full name", "Ada Lovelace")
    fill(wizard, "Log-in name", "ada")
    fill(wizard, "User password", "engine-2", "password text")
    fill(wizard, "Confirm user password", "engine-2", "password text")
    lines = to_review(wizard)
    wait_until(lambda: "\u2022 User Account: ada" in review_lines(wizard), "the new account")
    lines = review_lines(wizard)
    assert "\u2022 Root Account:" not in lines, lines
    assert "No user account." not in wizard.texts("label")
    wizard.screenshot("review")

    wizard.click("Review license agreement", "push button")
    licence = wizard.find("License agreement", "text")
    wait_until(lambda: len(read_text(licence)) > 200, "the licence text")
    wizard.screenshot("licence")
    wizard.click("Close the license agreement", "push button")
    wizard.wait_gone("License agreement", "text")

    # Install without consent asks; Cancel stays.
    wizard.click("Install", "push button")
    wizard.wait_showing(ACCEPT_QUESTION, "label")
    wizard.screenshot("licence-question")
    wizard.click("Cancel", "push button")
    wizard.wait_gone(ACCEPT_QUESTION, "label")
    assert wizard.is_showing("Install", "push button")

    box = "I accept the terms of the license agreement"
    wizard.click(box, "check box")
    assert wizard.is_sensitive("Install", "push button")
    wizard.click(box, "check box")
    wait_until(lambda: not wizard.is_sensitive("Install", "push button"), "Install to go grey")
    wizard.click(box, "check box")
    wait_until(lambda: wizard.is_sensitive("Install", "push button"), "Install to come back")
    # A click on the box's label flips the box too.
    wizard.click(box, "label")
    wait_until(lambda: not wizard.is_sensitive("Install", "push button"), "the label to untick")


# The choices of the whole installation, which the test reads back from the installed disk.
LANGUAGE = "French"
ACCOUNT = (("Full name", "Ann Example", "text"), ("Log-in name", "ann", "text"),
           ("User password", "ann-sails-2", "password text"),
           ("Confirm user password", "ann-sails-2", "password text"),
           ("Computer name", "velhost", "text"))


def install_to_the_end(wizard):
    process = to_users(wizard, language=LANGUAGE)
    set_root_password(wizard)
    for field, text, role in ACCOUNT:
        fill(wizard, field, text, role)
    to_review(wizard)
    wizard.click("I accept the terms of the license agreement", "check box")
    wizard.click("Install", "push button")
    bar = wizard.wait_showing("Installation progress", "progress bar")
    wizard.screenshot("installing")
    seen = set()

    def finished():
        try:
            seen.add(round(bar.queryValue().currentValue, 2))
        except Exception:  # the screen went away
            pass
        return wizard.is_showing(FINISHED, "label")

    wait_until(finished, "the finished screen", timeout=300)
    # The bar's value is in percent.
    assert any(0 < value < 100 for value in seen), seen
    assert wizard.is_showing("Reboot", "push button")
    assert not wizard.is_showing("Next", "push button")
    wizard.screenshot("finished")

    log = open_log(wizard)
    wizard.screenshot("finished-log")
    # Read once: the second press shows the same text.
    first = read_text(log)
    wizard.click("Close the log", "push button")
    wizard.wait_gone("Installation log", "text")
    open_log(wizard)
    assert read_text(wizard.find("Installation log", "text")) == first

    # Quit with the log open hides the window; closing the log ends with status 0.
    wizard.click("Quit", "push button")
    wizard.wait_showing(QUIT_QUESTION, "label")
    wizard.click("OK", "push button")
    wait_until(lambda: not wizard.is_showing(WINDOW, "frame"), "the main window to hide")
    assert wizard.running(process)
    wizard.click("Close the log", "push button")
    assert wizard.wait_exit(process) == 0


def open_log(wizard):
    wizard.click("Velmora installation log", "push button")
    log = wizard.find("Installation log", "text")
    wait_until(lambda: "<GUI" in read_text(log), "the log text")
    return log


def failed_installation_shows_its_log(wizard):
    process = to_users(wizard)
    set_root_password(wizard)
    to_review(wizard)
    wizard.click("I accept the terms of the license agreement", "check box")
    wizard.click("Install", "push button")
    wizard.wait_showing(FAILED, "label", timeout=300)
    assert not wizard.is_showing("Reboot", "push button")
    wizard.screenshot("failed")

    log = open_log(wizard)
    text = read_text(log)
    assert "Installation failed in " in text, text[-2000:]
    wizard.screenshot("failed-log")

    # Closing the log while the window shows only hides the log.
    wizard.click("Close the log", "push button")
    wizard.wait_gone("Installation log", "text")
    assert wizard.running(process)

    # Quit asks nothing; with the log open it hides the window, and the log's Close ends with 1.
    open_log(wizard)
    wizard.click("Quit", "push button")
    wait_until(lambda: not wizard.is_showing(WINDOW, "frame"), "the main window to hide")
    assert not wizard.is_showing(QUIT_QUESTION, "label")
    wizard.click("Close the log", "push button")
    assert wizard.wait_exit(process) == 1


def refused_start_shows_the_failed_screen(wizard):
    # A pool of that name that no installation left behind makes the orchestrator refuse.
    subprocess.run(["zpool", "create", "rpool", "c0t1d0p0"], check=True, capture_output=True)
    process = to_users(wizard)
    set_root_password(wizard)
    to_review(wizard)
    wizard.click("I accept the terms of the license agreement", "check box")
    wizard.click("Install", "push button")
    wizard.wait_showing(FAILED, "label")
    # The poll's next tick enters the failed screen once more, with a viewer of its own.
    wait_until(lambda: "Next button should not be available after failure" in debug_log(),
               "the second entry of the failed screen")
    wizard.screenshot("refused-start")
    log = open_log(wizard)
    assert "om_perform_install failed 115" in read_text(log)
    wizard.click("Quit", "push button")
    wizard.click("Close the log", "push button")
    assert wizard.wait_exit(process) == 1


def debug_log():
    return pathlib.Path("/tmp/install_log").read_text(errors="replace")
