"""What the real machine shows, read by tools we did not write, for tests that check that a
sandbox left nothing behind and changed nothing."""

import json
import os
import pathlib
import subprocess
import time

SETTLE_LIMIT = 10  # seconds for the kernel to free what a sandbox that has ended held
SETTLE_STEP = 0.02


def loop_devices_over(images):
    """The loop devices whose backing file is one of the images. losetup names a backing file by
    the path that its binder saw, so they are matched by device and inode."""
    wanted = {(os.stat(image).st_dev, os.stat(image).st_ino) for image in images
              if os.path.exists(image)}
    listed = subprocess.run(["losetup", "--list", "--json", "--output", "NAME,BACK-MAJ:MIN,BACK-INO"],
                            capture_output=True, text=True, check=True).stdout
    found = []
    for device in json.loads(listed or "{}").get("loopdevices", []):
        # A loop device that another sandbox is binding or freeing this instant shows no backing
        # file yet, or no more; it is none of these images' either way.
        if not device.get("back-maj:min") or device.get("back-ino") is None:
            continue
        major, minor = (int(n) for n in device["back-maj:min"].strip().split(":"))
        if (os.makedev(major, minor), int(device["back-ino"])) in wanted:
            found.append(device["name"])
    return found


def mount_lines():
    return set(pathlib.Path("/proc/self/mountinfo").read_text().splitlines())


def processes():
    """Every process of the real machine, as pid and start time, so that a reused pid is not
    taken for the same process."""
    found = set()
    for entry in pathlib.Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                stat = (entry / "stat").read_text()
            except OSError:
                continue
            found.add((int(entry.name), int(stat.rsplit(")", 1)[1].split()[19])))
    return found


def descendants(pid):
    """The process and all its descendants, as processes() names them."""
    children = {}
    starts = {}
    for entry in pathlib.Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry.name))
        starts[int(entry.name)] = int(fields[19])
    found, waiting = set(), [pid]
    while waiting:
        current = waiting.pop()
        if current in starts:
            found.add((current, starts[current]))
        waiting.extend(children.get(current, []))
    return found


def tree(folder):
    """Every path under the folder with its kind, size and modification time."""
    found = {}
    for path in sorted(pathlib.Path(folder).rglob("*")):
        info = path.lstat()
        found[str(path)] = (info.st_mode, info.st_size, info.st_mtime_ns)
    return found


def settle(condition, limit=SETTLE_LIMIT):
    """Waits until the condition holds, up to the limit; answers whether it did."""
    deadline = time.monotonic() + limit
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(SETTLE_STEP)
    return True
