"""Nothing run inside reaches the real machine: its files, its mounts, its clock, its accounts.
Only the disks and the install log outlast a run."""

import os
import pathlib
import time
import uuid

import host_state

CAP_SYS_MODULE, CAP_SYS_BOOT, CAP_SYS_TIME = 16, 22, 25


def test_writes_are_discarded_at_the_end(machine):
    m = machine(disks={"c0t0d0": "64M"})
    mark = f"velmora-probe-{uuid.uuid4().hex}"
    places = ["/etc", "/tmp", "/var/tmp", "/root", "/run", "/a", "/"]
    script = "".join(f"echo {mark} > {place}/{mark} || exit 1\n" for place in places)
    script += f"if echo x > /usr/{mark} 2>/dev/null; then exit 2; fi\n"
    script += f"echo changed >> /etc/passwd && grep -q changed /etc/passwd || exit 3\n"
    before = host_state.tree(m.folder)

    first = m.run(["sh", "-c", script])
    assert first.status == 0, first.stderr
    for place in places + ["/usr"]:
        assert not os.path.exists(f"{place}/{mark}"), place
    assert "changed" not in pathlib.Path("/etc/passwd").read_text()
    assert host_state.tree(m.folder) == before

    second = m.run(["sh", "-c", f"ls {' '.join(p + '/' + mark for p in places)}; grep -c changed /etc/passwd"])
    assert "No such file" in second.stderr and second.stdout.strip() == "0"


def test_mounts_stay_inside(machine):
    m = machine(disks={"c0t0d0": "64M"})
    source = f"velmora-probe-{uuid.uuid4().hex}"
    os.mkfifo(m.folder / "go")
    inside = m.start(["sh", "-c", f"mount -t tmpfs {source} /a && grep -c {source} /proc/self/mountinfo"
                                  " && touch /machine/ready && read -r line < /machine/go"])
    try:
        assert host_state.settle(lambda: (m.folder / "ready").exists() or inside.poll() is not None)
        assert inside.poll() is None, inside.communicate()
        assert not any(source in line for line in host_state.mount_lines())
    finally:
        (m.folder / "go").write_text("go\n")
        out, err = inside.communicate(timeout=60)
    assert inside.returncode == 0, err
    assert out == "1\n"


def test_clock_cannot_be_set(machine):
    m = machine(disks={"c0t0d0": "64M"})
    before = time.time()
    result = m.run(["sh", "-c", "grep ^Cap /proc/self/status; date -s @86400 >/dev/null"])
    after = time.time()
    assert result.status != 0
    assert "Operation not permitted" in result.stderr
    assert before - 1 < after < before + 120, "the real clock moved"
    sets = dict(line.split(":\t") for line in result.stdout.splitlines())
    outward = (1 << CAP_SYS_TIME) | (1 << CAP_SYS_BOOT) | (1 << CAP_SYS_MODULE)
    for name in ("CapBnd", "CapPrm", "CapEff"):
        assert int(sets[name], 16) & outward == 0, name
        assert int(sets[name], 16) & (1 << 21), f"{name} lost sys_admin, which the host layer needs"
    assert int(sets["CapInh"], 16) == 0 and int(sets["CapAmb"], 16) == 0


def test_live_etc_holds_no_real_accounts(machine):
    m = machine(disks={"c0t0d0": "64M"})
    result = m.run(["sh", "-c",
                    "cat /etc/passwd /etc/shadow /etc/group; echo; uname -n; cat /etc/nodename;"
                    " cat /.cdrom/.image_info; ls /etc; cmp /etc/ld.so.cache /etc/ld.so.cache"])
    assert result.status == 0, result.stderr
    accounts, rest = result.stdout.split("\n\n", 1)
    assert accounts.splitlines() == ["root:x:0:0:Super-User:/root:/bin/bash",
                                     "root:*LK*:20000::::::", "root:x:0:"]
    lines = rest.splitlines()
    assert lines[0] == lines[1] == "velmora"
    assert lines[2].startswith("IMAGE_SIZE=") and int(lines[2].split("=")[1]) > 0
    shown = set(lines[3:])
    for secret in ("machine-id", "ssh", "sudoers", "apt", "gshadow-", "passwd-", "ssl", "hostname-"):
        assert secret not in shown, secret
    for shared in ("ld.so.cache", "fonts", "python3", "alternatives"):
        if os.path.exists(f"/etc/{shared}"):
            assert shared in shown, shared


# The live system's own look wins over the real machine's toolkit settings of the same name.
def test_live_etc_entries_win_over_shared_ones(machine):
    m = machine(disks={"c0t0d0": "64M"})
    result = m.run(["cat", "/etc/gtk-2.0/gtkrc"])
    assert result.status == 0, result.stderr
    live = pathlib.Path(__file__).resolve().parents[2] / "sandbox/live/etc/gtk-2.0/gtkrc"
    assert result.stdout == live.read_text()


def test_machine_root_lies_over_everything(machine, tmp_path):
    library = tmp_path / "libvelmoraprobe.so.1"
    program = tmp_path / "velmora-probe-linked"
    (tmp_path / "probe.c").write_text("int velmora_probe(void) { return 42; }\n")
    (tmp_path / "main.c").write_text("int velmora_probe(void);\nint main(void) { return velmora_probe(); }\n")
    os.system(f"cc -shared -fPIC -Wl,-soname,{library.name} -o {library} {tmp_path}/probe.c")
    os.system(f"cc -o {program} {tmp_path}/main.c {library}")

    m = machine(disks={"c0t0d0": "64M"}, root={
        "etc/ld.so.conf": "# the machine's own\n",
        "etc/velmora-probe": "etc from root\n",
        ".autoinstall": "install without asking\n",
        "opt/velmora/probe": "a folder of its own\n",
        "usr/lib/python3/dist-packages/velmora_probe.py": "ANSWER = 'python from root'\n",
    })
    m.put("usr/bin/velmora-probe", "#!/bin/sh\necho \"script from root on $PATH\"\n", mode=0o755)
    for built in (library, program):
        target = m.folder / "root/usr" / ("lib" if built == library else "bin") / built.name
        target.write_bytes(built.read_bytes())
        target.chmod(0o755)

    result = m.run(["sh", "-c",
                    "velmora-probe; cat /etc/ld.so.conf /etc/velmora-probe /.autoinstall"
                    " /opt/velmora/probe; /usr/bin/python3 -c 'import velmora_probe as p; print(p.ANSWER)';"
                    " velmora-probe-linked; echo \"linked: $?\"; echo changed > /.autoinstall;"
                    " ls /usr/lib/velmora/zfs-fuse"])
    assert result.status == 0, result.stderr
    expected = ["script from root on /usr/sbin:/usr/bin:/sbin:/bin", "# the machine's own",
                "etc from root", "install without asking", "a folder of its own",
                "python from root", "linked: 42"]
    assert result.stdout.splitlines()[:7] == expected
    assert {"zfs-fuse", "zpool", "zfs"} <= set(result.stdout.splitlines()[7:])
    assert (m.folder / "root/.autoinstall").read_text() == "install without asking\n"
