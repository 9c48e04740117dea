"""The finish script on installed roots of its own: what it writes into passwd, shadow and
group, read back as text, and what it refuses. It is called as the installer calls it: one
command line for /bin/sh with every value in single quotes."""

import os
import pathlib
import stat
import subprocess

import pytest

ROOT_HASH = "$y$j9T$Root.salt$RootHashRootHashRootHashRootHashRootHash01"
USER_HASH = "$6$rounds=5000$usersalt$UserHashUserHashUserHash/UserHash.UserHash02"
LIVE_PASSWD = "root:x:0:0:Super-User:/root:/bin/bash\n"
LIVE_SHADOW = "root:*LK*:20000::::::\n"
LIVE_GROUP = "root:x:0:\n"


def tidyhook():
    path = os.environ.get("TIDYHOOK")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("TIDYHOOK names no program; run these tests through ctest")
    return path


def quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


@pytest.fixture
def root(tmp_path):
    etc = tmp_path / "etc"
    etc.mkdir()
    for name, text, mode in (("passwd", LIVE_PASSWD, 0o644), ("shadow", LIVE_SHADOW, 0o400),
                             ("group", LIVE_GROUP, 0o644)):
        (etc / name).write_text(text)
        (etc / name).chmod(mode)
    return tmp_path


def run(root, root_hash="", name="", login="", user_hash="", gid="10", uid="101"):
    """The command line that the installer builds, run through the shell."""
    words = [tidyhook(), "-B", quoted(str(root)), "-R", quoted(root_hash), "-n", quoted(name),
             "-l", quoted(login), "-p", quoted(user_hash), "-G", quoted(gid), "-U", quoted(uid)]
    return subprocess.run(["/bin/sh", "-c", " ".join(words)], capture_output=True, text=True,
                          check=False)


def lines(root, name):
    return (root / "etc" / name).read_text().splitlines()


def test_writes_root_and_the_first_user(root):
    done = run(root, ROOT_HASH, "Ann O'Neil, Room 4", "ann", USER_HASH)

    assert done.returncode == 0, done.stderr
    assert lines(root, "passwd") == ["root:x:0:0:Super-User:/root:/bin/bash",
                                     "ann:x:101:10:Ann O'Neil, Room 4:/export/home/ann:/bin/bash"]
    shadow = [line.split(":") for line in lines(root, "shadow")]
    assert [fields[:2] for fields in shadow] == [["root", ROOT_HASH], ["ann", USER_HASH]]
    assert all(len(fields) == 9 and fields[2].isdigit() for fields in shadow)
    assert lines(root, "group") == ["root:x:0:", "staff::10:"]
    modes = {name: stat.S_IMODE((root / "etc" / name).stat().st_mode)
             for name in ("passwd", "shadow", "group")}
    assert modes == {"passwd": 0o644, "shadow": 0o400, "group": 0o644}
    assert sorted(p.name for p in (root / "etc").iterdir()) == ["group", "passwd", "shadow"]


def test_empty_values_leave_root_as_copied_and_add_no_account(root):
    done = run(root)

    assert done.returncode == 0, done.stderr
    assert lines(root, "passwd") == LIVE_PASSWD.splitlines()
    assert lines(root, "shadow") == LIVE_SHADOW.splitlines()


def test_an_account_without_a_hash_is_locked_and_a_second_run_replaces_it(root):
    assert run(root, "", "Ann", "ann", "").returncode == 0
    assert lines(root, "shadow")[1].startswith("ann:*LK*:")

    assert run(root, "", "Ann Again", "ann", USER_HASH).returncode == 0
    assert lines(root, "passwd")[1] == "ann:x:101:10:Ann Again:/export/home/ann:/bin/bash"
    assert [line.split(":")[1] for line in lines(root, "shadow")] == ["*LK*", USER_HASH]
    assert lines(root, "group") == ["root:x:0:", "staff::10:"]


HOSTILE = [
    # (what it tries, the values)
    ("a field through the name", {"name": "Ann:0:0:x:/:/bin/sh", "login": "ann"}),
    ("a line through the name", {"name": "Ann\nevil::0:0::/:/bin/sh", "login": "ann"}),
    ("a field through the login", {"login": "ann:x:0"}),
    ("a line through the login", {"login": "ann\nevil"}),
    ("an option for the login", {"login": "-oops"}),
    ("a field through the root hash", {"root_hash": ROOT_HASH + ":0:0"}),
    ("a line through the root hash", {"root_hash": ROOT_HASH + "\nevil::0:0::/:/bin/sh"}),
    ("a line through the user hash", {"login": "ann", "user_hash": USER_HASH + "\nroot::1"}),
    ("a second root", {"login": "ann", "uid": "0"}),
    ("root's own login", {"login": "root"}),
    ("a user id that is not a number", {"login": "ann", "uid": "101;x"}),
]


@pytest.mark.parametrize("what,values", HOSTILE, ids=[case[0] for case in HOSTILE])
def test_refuses_values_that_would_change_the_files_shape(root, what, values):
    before = {name: (root / "etc" / name).read_bytes() for name in ("passwd", "shadow", "group")}

    done = run(root, **values)

    assert done.returncode != 0, what
    after = {name: (root / "etc" / name).read_bytes() for name in ("passwd", "shadow", "group")}
    assert after == before, "nothing is written when a value is refused"


@pytest.mark.parametrize("values", [
    {"root_hash": ROOT_HASH, "login": "ann", "user_hash": USER_HASH},
    {"root_hash": ROOT_HASH + ":x", "login": "ann", "user_hash": USER_HASH},
    {"root_hash": ROOT_HASH, "login": "ann", "user_hash": USER_HASH + "\n"},
    {"root_hash": ROOT_HASH, "login": "ann:", "user_hash": USER_HASH},
], ids=["success", "bad root hash", "bad user hash", "bad login"])
def test_never_shows_a_hash(root, values):
    done = run(root, **values)

    for text in (done.stdout, done.stderr):
        assert "$y$" not in text and "$6$" not in text and "Hash" not in text


def test_writes_only_the_targets_own_files(root, tmp_path_factory):
    elsewhere = tmp_path_factory.mktemp("elsewhere")
    (elsewhere / "passwd").write_text(LIVE_PASSWD)
    target = root / "etc" / "shadow"
    target.unlink()
    target.symlink_to(elsewhere / "passwd")

    done = run(root, ROOT_HASH)

    assert done.returncode != 0
    assert (elsewhere / "passwd").read_text() == LIVE_PASSWD
    assert ROOT_HASH not in done.stderr


def test_an_etc_that_is_a_link_is_not_followed(root, tmp_path_factory):
    elsewhere = tmp_path_factory.mktemp("live-etc")
    for path in (root / "etc").iterdir():
        (elsewhere / path.name).write_text(path.read_text())
    for path in list((root / "etc").iterdir()):
        path.unlink()
    (root / "etc").rmdir()
    (root / "etc").symlink_to(elsewhere)

    done = run(root, ROOT_HASH, "Ann", "ann", USER_HASH)

    assert done.returncode != 0
    assert (elsewhere / "shadow").read_text() == LIVE_SHADOW
