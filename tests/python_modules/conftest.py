"""Each case runs a short script in Debian's python3 inside a sandbox and reads back, as JSON,
what the script found."""

import pathlib
import sys
import textwrap

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from velmora_sandbox import result_lines  # noqa: E402

PROLOGUE = """\
import json, os, subprocess
found = {}
def sh(command):
    return subprocess.run(command, shell=True, capture_output=True, text=True).stdout
"""


@pytest.fixture
def python_inside():
    """python_inside(m, body, env) runs the body, which fills the dictionary `found`."""

    def run(m, body, env=None):
        script = PROLOGUE + textwrap.dedent(body) + "\nprint('RESULT ' + json.dumps(found))\n"
        m.put("root/run.py", script)
        done = m.run(["/usr/bin/python3", "/root/run.py"], env=env)
        assert done.status == 0, done.stderr
        found = result_lines(done.stdout)
        assert found, done.stdout + done.stderr
        return found[-1]

    return run
