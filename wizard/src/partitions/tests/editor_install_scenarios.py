"""A new logical partition made in the partition editor, sized by typing, and the installation
onto it carried to the finished screen. Run inside the sandbox by wizard_driver; see
test_editor_install.py."""

import pathlib

from partition_scenarios import TIMEZONE_SUBTITLE, choose, on_the_editor
from progress_scenarios import FINISHED, read_text, set_root_password, to_review
from wizard_driver import wait_until

NEW_TYPE = "Type of logical partition 2 in partition 3"
NEW_SIZE = "Size of logical partition 2 in partition 3 in GB"
TYPED_SIZE = "12.5"
# What the size field showed once the wizard took the typed size, for the test to compare.
SHOWN_SIZE = pathlib.Path("/machine/shown_size")


def install_into_a_new_logical_partition(wizard):
    on_the_editor(wizard)
    wizard.wait_showing(NEW_TYPE, "combo box")
    wizard.screenshot("rows_found")

    choose(wizard, NEW_TYPE, "Brenvik2")
    field = wizard.wait_showing(NEW_SIZE, "spin button")
    wizard.click(NEW_SIZE, "spin button")
    wizard.key("ctrl+a")
    wizard.type(TYPED_SIZE)
    wizard.key("Tab")
    # The rest of the room behind it becomes a row of its own.
    wizard.wait_showing("Type of logical partition 3 in partition 3", "combo box")
    SHOWN_SIZE.write_text(read_text(field))
    wizard.screenshot("rows_edited")

    wizard.click("Next", "push button")
    wait_until(lambda: wizard.is_showing(TIMEZONE_SUBTITLE, "label") or
               wizard.is_showing("OK", "push button"), "the next screen or a question")
    if wizard.is_showing("OK", "push button"):
        wizard.screenshot("question")
        wizard.click("OK", "push button")
    wizard.wait_showing(TIMEZONE_SUBTITLE, "label")
    for _ in range(2):
        wizard.click("Next", "push button")
    wizard.wait_showing("Root account", "label")
    set_root_password(wizard)
    to_review(wizard)
    wizard.screenshot("review")

    wizard.click("I accept the terms of the license agreement", "check box")
    wizard.click("Install", "push button")
    wizard.wait_showing(FINISHED, "label", timeout=300)
    wizard.screenshot("finished")
