"""A private X server for the interface tests and the screenshots, of the size of the smallest
display the wizard must fit."""

import contextlib
import os
import pathlib
import subprocess

SCREEN = "1024x768x24"


@contextlib.contextmanager
def private_display():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        # Xvfb writes its display number once it accepts clients.
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield f":{number}"
    finally:
        server.terminate()
        server.wait()


# The live system's look, so that screens are measured and shown as the user sees them.
LIVE_GTKRC = pathlib.Path(__file__).resolve().parents[2] / "sandbox/live/etc/gtk-2.0/gtkrc"


def wizard_environment(display):
    return dict(os.environ, DISPLAY=display, GTK_MODULES="gail", NO_AT_BRIDGE="1",
                GTK2_RC_FILES=str(LIVE_GTKRC))
