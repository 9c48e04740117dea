"""A private X server for the benchmarks that show windows, so that nothing else draws on it:
the one the wizard's own tests start."""

import contextlib
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "wizard/tests"))

import xserver  # noqa: E402


@contextlib.contextmanager
def private_display():
    with xserver.private_display() as display:
        yield dict(os.environ, DISPLAY=display, NO_AT_BRIDGE="1")
