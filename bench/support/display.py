"""A private X server for the benchmarks that show windows, so that nothing else draws on it."""

import contextlib
import os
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
        yield dict(os.environ, DISPLAY=f":{number}", NO_AT_BRIDGE="1")
    finally:
        server.terminate()
        server.wait()
