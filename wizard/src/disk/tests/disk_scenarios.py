"""The disk screen as a user meets it: the disks with their sizes and statuses, a disk too small
for the system, a machine without disks, the keyboard, a locale with a decimal comma, Back
from the time zone screen, and an installed system named in its disk's tooltip. Run inside the
sandbox by wizard_driver; see test_disk_screen.py."""

import subprocess

from wizard_driver import wait_until

WINDOW = "Velmora Installer"
DISK_SUBTITLE = "Where should Velmora be installed?"
TIMEZONE_SUBTITLE = ("Select a city near you on the map or set your time zone below,"
                     "then set the date and time.")
WHOLE_DISK = "Use the whole disk"
PARTITION = "Partition the disk"
# The release name that the orchestrator gives the system on c0t0d0s0 laid by make_installed_root.
INSTALLED_RELEASE = "Brenvik Tessaly snv_11  (S0)"


def radio_buttons(wizard):
    found = []
    for app in wizard.applications():
        found += wizard.atspi.utils.findAllDescendants(
            app, lambda node: node.getRoleName() == "radio button")
    return found


def disk_buttons(wizard):
    """The disk buttons, scrolled out of view or not, by device name: the last word of their
    accessible names."""
    return {node.name.split(" ")[-1]: node for node in radio_buttons(wizard)
            if node.name not in (WHOLE_DISK, PARTITION)}


def selected(wizard, button):
    return button.getState().contains(wizard.atspi.STATE_CHECKED)


def sensitive(wizard, node):
    return node.getState().contains(wizard.atspi.STATE_SENSITIVE)


def focused(wizard):
    for app in wizard.applications():
        node = wizard.atspi.utils.findDescendant(
            app, lambda child: child.getState().contains(wizard.atspi.STATE_FOCUSED))
        if node:
            return node
    return None


def on_the_disk_screen(wizard, env=None):
    wizard.start(env=env)
    wizard.wait_showing(WINDOW, "frame")
    # The disk screen waits for its turn.
    assert not wizard.is_showing("Disks", "label")
    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")


def select(wizard, device):
    button = disk_buttons(wizard)[device]
    wizard.click(button.name, "radio button")
    wait_until(lambda: selected(wizard, button), f"{device} selected")
    return button


def status(wizard, text):
    """The status line shows the text, with the error or the warning image beside it."""
    wizard.wait_showing(text, "label")


def disks_and_statuses(wizard):
    on_the_disk_screen(wizard)
    buttons = wait_until(lambda: disk_buttons(wizard), "the disk buttons")
    wizard.screenshot("disks")
    assert sorted(buttons) == ["c0t0d0", "c0t1d0", "c0t2d0", "c0t3d0"], sorted(buttons)
    assert buttons["c0t0d0"].name == "40.0GB ATA c0t0d0"
    assert buttons["c0t3d0"].name == "3.0TB SCSI c0t3d0"
    assert buttons["c0t1d0"].description == ("Size: 20.0GB\nType: ATA\nVendor: Velmora\n"
                                             "Device: c0t1d0\nBoot device: Yes")
    assert buttons["c0t0d0"].description.endswith("Device: c0t0d0\nBoot device: No")

    # The boot disk comes first, and its table can be kept.
    assert selected(wizard, buttons["c0t1d0"])
    assert not any(text.startswith("The entire disk") for text in wizard.texts())
    assert sensitive(wizard, wizard.find(PARTITION, "radio button"))
    assert wizard.is_sensitive("Next", "push button")

    select(wizard, "c0t0d0")
    status(wizard, "The entire disk will be erased")
    assert sensitive(wizard, wizard.find(PARTITION, "radio button"))

    select(wizard, "c0t3d0")
    status(wizard, "The entire disk will be erased, usable size limited to 2TB")
    wizard.screenshot("too_big")

    select(wizard, "c0t2d0")
    status(wizard, "This disk is too small")
    assert wizard.is_showing("Error", "icon")
    assert not sensitive(wizard, wizard.find(PARTITION, "radio button"))
    assert selected(wizard, wizard.find(WHOLE_DISK, "radio button"))
    wizard.screenshot("too_small")

    wizard.click("Next", "push button")
    wizard.wait_showing("The selected disk is not suitable for Velmora installation.", "label")
    wizard.wait_showing("Select another disk.", "label")
    wizard.screenshot("refused")
    wizard.click("Close", "push button")
    wizard.wait_gone("Select another disk.", "label")
    assert wizard.is_showing(DISK_SUBTITLE, "label")


def no_disks(wizard):
    on_the_disk_screen(wizard)
    status(wizard, "No disks were found.")
    wizard.screenshot("no_disks")
    assert disk_buttons(wizard) == {}
    assert wizard.is_showing("Error", "icon")
    assert not wizard.is_sensitive("Next", "push button")


def keyboard(wizard):
    on_the_disk_screen(wizard)
    buttons = wait_until(lambda: len(disk_buttons(wizard)) == 8 and disk_buttons(wizard),
                         "eight disk buttons")
    wizard.focus_window(WINDOW)
    # The mnemonic leads to the selected disk; moving the focus selects the next one.
    wizard.key("alt+d")
    wait_until(lambda: focused(wizard) and focused(wizard).name == buttons["c0t0d0"].name,
               "the focus on c0t0d0")
    wizard.key("Right")
    wait_until(lambda: selected(wizard, buttons["c0t1d0"]), "c0t1d0 selected by the focus")
    assert not selected(wizard, buttons["c0t0d0"])

    # Eight disks do not fit: the row scrolls so that the last one, once selected, is in view.
    wizard.key(*["Right"] * 6)
    wait_until(lambda: selected(wizard, buttons["c1t5d0"]), "c1t5d0 selected by the focus")
    wizard.screenshot("scrolled")
    x, _, width, _ = wizard.extents(buttons["c1t5d0"])
    window_x, _, window_width, _ = wizard.extents(wizard.find(WINDOW, "frame"))
    assert window_x <= x and x + width <= window_x + window_width, (x, width, window_x, window_width)


def decimal_comma(wizard):
    on_the_disk_screen(wizard, env={"LC_ALL": "de_DE.UTF-8"})
    wizard.wait_showing("40,0GB ATA c0t0d0", "radio button")
    assert any(text.startswith("Recommended size: ") and "," in text.split("Minimum: ")[1]
               for text in wizard.texts())
    wizard.screenshot("decimal_comma")


def back_from_the_time_zone(wizard):
    on_the_disk_screen(wizard)
    wait_until(lambda: disk_buttons(wizard), "the disk buttons")
    wizard.click("Next", "push button")
    wizard.wait_showing(TIMEZONE_SUBTITLE, "label")
    wizard.click("Back", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    wizard.screenshot("back")
    assert selected(wizard, disk_buttons(wizard)["c0t0d0"])
    assert not selected(wizard, wizard.find(WHOLE_DISK, "radio button"))


def hidden_radio(wizard, name):
    """The radio button of that name, shown or not."""
    return next(iter(wizard.find_all(name, "radio button", showing=False)), None)


def tooltip_showing(wizard):
    """Whether a tooltip window is mapped: GTK keeps tooltips out of the accessible tree."""
    def output(*words):
        return subprocess.run(words, env=wizard.env, capture_output=True, text=True).stdout

    windows = output("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "")
    return any("_NET_WM_WINDOW_TYPE_TOOLTIP" in output("xprop", "-id", window,
                                                       "_NET_WM_WINDOW_TYPE")
               for window in windows.split())


def installed_release(wizard):
    """c0t0d0 holds an installed system of release 11 that can be upgraded."""
    on_the_disk_screen(wizard)
    button = wait_until(lambda: disk_buttons(wizard).get("c0t0d0"), "the disk button of c0t0d0")
    assert button.description.endswith(
        f"Device: c0t0d0\nBoot device: Yes\n{INSTALLED_RELEASE}"), button.description

    # The upgrade screen, hidden, has a radio for it, which can be chosen.
    radio = wait_until(lambda: hidden_radio(wizard, INSTALLED_RELEASE), "the release's radio")
    assert sensitive(wizard, radio)

    # The tooltip, as the pointer resting on the button shows it.
    x, y, width, height = wizard.extents(button)
    # GTK shows it on motion inside the button, so the pointer enters and then moves once.
    wizard.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
    wizard.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2 + 1))
    wait_until(lambda: tooltip_showing(wizard), "the tooltip")
    wizard.screenshot("installed_release")
