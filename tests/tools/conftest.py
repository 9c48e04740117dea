"""Each case runs a batch of commands inside one sandbox and gets back, per command, its exit
status and its two streams."""

import json
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture
from velmora_sandbox import result_lines  # noqa: E402

RUNNER = """\
import json, subprocess, sys
results = []
for command in json.load(open("/root/commands.json")):
    shell = isinstance(command, str)
    done = subprocess.run(command, shell=shell, capture_output=True, text=True)
    results.append({"status": done.returncode, "out": done.stdout, "err": done.stderr})
print("RESULT " + json.dumps(results))
"""


@pytest.fixture
def inside():
    """inside(m, [argv or shell text, ...]) runs the commands in order in one sandbox."""

    def run(m, commands):
        m.put("root/commands.json", json.dumps(commands))
        m.put("root/runner.py", RUNNER)
        done = m.run(["/usr/bin/python3", "/root/runner.py"])
        found = result_lines(done.stdout)
        assert done.status == 0 and found, done.stdout + done.stderr
        return found[-1]

    return run
