"""What the frame of the wizard does, as a user sees it: start-up, the moves between screens,
help, and the ways out. Run inside the sandbox by wizard_driver; see test_frame.py."""

import signal
import subprocess

from wizard_driver import wait_until

WINDOW = "Velmora Installer"
DISK_SUBTITLE = "Where should Velmora be installed?"
TIMEZONE_SUBTITLE = ("Select a city near you on the map or set your time zone below,"
                     "then set the date and time.")
LOCALE_SUBTITLE = "Set the default language support and locale specific data formats."
REVIEW_SUBTITLE = ("Review the settings below before installing. Click the back button to make "
                   "changes.")
QUIT_QUESTION = "Do you want to quit this installation ?"
NOT_ROOT = "The Velmora installer must be run as root. Quitting."
SECOND = "Only one instance of this Installer is allowed. Another instance is already running."


def started(wizard, args=()):
    process = wizard.start(args)
    wizard.wait_showing(WINDOW, "frame")
    return process


def on_welcome(wizard):
    wizard.wait_showing("Welcome", "label")
    assert not wizard.is_showing(DISK_SUBTITLE, "label")
    assert not wizard.is_sensitive("Back", "push button")
    assert not wizard.is_showing("Install", "push button")
    assert not wizard.is_showing("Reboot", "push button")


def welcome_next_and_back(wizard):
    started(wizard)
    on_welcome(wizard)
    wizard.screenshot("welcome")

    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    assert wizard.is_sensitive("Back", "push button")
    wizard.screenshot("disk")

    wizard.click("Back", "push button")
    wait_until(lambda: not wizard.is_showing(DISK_SUBTITLE, "label"), "the welcome screen")
    on_welcome(wizard)

    # The keyboard alone: the mnemonic of Next.
    wizard.focus_window(WINDOW)
    wizard.key("alt+n")
    wizard.wait_showing(DISK_SUBTITLE, "label")


def next_to_the_review_and_back(wizard):
    """Every screen before the installation, forward with Next and back with Back."""
    started(wizard)
    forward = [("Next", DISK_SUBTITLE), ("Next", TIMEZONE_SUBTITLE), ("Next", LOCALE_SUBTITLE),
               ("Next", "Root password:")]
    for button, subtitle in forward:
        wizard.click(button, "push button")
        wizard.wait_showing(subtitle, "label")
    for entry in ("Root password", "Confirm root password"):
        wizard.click(entry, "password text")
        wizard.type("Secret-42")
    wizard.click("Next", "push button")
    wizard.wait_showing(REVIEW_SUBTITLE, "label")
    wizard.wait_showing("Install", "push button")
    assert not wizard.is_showing("Next", "push button")
    wizard.screenshot("review")

    # Back from the review keeps what was typed and offers Next again.
    wizard.click("Back", "push button")
    wizard.wait_showing("Root password:", "label")
    wizard.wait_showing("Next", "push button")
    assert not wizard.is_showing("Install", "push button")
    assert read_text(wizard.find("Root password", "password text")) != ""
    for subtitle in (LOCALE_SUBTITLE, TIMEZONE_SUBTITLE, DISK_SUBTITLE):
        wizard.click("Back", "push button")
        wizard.wait_showing(subtitle, "label")
    wizard.click("Back", "push button")
    wait_until(lambda: not wizard.is_showing(DISK_SUBTITLE, "label"), "the welcome screen")
    on_welcome(wizard)


def help_follows_the_screen(wizard):
    started(wizard)
    wizard.click("Help", "push button")
    text = wizard.find("Help text", "text")
    wait_until(lambda: read_text(text).startswith("Welcome\n\n"), "the welcome panel")
    wizard.screenshot("help-welcome")

    wizard.click("Next", "push button")
    wait_until(lambda: read_text(text).startswith("Disk"), "the disk panel in the open dialog")
    wizard.click("Close help", "push button")
    wizard.wait_gone("Help text", "text")


def read_text(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def quit_asks_and_ends_with_status_1(wizard):
    process = started(wizard)
    wizard.click("Quit", "push button")
    wizard.wait_showing(QUIT_QUESTION, "label")
    wizard.screenshot("quit-question")
    wizard.click("Cancel", "push button")
    wizard.wait_gone(QUIT_QUESTION, "label")
    assert wizard.running(process)

    # Closing the window asks the same question, and the window stays on Cancel.
    wizard.close_window(WINDOW)
    wizard.wait_showing(QUIT_QUESTION, "label")
    wizard.click("Cancel", "push button")
    wizard.wait_gone(QUIT_QUESTION, "label")
    wizard.wait_showing(WINDOW, "frame")

    wizard.click("Quit", "push button")
    wizard.wait_showing(QUIT_QUESTION, "label")
    wizard.click("OK", "push button")
    assert wizard.wait_exit(process) == 1


def second_instance_is_refused(wizard):
    first = started(wizard)
    second = wizard.start(program="deskwizard")
    wizard.wait_showing("Installer Startup Terminated", "label")
    wizard.wait_showing(SECOND, "label")
    wizard.screenshot("second-instance")
    wizard.click("Close", "push button")
    assert wizard.wait_exit(second) == 255
    assert wizard.running(first)


def not_root_is_refused(wizard):
    process = wizard.start(user="65534", program="deskwizard",
                           env={"LS_DEST": "1", "LS_DBG_LVL": "3"})
    assert wizard.wait_exit(process) == 255
    assert NOT_ROOT in process.output, process.output


def waits_for_sigusr1(wizard):
    process = wizard.start(["-w"])
    wait_until(lambda: in_sigsuspend(process.pid), "the wizard to wait for the signal")
    assert not wizard.is_showing(WINDOW, "frame")
    process.send_signal(signal.SIGUSR1)
    wizard.wait_showing(WINDOW, "frame")
    # Any later signal is harmless.
    process.send_signal(signal.SIGUSR1)
    on_welcome(wizard)
    assert wizard.running(process)


RT_SIGSUSPEND = 130  # x86-64


def in_sigsuspend(pid):
    try:
        with open(f"/proc/{pid}/syscall") as call:
            return call.read().split()[0] == str(RT_SIGSUSPEND)
    except (OSError, IndexError):
        return False


WIDTH_KEY = "/apps/brenvik-deskwizard/windowwidth"


def window_size_from_the_settings(wizard):
    # The schema gives 890 x 690; a user's setting changes the width.
    started(wizard)
    assert wizard.extents(wizard.find(WINDOW, "frame"))[2:] == (890, 690)
    wizard.click("Quit", "push button")
    wizard.click("OK", "push button")
    assert wizard.wait_exit() == 1

    subprocess.run(["gconftool-2", "--type", "int", "--set", WIDTH_KEY, "960"],
                   env=wizard.env, check=True)
    started(wizard)
    assert wizard.extents(wizard.find(WINDOW, "frame"))[2] == 960


def no_disks(wizard):
    process = started(wizard)
    on_welcome(wizard)
    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    wizard.screenshot("no-disks")
    wizard.click("Quit", "push button")
    wizard.click("OK", "push button")
    assert wizard.wait_exit(process) == 1
