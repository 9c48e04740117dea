"""A whole installation of a small payload through libmaestral, as the wizard asks for one,
beside its own host commands replayed one after the other by dash in a fresh sandbox on the same
disk: what the installer adds to the commands it runs."""

import json
import pathlib
import shutil
import sys

from support.table import at_most, median, seconds

TOP = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(TOP / "tests" / "support"))
import host_commands  # noqa: E402
from installation import CHOICES, lay_client  # noqa: E402

DISK = 40 << 30
CLIENT_FOLDER = "usr/lib/velmora/bench/install"
BENCH_CHOICES = {**CHOICES, "root_password": "bench-root", "user_password": "bench-user",
                 "host_name": "benchhost"}
REPLAY_GOAL = 1.3


def recorded_install(machine):
    lay_client(machine, CLIENT_FOLDER)
    host_commands.lay_wrapper(machine)
    host_commands.plan(machine, {})
    machine.place(machine.build.program("host/ferry/ferry-copy"))
    [[_, spent, status], [_, copy]] = machine.run(
        "install_record.sh", f"/{CLIENT_FOLDER}/install_client.py", json.dumps(BENCH_CHOICES))
    if status != "ok":
        raise RuntimeError("the installation to be replayed failed")
    lines = [command.text for command in host_commands.recorded(machine)]
    # The record holds the password hashes of the finish script's command line.
    shutil.rmtree(host_commands.folder(machine))
    (machine.folder / "root" / "usr/bin/sh").unlink()
    return float(spent), float(copy), lines


def replayed(machine, lines):
    """The disk keeps the table and label that the installer wrote, which its commands expect;
    the pool goes, so that they make it again."""
    (machine.folder / "replay").write_bytes(b"".join(line.encode() + b"\0" for line in lines))
    [[_, spent, commands, failed]] = machine.run("install_replay.sh")
    return float(spent), int(commands), int(failed)


def measure(build, quick):
    installs, copies, replays = [], [], []
    for _ in range(1 if quick else 2):
        with build.machine("install") as machine:
            machine.disk("c0t0d0", DISK)
            spent, copy, lines = recorded_install(machine)
            installs.append(spent)
            copies.append(copy)
            replays.append(replayed(machine, lines))
    install, copy = median(installs), median(copies)
    replay = median(spent for spent, _, _ in replays)
    commands, failed = replays[-1][1], replays[-1][2]
    # Commands that act on what the installer made through its libraries (the label, the boot
    # environment, the copy) fail in the replay, which makes the replay the shorter.
    return [at_most(f"installation less its copy vs its {commands} host commands replayed",
                    f"installation {seconds(install)} less copy {seconds(copy)}, replay "
                    f"{seconds(replay)} ({failed} failed)", (install - copy) / replay,
                    REPLAY_GOAL)]
