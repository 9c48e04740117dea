"""Machines for whole-system tests.

A case describes a machine in a few lines and runs commands inside it:

    def test_something(machine):
        m = machine(disks={"c0t0d0": "20G"}, ini="[disk c0t0d0]\\ncontroller = scsi\\n",
                    root={"etc/foo": "text"})
        m.disk_from_sfdisk("c0t1d0", "1G", "label: dos\\nstart=2048, type=83\\n")
        result = m.run(["sh", "-c", "ls /dev/dsk"])
        assert result.status == 0, result.stderr

Each machine is a folder of its own under pytest's tmp_path, so cases run side by side. The
launcher is the one that CTest names in VELMORA_SANDBOX.
"""

import dataclasses
import json
import os
import pathlib
import re
import subprocess

import pytest

LAUNCHER_VARIABLE = "VELMORA_SANDBOX"
SIZE_PATTERN = re.compile(r"^(\d+)([KMGT]?)$")
UNITS = {"": 1, "K": 1 << 10, "M": 1 << 20, "G": 1 << 30, "T": 1 << 40}
RUN_TIME_LIMIT = 300  # seconds; a run that takes longer has hung
# Variables of the caller that would change what the launcher does; a case sets them itself.
CALLER_ONLY = ("DISPLAY", "XAUTHORITY")
# A script inside hands its findings out on lines that start with this, as JSON.
RESULT_PREFIX = "RESULT "


def size_in_bytes(size):
    if isinstance(size, int):
        return size
    match = SIZE_PATTERN.match(size)
    if not match:
        raise ValueError(f"a size is bytes, or a number with K, M, G or T: {size!r}")
    return int(match.group(1)) * UNITS[match.group(2)]


def launcher():
    path = os.environ.get(LAUNCHER_VARIABLE)
    if not path or not os.access(path, os.X_OK):
        pytest.fail(f"{LAUNCHER_VARIABLE} names no launcher; run these tests through ctest")
    return path


def environment(extra=None):
    env = {k: v for k, v in os.environ.items() if k not in CALLER_ONLY}
    env.update(extra or {})
    return env


def result_lines(stdout):
    """The findings of every RESULT line of the output, in order."""
    return [json.loads(line[len(RESULT_PREFIX):]) for line in stdout.splitlines()
            if line.startswith(RESULT_PREFIX)]


@dataclasses.dataclass
class Result:
    status: int
    stdout: str
    stderr: str


class Machine:
    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        (self.folder / "disks").mkdir(parents=True, exist_ok=True)

    def image(self, name):
        return self.folder / "disks" / f"{name}.img"

    def disk(self, name, size):
        with open(self.image(name), "wb") as image:
            image.truncate(size_in_bytes(size))
        return self.image(name)

    def disk_from_sfdisk(self, name, size, script):
        image = self.disk(name, size)
        subprocess.run(["sfdisk", "--quiet", "--no-reread", "--no-tell-kernel", str(image)],
                       input=script, text=True, check=True, stdout=subprocess.DEVNULL)
        return image

    def ini(self, text):
        (self.folder / "machine.ini").write_text(text)

    def put(self, path, text, mode=0o644):
        """Writes a file under root/, which the sandbox lays over the live system."""
        target = self.folder / "root" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        target.chmod(mode)
        return target

    def command(self, argv=None, launcher_args=()):
        words = [launcher(), *launcher_args, "-m", str(self.folder)]
        return words + ["--", *argv] if argv is not None else words

    def run(self, argv=None, *, input=None, env=None, launcher_args=(), prefix=(),
            timeout=RUN_TIME_LIMIT):
        """Runs the command inside (the wizard when argv is None) and waits for the end."""
        done = subprocess.run([*prefix, *self.command(argv, launcher_args)], input=input,
                              capture_output=True, text=True, env=environment(env),
                              timeout=timeout, check=False)
        return Result(done.returncode, done.stdout, done.stderr)

    def start(self, argv, *, env=None):
        """Starts the command inside without waiting; the caller ends or waits for it."""
        return subprocess.Popen(self.command(argv), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, env=environment(env))


def make_machine(folder, disks=None, ini=None, root=None):
    """A machine in FOLDER with these disks ({NAME: SIZE}), machine.ini and files under root/."""
    made = Machine(folder)
    for name, size in (disks or {}).items():
        made.disk(name, size)
    if ini is not None:
        made.ini(ini)
    for path, text in (root or {}).items():
        made.put(path, text)
    return made


@pytest.fixture
def machine(tmp_path, request):
    """machine(disks={NAME: SIZE}, ini=TEXT, root={PATH: TEXT}) makes a machine folder.

    A whole installation leaves gigabytes in its disk image, and pytest keeps its last runs'
    folders: the images of a case that passed are removed when it ends, those of a case that
    failed are kept to look into."""
    made_machines = []
    failed_before = request.session.testsfailed

    def make(disks=None, ini=None, root=None):
        made = make_machine(tmp_path / f"machine{len(made_machines) + 1}", disks, ini, root)
        made_machines.append(made)
        return made

    yield make
    if request.session.testsfailed == failed_before:
        for made in made_machines:
            for image in (made.folder / "disks").glob("*.img"):
                image.unlink()
