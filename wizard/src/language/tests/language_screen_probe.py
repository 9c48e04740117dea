"""Runs inside a sandbox, under a D-Bus session of its own: takes the wizard to the locale screen,
chooses languages and a default locale with real clicks and keys, and goes on to the review
screen, reporting after each step what the screen shows, as the accessibility tree tells it.
Screenshots go to the folder given. The wizard runs in the locale given.

    python3 language_screen_probe.py SHOTS_FOLDER LOCALE
"""

import sys

import pyatspi

from wizard_probe import (click, field, fill, focus_window, has_state, keys, named, next_until,
                          press, report, settled, shown_labels, start_wizard, wait_for)


def language_list(app):
    return named(app, pyatspi.ROLE_TABLE, "Language to install")


def default_combo(app):
    return named(app, pyatspi.ROLE_COMBO_BOX, "Default locale")


def rows(app):
    table = language_list(app)
    return [table.getChildAtIndex(index) for index in range(table.childCount)
            if table.getChildAtIndex(index).getRole() == pyatspi.ROLE_TABLE_CELL]


def facts(app):
    combo = default_combo(app)
    items = [node for node in combo.getChildAtIndex(0)] if combo.childCount else []
    selection = combo.querySelection()
    active = selection.getSelectedChild(0).name if selection.nSelectedChildren else None
    return {
        "languages": [row.name for row in rows(app)],
        "chosen": [row.name for row in rows(app) if has_state(row, pyatspi.STATE_SELECTED)],
        "locales": [item.name for item in items],
        "default": active,
    }


def choose(app, language):
    row = next(row for row in rows(app) if row.name == language)
    click(row)
    wait_for(f"{language} chosen", lambda: facts(app)["chosen"] == [language])


def step(app, folder, name):
    report(folder, name, settled(lambda: facts(app)))


def main():
    folder, locale = sys.argv[1:]
    wizard, app = start_wizard({"LANG": locale})
    try:
        next_until(app, lambda: language_list(app), "the locale screen")
        focus_window()
        step(app, folder, "entered")
        for language in ("No default language support", "English", "German", "French"):
            choose(app, language)
            step(app, folder, language)

        choose(app, "English")
        default_combo(app).queryComponent().grabFocus()
        keys("Down")
        step(app, folder, "second_default")

        # Return in the list moves on, as Next does.
        language_list(app).queryComponent().grabFocus()
        keys("Return")
        wait_for("the users screen", lambda: field(app, "Root password"))
        press(app, "Back")
        wait_for("the locale screen again", lambda: language_list(app))
        step(app, folder, "back_again")

        press(app, "Next")
        wait_for("the users screen", lambda: field(app, "Root password"))
        for name in ("Root password", "Confirm root password"):
            fill(app, name, "Hunter2-secret")
        press(app, "Next")
        wait_for("the review screen", lambda: field(app, "Root password") is None)
        report(folder, "review", {"labels": settled(lambda: shown_labels(app))})
    finally:
        wizard.terminate()
        wizard.wait(timeout=30)


if __name__ == "__main__":
    main()
