"""The partition editor as a user meets it: the rows of a disk that holds Windows and Linux, a
logical partition made the install partition, a refused layout, Back and Reset. Run inside the
sandbox by wizard_driver; see test_partition_editor.py."""

from wizard_driver import wait_until

WINDOW = "Velmora Installer"
DISK_SUBTITLE = "Where should Velmora be installed?"
TIMEZONE_SUBTITLE = ("Select a city near you on the map or set your time zone below,"
                     "then set the date and time.")
ONE_BRENVIK = "There must be only one Brenvik partition."
ONE_EXTENDED = "Only one extended partition can exist."


def choose(wizard, combo, item):
    wizard.click(combo, "combo box")
    wizard.click(item, "menu item")
    wait_until(lambda: wizard.find(combo, "combo box").name == combo and
               not wizard.is_showing(item, "menu item"), f"{item} chosen")


def scroll_to_the_end(wizard):
    """Turns the wheel over the table's "Available" column, where no combo takes the wheel."""
    heading = wizard.find("Available (GB)", "label")
    x, y, width, height = wizard.extents(heading)
    wizard.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height * 3))
    for _ in range(10):
        wizard.xdotool("click", "5")
    wizard.find("Reset the partitions", "push button")


def answer(wizard, button):
    wizard.click(button, "push button")


def on_the_editor(wizard):
    wizard.start()
    wizard.wait_showing(WINDOW, "frame")
    wizard.click("Next", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    wizard.click("Partition the disk", "radio button")
    wizard.wait_showing("Type of partition 1", "combo box")


def edit_a_disk_with_windows_and_linux(wizard):
    on_the_editor(wizard)
    # The disk's own partitions: NTFS, and an extended one with Linux, NTFS and room inside.
    wizard.screenshot("partitions_found")
    wizard.wait_showing("Type of logical partition 3 in partition 2", "combo box")

    choose(wizard, "Type of logical partition 3 in partition 2", "Brenvik2")
    wizard.wait_showing("Size of logical partition 3 in partition 2 in GB", "spin button")
    assert wizard.is_sensitive("Size of logical partition 3 in partition 2 in GB", "spin button")
    wizard.screenshot("logical_brenvik")

    # Typed, the size frees the rest of the room as a new "Unused" row behind it.
    wizard.click("Size of logical partition 3 in partition 2 in GB", "spin button")
    wizard.key("ctrl+a")
    wizard.type("15.5")
    wizard.key("Tab")
    wizard.wait_showing("Type of logical partition 4 in partition 2", "combo box")
    wizard.screenshot("logical_resized")

    choose(wizard, "Type of partition 3", "Extended")
    wizard.wait_showing(ONE_EXTENDED, "label")
    wizard.screenshot("second_extended_refused")
    answer(wizard, "Close")
    wizard.wait_gone(ONE_EXTENDED, "label")

    choose(wizard, "Type of partition 3", "Brenvik2")
    wizard.click("Next", "push button")
    wizard.wait_showing(ONE_BRENVIK, "label")
    wizard.screenshot("two_brenvik_refused")
    answer(wizard, "Close")
    wizard.wait_gone(ONE_BRENVIK, "label")

    choose(wizard, "Type of partition 3", "Unused")
    wizard.click("Next", "push button")
    # A small install partition is worth a question; going on is the user's choice.
    wait_until(lambda: wizard.is_showing(TIMEZONE_SUBTITLE, "label") or
               wizard.is_showing("OK", "push button"), "the next screen or a question")
    if wizard.is_showing("OK", "push button"):
        wizard.screenshot("question")
        answer(wizard, "OK")
    wizard.wait_showing(TIMEZONE_SUBTITLE, "label")

    wizard.click("Back", "push button")
    wizard.wait_showing(DISK_SUBTITLE, "label")
    wizard.wait_showing("Type of logical partition 3 in partition 2", "combo box")
    wizard.screenshot("after_back")

    # Reset brings back what the disk holds, and is not offered again until the next edit.
    scroll_to_the_end(wizard)
    wizard.click("Reset the partitions", "push button")
    wait_until(lambda: not wizard.is_sensitive("Reset the partitions", "push button"),
               "the reset")
    wizard.wait_gone("Type of logical partition 4 in partition 2", "combo box")
    wizard.screenshot("after_reset")


def edit_a_blank_disk(wizard):
    """Nothing to keep: the rows start from one Brenvik2 partition over the disk."""
    on_the_editor(wizard)
    wizard.wait_showing("The entire disk will be erased", "label")
    wizard.screenshot("blank_disk")
    choose(wizard, "Type of partition 1", "Extended")
    wizard.wait_showing("Type of logical partition 1 in partition 1", "combo box")
    choose(wizard, "Type of logical partition 1 in partition 1", "Brenvik2")
    wizard.screenshot("blank_disk_logical")
    wizard.click("Next", "push button")
    wizard.wait_showing(TIMEZONE_SUBTITLE, "label")
