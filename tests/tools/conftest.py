"""Each case runs a batch of commands inside one sandbox and gets back, per command, its exit
status and its two streams."""

import json
import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))

from velmora_sandbox import machine  # noqa: E402,F401  the fixture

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
        lines = [line for line in done.stdout.splitlines() if line.startswith("RESULT ")]
        assert done.status == 0 and lines, done.stdout + done.stderr
        return json.loads(lines[-1][len("RESULT "):])

    return run
