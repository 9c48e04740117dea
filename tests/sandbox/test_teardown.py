"""When the launcher ends, even by kill -9, no process, mount or loop device of the sandbox is
left on the real machine, and the pools on its disks are whole for the next run."""

import host_state

ZPOOL = "/usr/lib/velmora/zfs-fuse/zpool"
ZFS = "/usr/lib/velmora/zfs-fuse/zfs"


def test_kill_9_of_the_launcher_leaves_nothing(machine):
    m = machine(disks={"c0t0d0": "256M", "c0t1d0": "64M"})
    images = [m.image("c0t0d0"), m.image("c0t1d0")]
    mounts = host_state.mount_lines()
    running = m.start(["sh", "-e", "-c",
                       f"{ZPOOL} create rpool /dev/dsk/c0t0d0p0; {ZFS} create rpool/data;"
                       " echo kept > /rpool/data/file; (sleep 600 &);"
                       " touch /machine/ready; exec sleep 600"])
    assert host_state.settle(lambda: (m.folder / "ready").exists() or running.poll() is not None, 60)
    sandbox = host_state.descendants(running.pid)
    assert len(sandbox) >= 5, "bubblewrap, the init, zfs-fuse and two sleeps"
    assert len(host_state.loop_devices_over(images)) >= len(images)

    running.kill()
    running.communicate(timeout=60)
    assert host_state.settle(lambda: not sandbox & host_state.processes())
    assert host_state.settle(lambda: host_state.loop_devices_over(images) == [])
    assert host_state.mount_lines() == mounts

    again = m.run(["sh", "-c", f"{ZPOOL} import -d /dev/dsk rpool && cat /rpool/data/file"])
    assert (again.status, again.stdout) == (0, "kept\n"), again.stderr


def test_normal_end_leaves_nothing(machine):
    m = machine(disks={"c0t0d0": "64M"})
    mounts = host_state.mount_lines()
    running = m.start(["sh", "-c", "(sleep 600 &); mount -t tmpfs gone /a; echo done"])
    sandbox = host_state.descendants(running.pid)
    out, err = running.communicate(timeout=60)
    assert (running.returncode, out) == (0, "done\n"), err
    assert host_state.settle(lambda: not sandbox & host_state.processes())
    assert host_state.loop_devices_over([m.image("c0t0d0")]) == []
    assert host_state.mount_lines() == mounts
