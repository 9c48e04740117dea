"""The upgrade screen as every run builds it: hidden behind the welcome and disk screens, with a
disk button per disk once discovery is done. Run inside the sandbox by wizard_driver; see
test_upgrade_screen.py."""

from wizard_driver import wait_until

WINDOW = "Velmora Installer"
DISK_SUBTITLE = "Where should Velmora be installed?"
UPGRADE_INTRO = "Choose the Velmora environment to upgrade."
NO_ENVIRONMENT = "No Velmora environment was found on this disk."


def everywhere(wizard, test):
    found = []
    for app in wizard.applications():
        found += wizard.atspi.utils.findAllDescendants(app, test)
    return found


def hidden_named(wizard, prefix):
    """Accessibles, shown or not, whose names start with prefix."""
    def named(node):
        try:
            return (node.name or "").startswith(prefix)
        except Exception:  # a widget that went away while we looked
            return False
    return everywhere(wizard, named)


def disk_buttons(wizard):
    def button_name(node):
        try:
            if node.getRoleName() != "radio button" and " GB " in (node.name or ""):
                return node.name
        except Exception:  # a widget that went away while we looked
            pass
        return None
    return {name for name in map(button_name, hidden_named(wizard, "")) if name}


def built_and_hidden(wizard):
    wizard.start()
    wizard.wait_showing(WINDOW, "frame")
    # One disk button per disk, named by its size and bus type, built although never shown.
    buttons = wait_until(lambda: disk_buttons(wizard) if len(disk_buttons(wizard)) >= 2 else None,
                         "two disk buttons")
    assert buttons == {"40.0 GB ATA", "20.0 GB SCSI"}, buttons
    wait_until(lambda: len(wizard.find_all(NO_ENVIRONMENT, showing=False)) == 2,
               "the no-environment note on both disks")
    assert not wizard.is_showing(UPGRADE_INTRO, "label")
    assert not wizard.is_showing(NO_ENVIRONMENT, "label")
    assert wizard.is_sensitive("Next", "push button")
    wizard.screenshot("welcome")

    # Entering the disk screen keeps the upgrade screen hidden.
    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    assert not wizard.is_showing(UPGRADE_INTRO, "label")
    assert not wizard.is_showing(NO_ENVIRONMENT, "label")
    wizard.screenshot("disk")


def without_disks(wizard):
    wizard.start()
    wizard.wait_showing(WINDOW, "frame")
    wait_until(lambda: not hidden_named(wizard, "Finding installed systems"),
               "the scanning note to be replaced")
    assert not disk_buttons(wizard)
    assert wizard.is_sensitive("Next", "push button")
