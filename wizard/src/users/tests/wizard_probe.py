"""What the users and locale screens' probes share: the wizard started under a D-Bus session of
its own, its widgets found through the accessibility tree, the keyboard driven with xdotool,
and each step reported as one JSON object per line on standard output."""

import json
import os
import subprocess
import time

import pyatspi

WAIT_SECONDS = 60
# Before its window shows, the wizard runs zfs-fuse's zpool to look for installed systems;
# on a machine busy with other installations that alone can take a minute.
START_SECONDS = 180


def wait_for(what, find, seconds=WAIT_SECONDS):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit(f"timed out waiting for {what}")


def settled(read, pause=0.3):
    """What read() answers once two answers a pause apart agree: the wizard has done what the
    last keys and clicks asked, however busy the machine is."""
    deadline = time.monotonic() + WAIT_SECONDS
    before = read()
    while time.monotonic() < deadline:
        time.sleep(pause)
        after = read()
        if after == before:
            return after
        before = after
    raise SystemExit("the screen never settled")


def walk(node):
    if node is None:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index))


def has_state(node, state):
    return node.getState().contains(state)


def showing(node):
    return has_state(node, pyatspi.STATE_SHOWING)


def named(app, role, name):
    return next((node for node in walk(app) if node.getRole() == role and node.name == name
                 and showing(node)), None)


def shown_labels(app):
    return [node.name for node in walk(app)
            if node.getRole() == pyatspi.ROLE_LABEL and showing(node) and node.name.strip()]


def text_of(node):
    return node.queryText().getText(0, -1)


def start_wizard(env=None):
    # Every debug line goes to the install log, which the sandbox keeps: the GLib messages too.
    environment = dict(os.environ, GTK_MODULES="gail:atk-bridge", LS_DBG_LVL="4",
                       **(env or {}))
    environment.pop("NO_AT_BRIDGE", None)
    wizard = subprocess.Popen(["deskwizard"], env=environment)

    def application():
        if wizard.poll() is not None:
            raise SystemExit(f"the wizard ended with {wizard.returncode} before its window showed")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "deskwizard":
                return app
        return None

    return wizard, wait_for("the wizard", application, START_SECONDS)


def keys(*names):
    """Real key presses into the window that has the keyboard."""
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def focus_window():
    # Without a window manager nobody gives the wizard's window the keyboard.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Velmora",
                    "windowfocus", "--sync"], check=True, stdout=subprocess.DEVNULL)


def press(app, name):
    wait_for(name, lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, name)).queryAction().doAction(0)


def field(app, name):
    """A showing entry, found by its accessible name."""
    return next((node for node in walk(app) if node.name == name and showing(node) and node.getRole()
                 in (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)), None)


def dialog(app):
    """The message dialog shown, if any."""
    return next((node for node in walk(app) if node.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
                 and showing(node)), None)


def fill(app, name, text):
    """Enters a field (which selects its text), replaces the text and leaves it with Tab."""
    field(app, name).queryComponent().grabFocus()
    wait_for(f"{name} focused", lambda: has_state(field(app, name), pyatspi.STATE_FOCUSED))
    keys("ctrl+a", "BackSpace")
    if text:
        type_text(text)
    keys("Tab")


def click(node, button="1"):
    """A real click in the middle of the widget."""
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click",
                    button], check=True)


def close_dialog(app, answer="Close"):
    """Answers the message dialog with one of its buttons."""
    found = wait_for("a dialog", lambda: dialog(app))
    labels = shown_labels(found)
    wait_for(answer, lambda: named(found, pyatspi.ROLE_PUSH_BUTTON, answer)).queryAction().doAction(0)
    wait_for("the dialog gone", lambda: dialog(app) is None or shown_labels(dialog(app)) != labels)
    return labels


def next_until(app, shown, what):
    """Presses Next, whenever it can be pressed, until a widget of the wanted screen shows."""
    deadline = time.monotonic() + WAIT_SECONDS
    while not shown():
        if time.monotonic() > deadline:
            raise SystemExit(f"Next never reached {what}; shown: {shown_labels(app)}")
        button = named(app, pyatspi.ROLE_PUSH_BUTTON, "Next")
        if button and has_state(button, pyatspi.STATE_SENSITIVE) and dialog(app) is None:
            button.queryAction().doAction(0)
        time.sleep(0.5)
    return shown()


def screenshot(folder, name):
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(folder, f"{name}.png")], check=True)


def report(folder, name, facts):
    time.sleep(0.1)  # let the last change be drawn for the screenshot
    screenshot(folder, name)
    print(json.dumps({"step": name, **facts}), flush=True)
