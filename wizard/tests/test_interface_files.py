"""Every root the wizard loads builds, holds the widgets and handlers the wizard looks up by name,
fits the wizard's 890 x 690 window without clipping, and can be used by keyboard; the files the
wizard loads besides the interface files are there and in the form it reads."""

import os
import selectors
import time
import pathlib
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

from screens import HANDLERS, SCREENS, viewer_arguments
from xserver import private_display, wizard_environment

VIEWER = os.environ["DESKWIZARD_UI_VIEWER"]
SHARE = pathlib.Path(os.environ["DESKWIZARD_SHARE"])
WINDOW = "890x690"

HELP_PANELS = [
    "INSTALL_DISK_PANEL.txt", "INSTALL_LANGUAGE_PANEL.txt", "INSTALL_TIMEZONE_PANEL.txt",
    "INSTALL_USERS_PANEL.txt", "INSTALL_PROGRESS_PANEL.txt", "UPGRADE_PROGRESS_PANEL.txt",
    "INSTALL_REVIEW_PANEL.txt", "UPGRADE_REVIEW_PANEL.txt", "FINISH_PANEL.txt",
    "WELCOME_PANEL.txt", "UPGRADE_DISK_PANEL.txt", "INSTALL_FAILURE_PANEL.txt",
    "UPGRADE_FAILURE_PANEL.txt",
]
MAP_IMAGES = ["worldmap.png", "hand.png", "magnifier.png"] + [
    f"city_{state}_{size}.png" for state in ("normal", "mouseover", "selected") for size in "ls"]


@pytest.fixture(scope="module")
def display():
    with private_display() as name:
        yield name


def run_viewer(display, arguments):
    environment = wizard_environment(display)
    return subprocess.run([VIEWER, *arguments], env=environment, capture_output=True, text=True,
                          timeout=60)


@pytest.mark.parametrize("screen", SCREENS, ids=lambda screen: screen.name)
def test_root_builds_complete_and_fits_the_window(display, screen):
    result = run_viewer(display, ["--check", WINDOW, *viewer_arguments(screen, SHARE)])
    complaints = [line for line in result.stderr.splitlines() if "WARNING" in line or "CRITICAL" in line]
    assert result.returncode == 0 and not complaints, result.stdout + result.stderr


def test_a_missing_widget_is_reported(display):
    result = run_viewer(display, ["--names", "userstoplevel,nosuchentry", str(SHARE / "users.glade"),
                                  "userstoplevel"])
    assert result.returncode == 1 and "missing nosuchentry" in result.stdout


def test_a_window_too_small_for_a_screen_is_reported(display):
    users = next(screen for screen in SCREENS if screen.name == "users")
    result = run_viewer(display, ["--check", "640x480", *viewer_arguments(users, SHARE)])
    assert result.returncode == 1 and "more than 640 x 480" in result.stdout


def signals_of(file):
    tree = ElementTree.parse(SHARE / file)
    return {(widget.get("id"), signal.get("name").replace("-", "_"), signal.get("handler"))
            for widget in tree.iter("widget") for signal in widget.findall("signal")}


@pytest.mark.parametrize("file", sorted({row[0] for row in HANDLERS}))
def test_handlers_are_bound_where_the_wizard_expects_them(file):
    bound = signals_of(file)
    expected = {(widget, signal, handler) for name, widget, signal, handler in HANDLERS if name == file}
    assert expected - bound == set()


def test_every_picture_an_interface_file_names_exists():
    for file in SHARE.glob("*.glade"):
        for prop in ElementTree.parse(file).iter("property"):
            if prop.get("name") == "pixbuf":
                assert (SHARE / prop.text).is_file(), f"{file.name} names {prop.text}"


def image_facts(path):
    """Frame count, width and height of each frame, read by ImageMagick."""
    out = subprocess.run(["identify", "-format", "%w %h\n", str(path)], capture_output=True,
                         text=True, check=True).stdout.split("\n")
    return [tuple(map(int, line.split())) for line in out if line]


def test_map_images_are_there_and_the_map_is_equirectangular():
    for name in MAP_IMAGES:
        assert (SHARE / name).is_file(), name
    [(width, height)] = image_facts(SHARE / "worldmap.png")
    assert width == 2 * height


def test_spinner_is_an_animation():
    frames = image_facts(SHARE / "gnome-spinner.gif")
    assert len(frames) > 1 and len(set(frames)) == 1


def test_every_help_panel_has_a_title_line_and_text():
    for name in HELP_PANELS:
        lines = (SHARE / "help" / "C" / name).read_text().splitlines()
        assert len(lines) >= 2 and lines[0].strip() and lines[1].strip(), name


def test_slides_are_named_as_the_installing_screen_reads_them():
    slides = [path for path in (SHARE / "installmessages" / "C").iterdir()
              if path.name.startswith("install-") and path.name.endswith(".png")]
    assert len(slides) >= 3
    assert len({image_facts(path)[0] for path in slides}) == 1


def test_password_entries_hide_what_is_typed():
    entries = {widget.get("id"): widget for widget in ElementTree.parse(SHARE / "users.glade").iter("widget")}
    for name in ("rootpassword1entry", "rootpassword2entry", "userpassword1entry", "userpassword2entry"):
        properties = {prop.get("name"): prop.text for prop in entries[name].findall("property")}
        assert properties.get("visibility") == "False", name


# (screen, keys typed, widget that must then have the focus): the mnemonics work under the live
# system's theme, with real key presses. Combo boxes whose rows the wizard adds are left out: GTK
# makes a combo box without rows insensitive.
MNEMONICS = [
    ("users", "alt+m", "usernameentry"),
    ("users", "alt+c", "hostnameentry"),
    ("users", "alt+f", "rootpassword2entry"),
    ("datetime", "alt+o", "hourspinner"),
    ("datetime", "alt+k", "ampmcombobox"),
    ("datetime", "alt+y", "yearspinner"),
    ("review", "alt+a", "licensecheckbutton"),
    ("disk", "alt+p", "partitiondiskradio"),
]


def wait_for_line(stream, wanted, seconds):
    """Reads lines until one equals wanted; gives up after the time (the viewer may be stuck)."""
    selector = selectors.DefaultSelector()
    selector.register(stream, selectors.EVENT_READ)
    deadline = time.monotonic() + seconds
    pending = b""
    while time.monotonic() < deadline:
        if not selector.select(deadline - time.monotonic()):
            break
        chunk = os.read(stream.fileno(), 4096)
        if not chunk:
            break
        pending += chunk
        *lines, pending = pending.split(b"\n")
        if wanted.encode() in lines:
            return True
    return False


@pytest.mark.parametrize("screen_name,keys,focus", MNEMONICS)
def test_mnemonic_moves_the_focus_to_its_field(display, screen_name, keys, focus):
    screen = next(screen for screen in SCREENS if screen.name == screen_name)
    environment = wizard_environment(display)
    shown = subprocess.Popen([VIEWER, "--wait", *viewer_arguments(screen, SHARE)], env=environment,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        assert wait_for_line(shown.stdout, "ready", 30)
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Velmora Installer"],
                                env=environment, capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=environment, check=True)
        subprocess.run(["xdotool", "key", "--clearmodifiers", keys], env=environment, check=True)
        assert wait_for_line(shown.stdout, f"focus {focus}", 10)
    finally:
        shown.stdin.close()
        shown.wait(timeout=30)
