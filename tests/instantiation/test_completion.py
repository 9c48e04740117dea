"""The completion tasks on a target root inside the sandbox, checked by reading back the files
they wrote, their owners and modes, and the codes they answered."""

TARGET = "/tmp/target"
PREPARE = f"""
for folder in ("export/home/joe", "etc/default", "etc/inet", "etc/skel"):
    os.makedirs("{TARGET}/" + folder, exist_ok=True)
with open("{TARGET}/etc/default/init", "w") as init:
    init.write("TZ=UTC\\nLANG=C\\n")
def stat(path):
    info = os.stat(path)
    return [info.st_uid, info.st_gid, oct(info.st_mode & 0o7777)]
def text(path):
    with open(path) as file:
        return file.read()
"""
LONGEST_NAME = "h" * 255 + "1"
HOST_NAMES = ["-n", "-e", "a_b.c-d", LONGEST_NAME, "x'y"]


def test_user_home_and_profile_belong_to_the_first_user(machine, inside):
    done = inside(machine(), f"""
        found["home"] = f.task("ict_configure_user_directory", "{TARGET}", "joe")
        found["profile"] = f.task("ict_set_user_profile", "{TARGET}", "joe")
        home = "{TARGET}/export/home/joe"
        found["stats"] = [stat(home), stat(home + "/.profile"), stat(home + "/.bashrc")]
        found["same"] = [text(home + "/" + n) == text("/etc/skel/" + n) for n in (".profile", ".bashrc")]
        # Nothing to do without a login, even without a target.
        found["no login"] = [f.task(task, "", "") for task in
                             ("ict_configure_user_directory", "ict_set_user_profile")]
    """, before=PREPARE)
    assert done["home"] == [0, 0] and done["profile"] == [0, 0], done.log
    assert done["stats"] == [[101, 10, "0o755"], [101, 10, "0o644"], [101, 10, "0o644"]]
    assert done["same"] == [True, True]
    assert done["no login"] == [[0, 0], [0, 0]]


def test_a_login_that_leaves_the_homes_is_refused(machine, inside):
    logins = ["../../../etc", "..", ".", "joe/../../../../etc"]
    done = inside(machine(), f"""
        before = stat("/etc")
        found["codes"] = [[f.task(task, "{TARGET}", login)[0] for login in {logins!r}]
                          for task in ("ict_configure_user_directory", "ict_set_user_profile")]
        found["etc"] = stat("/etc") == before
        found["copied"] = os.path.exists("/etc/.profile")
    """, before=PREPARE)
    assert done["codes"] == [[5] * len(logins)] * 2
    assert done["etc"] and not done["copied"]


def test_every_host_name_the_wizard_takes_reaches_both_files(machine, inside):
    done = inside(machine(), f"""
        found["names"] = {{}}
        for name in {HOST_NAMES!r}:
            result = f.task("ict_set_host_node_name", "{TARGET}", name)
            found["names"][name] = [result[0], text("{TARGET}/etc/inet/hosts"),
                                    text("{TARGET}/etc/nodename")]
        found["newline"] = f.task("ict_set_host_node_name", "{TARGET}", "two\\nlines")
        found["live"] = text("/etc/inet/hosts")
    """, before=PREPARE)
    live = done["live"].splitlines()
    for name in HOST_NAMES:
        code, hosts, nodename = done["names"][name]
        assert code == 0, (name, done.log)
        assert nodename == name + "\n"
        expected = [f"127.0.0.1 {name} {name}.local localhost loghost" if line.startswith("127")
                    else f"::1 {name} {name}.local localhost loghost" if line.startswith("::1")
                    else line for line in live]
        assert hosts.splitlines() == expected, name
    assert done["newline"][0] == 5


def test_locale_log_boot_loader_and_pool_tasks(machine, inside):
    m = machine(disks={"c0t0d0": "256M"})
    m.put("usr/sbin/bootadm", "#!/bin/sh\nexit 1\n", mode=0o755)
    tricky = "en_US.UTF-8'; touch /tmp/pwned; echo '"
    done = inside(m, f"""
        found["copy mode"] = f.task("ict_set_lang_locale", "{TARGET}", {tricky!r}, 0)
        found["appended"] = text("{TARGET}/etc/default/init")
        found["pkg mode"] = f.task("ict_set_lang_locale", "{TARGET}", "ignored", 1)
        found["replaced"] = text("{TARGET}/etc/default/init") == text("/etc/default/init")
        found["pwned"] = os.path.exists("/tmp/pwned")

        with open("/tmp/install_log", "a") as log:
            log.write("the log\\n")
        found["logs"] = [f.task("ict_transfer_logs", "/", "{TARGET}", mode) for mode in (1, 0)]
        found["log copy"] = os.path.exists("{TARGET}/var/sadm/system/logs/install_log")
        found["no source"] = f.task("ict_transfer_logs", "", "{TARGET}", 1)

        found["boot"] = f.task("ict_installboot", "{TARGET}", "rpool")
        sh("zpool create rpool c0t0d0p0")
        found["ready"] = f.task("ict_mark_root_pool_ready", "rpool")
        found["state"] = sh("zfs get -H -o value fennrow:install rpool")[1]
        found["no pool"] = f.task("ict_mark_root_pool_ready", "nopool")
    """, before=PREPARE)
    assert done["copy mode"] == [0, 0], done.log
    assert done["appended"] == f"TZ=UTC\nLANG=C\nLANG={tricky}\n"
    assert done["pkg mode"] == [0, 0] and done["replaced"] and not done["pwned"]
    assert done["logs"] == [[0, 0], [0, 0]] and done["log copy"]
    assert done["no source"] == [5, 5]
    assert done["boot"] == [17, 17]
    assert "ict_installboot Command /usr/sbin/bootadm install-bootloader -Mvf -R '/tmp/target' -P 'rpool' failed with 256" in done.log
    # A later success keeps the earlier failure's code.
    assert done["ready"] == [0, 17] and done["state"] == "ready\n"
    assert done["no pool"] == [23, 23]


def test_escape_and_messages(machine, inside):
    done = inside(machine(), """
        import ctypes
        f.coda.ict_escape.restype = ctypes.c_void_p
        f.coda.ict_error_message.restype = ctypes.c_char_p
        def escape(text):
            pointer = f.coda.ict_escape(text.encode())
            value = ctypes.string_at(pointer).decode()
            ctypes.CDLL(None).free(ctypes.c_void_p(pointer))
            return value
        found["escaped"] = [escape(t) for t in ("plain", "it's", "''")]
        found["messages"] = [f.coda.ict_error_message(c).decode() for c in (0, 7, 8, 23, 24, 2, -1)]
    """, before=PREPARE)
    assert done["escaped"] == ["plain", "it'\\''s", "'\\'''\\''"]
    assert done["messages"] == [
        "ICT - Install Completion Task Succeeded", "ICT - Failed to set owner for user directory",
        "ICT - Failed to set owner for user directory",
        "ICT - Failed to mark ZFS root pool as 'ready'", "ICT - Unknown error",
        "ICT - Unknown error", "ICT - Unknown error"]
