"""Real ZFS inside: pools are exported on the way out, by a normal end or SIGTERM, so that the
next run imports them; sandboxes side by side each keep a pool of their own."""

import signal
import subprocess

import host_state

ZPOOL = "/usr/lib/velmora/zfs-fuse/zpool"
ZFS = "/usr/lib/velmora/zfs-fuse/zfs"
IMPORT = f"{ZPOOL} import -d /dev/dsk rpool"
SIDE_BY_SIDE = 6


def blkid(image):
    found = subprocess.run(["blkid", "-p", "-o", "export", str(image)], capture_output=True,
                           text=True, check=True).stdout
    return dict(line.split("=", 1) for line in found.splitlines())


def finish_all(started):
    results = []
    for process in started:
        out, err = process.communicate(timeout=300)
        results.append((process.returncode, out, err))
    return results


def test_side_by_side_each_machine_keeps_its_own_pool(machine):
    machines = [machine(disks={"c0t0d0": "256M"}) for _ in range(SIDE_BY_SIDE)]
    created = finish_all([m.start(["sh", "-e", "-c",
                                   f"{ZPOOL} create rpool /dev/dsk/c0t0d0p0;"
                                   f" {ZFS} create -o velmora:owner=machine{n} rpool/ROOT"])
                          for n, m in enumerate(machines)])
    assert [status for status, _, _ in created] == [0] * SIDE_BY_SIDE, created

    labels = [blkid(m.image("c0t0d0")) for m in machines]
    assert all(label["TYPE"] == "zfs_member" and label["LABEL"] == "rpool" for label in labels)
    assert len({label["UUID"] for label in labels}) == SIDE_BY_SIDE

    imported = finish_all([m.start(["sh", "-e", "-c",
                                    f"{IMPORT}; {ZFS} get -H -o value velmora:owner rpool/ROOT"])
                           for m in machines])
    assert [(status, out) for status, out, _ in imported] == [
        (0, f"machine{n}\n") for n in range(SIDE_BY_SIDE)], imported
    assert host_state.loop_devices_over([m.image("c0t0d0") for m in machines]) == []


def test_sigterm_exports_the_pools_and_copies_the_log(machine):
    m = machine(disks={"c0t0d0": "256M"})
    running = m.start(["sh", "-e", "-c",
                       f"{ZPOOL} create rpool /dev/dsk/c0t0d0p0; {ZFS} create rpool/data;"
                       " echo kept > /rpool/data/file; echo 'first step' > /tmp/install_log;"
                       " touch /machine/ready; exec sleep 600"])
    assert host_state.settle(lambda: (m.folder / "ready").exists() or running.poll() is not None, 60)
    sandbox = host_state.descendants(running.pid)
    running.send_signal(signal.SIGTERM)
    running.communicate(timeout=60)
    assert running.returncode == -signal.SIGTERM
    assert host_state.settle(lambda: not sandbox & host_state.processes())

    assert (m.folder / "install_log").read_text() == "first step\n"
    again = m.run(["sh", "-c", f"{IMPORT} && cat /rpool/data/file"])
    assert (again.status, again.stdout) == (0, "kept\n"), again.stderr


def test_install_log_replaces_whatever_stood_at_its_name(machine):
    m = machine(disks={"c0t0d0": "64M"})
    victim = m.folder / "victim"
    victim.write_text("not the log\n")
    (m.folder / "install_log").symlink_to("victim")

    assert m.run(["sh", "-c", "echo logged > /tmp/install_log"]).status == 0
    assert victim.read_text() == "not the log\n"
    assert not (m.folder / "install_log").is_symlink()
    assert (m.folder / "install_log").read_text() == "logged\n"

    assert m.run(["true"]).status == 0
    assert (m.folder / "install_log").read_text() == "logged\n", "a run without a log keeps the last"
