"""Whole-system tests of instantiation and the completion tasks: each case writes a short
Python script that calls the libraries inside a sandbox, and reads back what it made with tools
we did not write."""

import pathlib
import sys
import textwrap

import pytest

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[0] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from velmora_sandbox import result_lines  # noqa: E402

INSIDE = "usr/lib/velmora/tests/foundry"
PROLOGUE = """\
import json, os, subprocess, sys
os.environ.update(LS_DBG_LVL="4", LS_DEST="2", LS_TIMESTAMP="0")
sys.path.insert(0, "/{inside}")
import foundry_calls as f
found = {{}}
def sh(command):
    done = subprocess.run(command, shell=True, capture_output=True, text=True)
    return done.returncode, done.stdout
"""
EPILOGUE = "\nprint('RESULT ' + json.dumps(found))\n"


class Inside:
    """What a script inside found, and the machine it ran on."""

    def __init__(self, machine, result):
        self.machine = machine
        self.status = result.status
        self.stderr = result.stderr
        self.found = (result_lines(result.stdout) or [None])[-1]
        log = machine.folder / "install_log"
        self.log = log.read_text(errors="replace") if log.exists() else ""

    def __getitem__(self, key):
        assert self.found is not None, f"the script did not finish:\n{self.stderr}"
        return self.found[key]


def run_inside(m, body, name="case.py", before=""):
    """Runs `before` and the body, Python with `f` (the libraries), `sh` and the dictionary
    `found`, inside the machine; answers what it found."""
    m.put(f"{INSIDE}/foundry_calls.py", (HERE / "foundry_calls.py").read_text())
    script = PROLOGUE.format(inside=INSIDE) + textwrap.dedent(before) + textwrap.dedent(body)
    m.put(f"{INSIDE}/{name}", script + EPILOGUE)
    inside = Inside(m, m.run(["/usr/bin/python3", f"/{INSIDE}/{name}"]))
    assert inside.found is not None, f"the script failed ({inside.status}):\n{inside.stderr}"
    return inside


@pytest.fixture
def inside():
    return run_inside
