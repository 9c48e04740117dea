"""A private X server for the interface tests and the screenshots, of the size of the smallest
display the wizard must fit."""

import contextlib
import fcntl
import os
import pathlib
import subprocess

SCREEN = "1024x768x24"
DISPLAY_NUMBERS = range(0, 256)


def _claim(number):
    """The display number for this process alone, as a descriptor to close; None when another
    of these servers holds it.

    A server that is ending closes its abstract socket before it removes its socket file, and
    with -displayfd Xvfb takes no lock file: a new server could take the number in between and
    lose its socket file to the old one, and the clients in the sandbox reach the display only
    through that file. So a number stays claimed until its server has ended."""
    claim = os.open(f"/tmp/.velmora-display-{number}", os.O_CREAT | os.O_RDWR, 0o600)
    try:
        fcntl.flock(claim, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except BlockingIOError:
        os.close(claim)
        return None
    return claim


def _start(number):
    """Xvfb on the display number; None when the number is in use."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", f":{number}", "-displayfd", str(write_end), "-screen", "0", SCREEN,
         "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    # Xvfb writes its display number once it accepts clients, and nothing when it gives up.
    with os.fdopen(read_end) as numbers:
        if numbers.readline().strip():
            return server
    server.wait()
    return None


@contextlib.contextmanager
def private_display():
    for number in DISPLAY_NUMBERS:
        claim = _claim(number)
        if claim is None:
            continue
        server = _start(number)
        if server:
            break
        os.close(claim)
    else:
        raise RuntimeError("Xvfb did not start on any display number")
    try:
        yield f":{number}"
    finally:
        server.terminate()
        server.wait()
        os.close(claim)


# The live system's look, so that screens are measured and shown as the user sees them.
LIVE_GTKRC = pathlib.Path(__file__).resolve().parents[2] / "sandbox/live/etc/gtk-2.0/gtkrc"


def wizard_environment(display):
    return dict(os.environ, DISPLAY=display, GTK_MODULES="gail", NO_AT_BRIDGE="1",
                GTK2_RC_FILES=str(LIVE_GTKRC))
