"""The launcher refuses what it cannot run with one clear line and a failing status, and
changes nothing: no file of the machine, no loop device, no mount."""

import os
import pathlib
import shutil
import subprocess

import pytest

import host_state

NOBODY = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"]


def missing_folder(m):
    return {"folder": m.folder / "absent", "says": "no such machine folder"}


def without_disks(m):
    shutil.rmtree(m.folder / "disks")
    (m.folder / "notes").write_text("a folder that is not a machine\n")
    return {"says": "needs disks/"}


def bad_ini_line(m):
    m.ini("[machine]\nmemory = 2048\n\n[disk c0t0d0]\ncolour = red\n")
    return {"says": f"{m.folder}/machine.ini:5: unknown key colour"}


def ini_names_missing_disk(m):
    m.ini("[disk c0t9d0]\ncontroller = scsi\n")
    return {"says": f"{m.folder}/machine.ini:1: [disk c0t9d0] has no image"}


def badly_named_image(m):
    m.disk("sda", "1M")
    return {"says": "sda.img: a disk image is a file named like c0t0d0.img"}


def not_root(m):
    return {"prefix": NOBODY, "says": "this needs root"}


def no_display(m):
    return {"argv": None, "says": "run it under xvfb-run"}


def no_fuse(m):
    return {"launcher_args": ["--fuse-device", str(m.folder / "no-fuse")],
            "says": "the FUSE device"}


def fuse_that_is_no_device(m):
    return {"launcher_args": ["--fuse-device", str(m.folder / "disks")],
            "says": "the FUSE device"}


def fuse_that_is_another_device(m):
    return {"launcher_args": ["--fuse-device", "/dev/null"],
            "says": "the FUSE device /dev/null is some other file"}


def root_brings_bin(m):
    m.put("bin/tool", "#!/bin/sh\n")
    return {"says": "/bin is a link to /usr/bin"}


def usage(m):
    return {"launcher_args": ["--colour"], "says": "usage: velmora-sandbox"}


CASES = [missing_folder, without_disks, bad_ini_line, ini_names_missing_disk, badly_named_image,
         not_root, no_display, no_fuse, fuse_that_is_no_device, fuse_that_is_another_device,
         root_brings_bin, usage]


@pytest.mark.parametrize("case", CASES, ids=[case.__name__ for case in CASES])
def test_refusal_is_one_line_and_changes_nothing(machine, case):
    m = machine(disks={"c0t0d0": "64M"})
    expected = case(m)
    folder = pathlib.Path(expected.get("folder", m.folder))
    image = m.image("c0t0d0")
    before = (host_state.tree(m.folder), host_state.mount_lines())

    command = [*expected.get("prefix", []), m.command()[0], *expected.get("launcher_args", []),
               "-m", str(folder)]
    argv = expected.get("argv", ["true"])
    if argv is not None:
        command += ["--", *argv]
    done = subprocess.run(command, capture_output=True, text=True, timeout=60,
                          env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin"})

    assert done.returncode != 0
    assert done.stdout == ""
    assert done.stderr.count("\n") == 1 and done.stderr.startswith("velmora-sandbox: "), done.stderr
    assert expected["says"] in done.stderr
    assert host_state.tree(m.folder) == before[0]
    assert host_state.mount_lines() == before[1]
    assert host_state.loop_devices_over([image]) == []


def test_second_sandbox_on_a_busy_machine_is_refused(machine):
    m = machine(disks={"c0t0d0": "64M"})
    os.mkfifo(m.folder / "go")
    first = m.start(["sh", "-c", "touch /machine/ready; read -r line < /machine/go"])
    try:
        assert host_state.settle(lambda: (m.folder / "ready").exists())
        second = m.run(["true"])
        assert second.status != 0
        assert second.stderr == f"velmora-sandbox: {m.folder}: another sandbox is running on this machine\n"
        assert host_state.loop_devices_over([m.image("c0t0d0")]), "the first one's devices stay"
    finally:
        (m.folder / "go").write_text("go\n")
        first.wait(timeout=60)
    assert first.returncode == 0, first.stderr
