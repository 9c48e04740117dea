"""Drives the real wizard inside a sandbox: a private X server, a session bus with the
accessibility bus, the wizard started as the live medium starts it, widgets found by their
accessible names, and real pointer clicks and key presses.

A test describes a machine and names a scenario, a function of a scenarios module beside it:

    # my_scenarios.py, run inside the sandbox
    def next_and_back(wizard):
        wizard.start()
        wizard.wait_showing("Welcome", role="label")
        wizard.click("Next")
        wizard.screenshot("disk")

    # test_my_screen.py, run by pytest
    def test_next_and_back(machine):
        m = machine(disks={"c0t0d0": "40G"})
        result = drive(m, HERE / "my_scenarios.py", "next_and_back")
        assert result.status == 0, result.report
        assert not criticals(m)

Inside, the scenario gets a Wizard. A failed assertion or a timeout ends it with status 1, the
traceback in the report and the display as it was then in screenshots/failed.png; the wizard is
ended either way. Screenshots land in the machine
folder's screenshots/. Only the standard library, pyatspi and xdotool are used inside.
"""

import ctypes
import os
import pathlib
import re
import shutil
import subprocess
import sys
import time

# Where the driver and the scenarios lie inside the live system.
INSIDE = "usr/lib/velmora/tests/wizard"
SCREEN = "1024x768x24"
WAIT = 30.0        # seconds for anything the wizard should do at once
POLL = 0.1
WALK_ATTEMPTS = 3  # walks of the tree, when widgets go away under one
DRIVE_LIMIT = 600  # seconds for a whole scenario, the sandbox included
# A GLib critical or error of the wizard, as the debug log writes it.
CRITICAL_LINE = re.compile(r"^<GUI(:[^_ >]+)?_[!E][ >]", re.MULTILINE)


# --------------------------------------------------------------------------------------------
# Outside: pytest's side.
# --------------------------------------------------------------------------------------------

class Driven:
    def __init__(self, status, report):
        self.status = status
        self.report = report


def drive(machine, scenarios, scenario, *, env=None, timeout=DRIVE_LIMIT):
    """Runs scenarios.scenario(Wizard) inside the machine; answers its status and report."""
    here = pathlib.Path(__file__).resolve()
    scenarios = pathlib.Path(scenarios)
    machine.put(f"{INSIDE}/wizard_driver.py", here.read_text())
    machine.put(f"{INSIDE}/{scenarios.name}", scenarios.read_text())
    words = ["/usr/bin/python3", f"/{INSIDE}/wizard_driver.py", scenarios.stem, scenario]
    settings = {"LS_DBG_LVL": "4", **(env or {})}
    done = machine.run(["env", *[f"{k}={v}" for k, v in settings.items()],
                        "dbus-run-session", "--", *words], timeout=timeout)
    return Driven(done.status, done.stdout + done.stderr)


def install_log(machine):
    path = machine.folder / "install_log"
    return path.read_text(errors="replace") if path.exists() else ""


def criticals(machine):
    """The GLib critical and error lines of the last run's debug log."""
    return [line for line in install_log(machine).splitlines() if CRITICAL_LINE.match(line)]


def keep_screenshots(machine, wanted):
    """Copies the run's screenshots into the folder wanted, to be looked at; nothing when no
    folder is wanted or the run took none."""
    taken = machine.folder / "screenshots"
    if wanted and taken.is_dir():
        shutil.copytree(taken, wanted, dirs_exist_ok=True)


def put_program(machine, program, inside):
    """Copies a built program into the machine, at inside (a path without its leading /)."""
    target = machine.folder / "root" / inside
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(program, target)


# --------------------------------------------------------------------------------------------
# Inside: the scenario's side.
# --------------------------------------------------------------------------------------------

class Timeout(AssertionError):
    pass


def wait_until(condition, what, timeout=WAIT):
    """Polls condition until it answers something true; fails naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        found = condition()
        if found:
            return found
        if time.monotonic() > end:
            raise Timeout(f"waited {timeout:.0f} s for {what}")
        time.sleep(POLL)


def private_display():
    """Starts Xvfb; answers the process and the display name."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                               "-nolisten", "tcp"], pass_fds=[write_end],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    return server, f":{number}"


class Wizard:
    """One X server and the wizard processes started on it."""

    def __init__(self, display):
        self.display = display
        self.processes = []
        self.env = dict(os.environ, DISPLAY=display, GTK_MODULES="gail:atk-bridge")
        self.env.pop("NO_AT_BRIDGE", None)
        os.environ.update(DISPLAY=display)
        import pyatspi  # after DISPLAY, which the accessibility bus is found by
        from gi.repository import GLib
        self.atspi = pyatspi
        # What a walk of the tree raises when a widget goes away while it lists the children.
        self.went_away = (TypeError, GLib.GError)

    # Processes ---------------------------------------------------------------------------

    def start(self, args=(), *, user=None, env=None, program="deskwizard-session"):
        """Starts the wizard; user runs it as another account (through setpriv)."""
        words = [program, *args]
        if user:
            words = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups",
                     "--", *words]
        process = subprocess.Popen(words, env={**self.env, **(env or {})},
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.processes.append(process)
        return process

    def wait_exit(self, process=None, timeout=WAIT):
        process = process or self.processes[-1]
        try:
            out, err = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired as late:
            raise Timeout(f"waited {timeout:.0f} s for the wizard to end") from late
        process.output = out + err
        return process.returncode

    def running(self, process=None):
        return (process or self.processes[-1]).poll() is None

    def end(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()

    # Finding widgets ---------------------------------------------------------------------

    def applications(self):
        desktop = self.atspi.Registry.getDesktop(0)
        return [app for app in desktop if app is not None]

    def _walk(self, accepts, take=lambda node: node):
        """What take gives of every accessible that accepts; walks the tree again when a widget
        goes away under the walk."""
        for attempt in range(WALK_ATTEMPTS):
            try:
                return [take(node) for app in self.applications()
                        for node in self.atspi.utils.findAllDescendants(app, accepts)]
            except self.went_away:
                if attempt == WALK_ATTEMPTS - 1:
                    raise
                time.sleep(POLL)

    def find_all(self, name, role=None, showing=True):
        """Every accessible of that name (and role name, such as "push button")."""
        return self._walk(lambda node: self._matches(node, name, role, showing))

    def _matches(self, node, name, role, showing):
        try:
            if node.name != name or (role and node.getRoleName() != role):
                return False
            return not showing or node.getState().contains(self.atspi.STATE_SHOWING)
        except Exception:  # a widget that went away while we looked
            return False

    def find(self, name, role=None, timeout=WAIT):
        """The one showing accessible of that name; waits for it to appear."""
        return wait_until(lambda: next(iter(self.find_all(name, role)), None),
                          f"{role or 'widget'} {name!r}", timeout)

    def wait_showing(self, name, role=None, timeout=WAIT):
        return self.find(name, role, timeout)

    def wait_gone(self, name, role=None, timeout=WAIT):
        wait_until(lambda: not self.find_all(name, role), f"{name!r} to go away", timeout)

    def is_showing(self, name, role=None):
        return bool(self.find_all(name, role))

    def is_sensitive(self, name, role=None):
        node = self.find(name, role)
        return node.getState().contains(self.atspi.STATE_SENSITIVE)

    def texts(self, role="label"):
        """The names of every showing accessible of the role, such as every label's text."""
        return self._walk(lambda node: self._role_showing(node, role), lambda node: node.name)

    def _role_showing(self, node, role):
        try:
            return (node.getRoleName() == role
                    and node.getState().contains(self.atspi.STATE_SHOWING))
        except Exception:
            return False

    def extents(self, node):
        box = node.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    # Pointer and keys --------------------------------------------------------------------

    def xdotool(self, *words):
        subprocess.run(["xdotool", *words], env=self.env, check=True)

    def click(self, name, role=None):
        """A real pointer click in the middle of the widget."""
        node = self.find(name, role)
        x, y, width, height = self.extents(node)
        self.xdotool("mousemove", "--sync", str(x + width // 2), str(y + height // 2))
        self.xdotool("click", "1")
        return node

    def key(self, *keys):
        """Key presses such as "Tab", "Return", "alt+n", sent to the window under focus."""
        for key in keys:
            self.xdotool("key", "--clearmodifiers", key)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def focus_window(self, name):
        """Puts the pointer on the window and gives it the keyboard, as a click would."""
        node = self.find(name, "frame")
        x, y, width, height = self.extents(node)
        self.xdotool("mousemove", "--sync", str(x + width // 2), str(y + 4))
        self.xdotool("search", "--sync", "--name", f"^{re.escape(name)}$", "windowfocus", "--sync")

    def close_window(self, name):
        """The close request that a window manager sends when the user closes the window."""
        window = int(subprocess.run(["xdotool", "search", "--name", f"^{re.escape(name)}$"],
                                    env=self.env, capture_output=True, text=True,
                                    check=True).stdout.split()[0])
        send_delete_request(self.display, window)

    # Results -----------------------------------------------------------------------------

    def screenshot(self, name):
        """The whole display as /machine/screenshots/NAME.png."""
        folder = pathlib.Path("/machine/screenshots")
        folder.mkdir(exist_ok=True)
        path = folder / f"{name}.png"
        subprocess.run(["import", "-window", "root", "-display", self.display, str(path)],
                       env=self.env, check=True)
        return path


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0


def send_delete_request(display_name, window):
    """WM_DELETE_WINDOW to the window, through Xlib, as a window manager sends it."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open {display_name}")
    event = XEvent()
    event.xclient.type = CLIENT_MESSAGE
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    xlib.XSendEvent(display, window, 0, NO_EVENT_MASK, ctypes.byref(event))
    xlib.XCloseDisplay(display)  # flushes the request


def capture_failure(wizard):
    """What the display showed when the scenario failed, unless the display is gone too."""
    try:
        wizard.screenshot("failed")
    except (OSError, subprocess.CalledProcessError):
        print("no screenshot of the failure", file=sys.stderr)


def run_scenario(module_name, scenario):
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
    module = __import__(module_name)
    server, display = private_display()
    wizard = None
    try:
        wizard = Wizard(display)
        getattr(module, scenario)(wizard)
        return 0
    except AssertionError:
        import traceback
        traceback.print_exc()
        if wizard:
            capture_failure(wizard)
        return 1
    finally:
        if wizard:
            wizard.end()
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(run_scenario(sys.argv[1], sys.argv[2]))
