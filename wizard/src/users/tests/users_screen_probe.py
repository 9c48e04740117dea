"""Runs inside a sandbox, under a D-Bus session of its own: takes the wizard to the users screen
and goes through its checks with real key presses, reporting after each step what the screen
shows, as the accessibility tree tells it. Screenshots go to the folder given.

    python3 users_screen_probe.py SHOTS_FOLDER
"""

import sys

import pyatspi

from wizard_probe import (click, close_dialog, dialog, field, fill, focus_window, has_state, keys,
                          named, next_until, press, report, settled, shown_labels, start_wizard,
                          text_of, type_text, wait_for)

FIELDS = ["Root password", "Confirm root password", "Full name", "Log-in name", "User password",
          "Confirm user password", "Computer name"]
PASSWORD = "Hunter2-secret"


def facts(app):
    shown = {name: field(app, name) for name in FIELDS}
    found = dialog(app)
    return {
        "on_users": shown["Root password"] is not None,
        "texts": {name: text_of(node) for name, node in shown.items() if node},
        "lengths": {name: node.queryText().characterCount for name, node in shown.items() if node},
        "focused": next((name for name, node in shown.items()
                         if node and has_state(node, pyatspi.STATE_FOCUSED)), None),
        "labels": shown_labels(app),
        "dialog": shown_labels(found) if found else None,
    }


def step(app, folder, name):
    report(folder, name, settled(lambda: facts(app)))


def field_checks(app, folder):
    for name, text in (("all_digits", "12345"), ("too_long", "abcdefghi"), ("unsafe", "../.."),
                       ("markup", "a<b>&"), ("existing", "root"), ("eight", "abcdefgh")):
        fill(app, "Log-in name", text)
        step(app, folder, f"login_{name}")
    fill(app, "Log-in name", "")

    fill(app, "Root password", "Secret1")
    type_text("secret1")
    keys("Tab")
    step(app, folder, "passwords_differ_in_case")

    for name, text in (("space", "my host"), ("dot", "my-host."), ("hyphen", "my-host"),
                       ("long", "a" * 257), ("empty", "")):
        fill(app, "Computer name", text)
        step(app, folder, f"host_{name}")


def next_refusals(app, folder):
    # Clicking Next takes the focus from the field, whose error then keeps Next from moving on,
    # without a dialog.
    field(app, "Log-in name").queryComponent().grabFocus()
    keys("ctrl+a", "BackSpace")
    type_text("12345")
    click(named(app, pyatspi.ROLE_PUSH_BUTTON, "Next"))
    step(app, folder, "next_after_inline_error")
    fill(app, "Log-in name", "")

    fill(app, "Full name", "Jack Doe")
    press(app, "Next")
    wait_for("the blank log-in dialog", lambda: dialog(app))
    step(app, folder, "next_full_name_only")
    close_dialog(app)
    step(app, folder, "after_full_name_only")


def paste_attempts(app, folder):
    # "Jack Doe" is in the full-name entry: copy it, paste it there once, where pasting is
    # allowed, and leave it selected for a middle click.
    full_name = field(app, "Full name")
    full_name.queryComponent().grabFocus()
    keys("ctrl+a", "ctrl+c", "End", "ctrl+v", "ctrl+a")
    root = field(app, "Root password")
    root.queryComponent().grabFocus()
    wait_for("root password focused", lambda: has_state(field(app, "Root password"),
                                                        pyatspi.STATE_FOCUSED))
    keys("ctrl+v", "shift+Insert", "ctrl+Insert", "KP_Insert")
    click(root, button="2")
    step(app, folder, "paste_attempts")


def accepted(app, folder):
    fill(app, "Full name", "Jack Doe")
    for name, text in (("Root password", PASSWORD), ("Confirm root password", PASSWORD),
                       ("Log-in name", "jack"), ("User password", PASSWORD),
                       ("Confirm user password", PASSWORD), ("Computer name", "my-host")):
        fill(app, name, text)
    # A password shows as a row of dots, one per character typed, and never as itself.
    for name in ("Root password", "User password"):
        assert text_of(field(app, name)) == "\u25cf" * len(PASSWORD), name
    step(app, folder, "filled")
    press(app, "Next")
    wait_for("the review screen", lambda: field(app, "Root password") is None)
    step(app, folder, "accepted")


def all_empty(app, folder):
    """Back to the screen, every field emptied and Next: the question about the root password,
    answered Cancel, then OK. Leaving the computer name empty has filled in the default."""
    press(app, "Back")
    wait_for("the users screen again", lambda: field(app, "Root password"))
    for name in FIELDS:
        fill(app, name, "")
    field(app, "Full name").queryComponent().grabFocus()
    questions = []
    for answer in ("Cancel", "OK"):
        press(app, "Next")
        questions.append(close_dialog(app, answer))
        if answer == "Cancel":
            step(app, folder, "no_root_password_cancelled")
    wait_for("the review screen", lambda: field(app, "Root password") is None)
    report(folder, "all_empty_accepted",
           {"questions": questions, "labels": settled(lambda: shown_labels(app))})


def main():
    folder = sys.argv[1]
    wizard, app = start_wizard()
    try:
        next_until(app, lambda: field(app, "Root password"), "the users screen")
        focus_window()
        step(app, folder, "entered")
        field_checks(app, folder)
        next_refusals(app, folder)
        paste_attempts(app, folder)
        accepted(app, folder)
        all_empty(app, folder)
    finally:
        wizard.terminate()
        wizard.wait(timeout=30)


if __name__ == "__main__":
    main()
