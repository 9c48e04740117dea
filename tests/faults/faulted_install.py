"""Whole installations that something goes wrong in, and what they leave behind.

A machine here has the blank install disk c0t0d0 and a second disk, c0t1d0, whose one partition
holds an ext2 file system that no installation may touch. Its /bin/sh is the recording wrapper
of host_commands, so that a case can make any of the installer's commands fail. The installation
is the one of tests/orchestrator_install: libmaestral driven through ctypes, the whole disk, the
live system's /etc as a small payload.
"""

import dataclasses
import functools
import hashlib
import subprocess

import host_commands
from installation import PAYLOAD, client_command, lay_client
from velmora_sandbox import make_machine, result_lines

INSIDE = "usr/lib/velmora/tests/faults"
INSTALL_DISK = "c0t0d0"
OTHER_DISK = "c0t1d0"
# Large enough for the software's recommended size with room for swap and dump volumes.
INSTALL_DISK_SIZE = "40G"
SECTOR = 512
OTHER_START, OTHER_SECTORS = 2048, 65536
# An installation takes some seconds; one that has not ended after this long has hung.
RUN_BOUND = 120
SUCCESS = [8, 100]
FAILED = -1
# The pool's install state once the client has ended; empty when there is no pool.
AFTERWARDS = """
echo "state=$(/usr/sbin/zfs get -H -o value fennrow:install rpool 2>/dev/null)"
"""


def prepared(machine, ini=None, install_disk_size=INSTALL_DISK_SIZE):
    """A machine made by the fixture MACHINE, with the other disk, the client and the wrapper."""
    m = machine(disks={INSTALL_DISK: install_disk_size}, ini=ini)
    lay_other_disk(m)
    lay_client(m, INSIDE)
    host_commands.lay_wrapper(m)
    return m


def machine_in(folder):
    """A maker of the one machine in FOLDER, for fixtures that outlive a case's own machines."""
    return functools.partial(make_machine, folder)


def lay_other_disk(m):
    image = m.disk_from_sfdisk(OTHER_DISK, "64M",
                               f"label: dos\nstart={OTHER_START}, size={OTHER_SECTORS}, type=83\n")
    content = m.folder / "other-content"
    content.mkdir(exist_ok=True)
    (content / "kept.txt").write_text("another system's file\n")
    subprocess.run(["mke2fs", "-q", "-F", "-t", "ext2", "-d", str(content),
                    "-E", f"offset={OTHER_START * SECTOR}", str(image),
                    f"{OTHER_SECTORS // 2}k"], check=True)


def add_filler(m, mib):
    """Puts a file of MIB MiB of data that does not shrink into the payload, laid over /payload."""
    filler = m.folder / "root" / "payload" / "filler"
    filler.parent.mkdir(parents=True, exist_ok=True)
    block = bytes(range(256)) * 4096
    with open(filler, "wb") as out:
        for _ in range(mib):
            out.write(block)


def blank_install_disk(m):
    """Lays the install disk down again as it was before any installation."""
    m.image(INSTALL_DISK).unlink()
    m.disk(INSTALL_DISK, INSTALL_DISK_SIZE)


def other_partition_hash(m):
    with open(m.image(OTHER_DISK), "rb") as image:
        image.seek(OTHER_START * SECTOR)
        return hashlib.sha256(image.read(OTHER_SECTORS * SECTOR)).hexdigest()


@dataclasses.dataclass
class Outcome:
    """One installation: what the client saw, the install log and the pool's state after it."""
    found: dict
    log: str
    state: str
    stderr: str

    @property
    def last(self):
        return self.found["records"][-1] if self.found.get("records") else None

    @property
    def succeeded(self):
        return self.found.get("started") == 0 and self.last == SUCCESS

    @property
    def failure_code(self):
        """The code of a refused request or of the failure record; None after success."""
        if self.found.get("started") != 0:
            return self.found.get("code")
        return self.last[1] if self.last and self.last[0] == FAILED else None


def values(output, key):
    return [line.split("=", 1)[1] for line in output.splitlines() if line.startswith(key + "=")]


def install(m, fates=None):
    """Runs one recorded installation with the failure plan FATES ({number: fate}); raises
    subprocess.TimeoutExpired when it does not end within RUN_BOUND."""
    host_commands.plan(m, fates or {})
    (m.folder / "install_log").unlink(missing_ok=True)
    client = client_command(INSIDE)
    script = f"{PAYLOAD} && LS_DBG_LVL=4 {host_commands.armed()}{client}\n{AFTERWARDS}"
    result = m.run(["/bin/sh", "-c", script], timeout=RUN_BOUND)
    found = (result_lines(result.stdout) or [{}])[-1]
    log_file = m.folder / "install_log"
    log = log_file.read_text(errors="replace") if log_file.exists() else ""
    state = (values(result.stdout, "state") or [""])[0]
    return Outcome(found, log, state, result.stderr)
