"""The launcher passes on the command's streams and exit status, and keeps its own words off
standard output."""

import pytest

STATUSES = [
    # command, exit status, what the sandbox says on standard error
    (["sh", "-c", "exit 7"], 7, ""),
    (["sh", "-c", "kill -KILL $$"], 128 + 9, ""),
    (["velmora-no-such-command"], 127, "velmora-no-such-command: No such file or directory"),
    (["/etc/passwd"], 126, "/etc/passwd: Permission denied"),
]


@pytest.mark.parametrize("argv, status, says", STATUSES, ids=["exit", "signal", "missing", "not-a-program"])
def test_exit_status_is_the_commands(machine, argv, status, says):
    result = machine(disks={"c0t0d0": "64M"}).run(argv)
    assert result.status == status
    assert result.stdout == ""
    assert says in result.stderr
    assert result.stderr.count("\n") == (1 if says else 0), result.stderr


def test_streams_pass_through_untouched(machine):
    result = machine(disks={"c0t0d0": "64M"}).run(
        ["sh", "-c", "cat; echo to-out; echo to-err >&2"], input="from-in\n")
    assert result.status == 0
    assert result.stdout == "from-in\nto-out\n"
    assert result.stderr == "to-err\n"


def test_without_a_command_it_runs_the_wizard(machine):
    m = machine(disks={"c0t0d0": "64M"})
    m.put("usr/bin/deskwizard", "#!/bin/sh\necho \"wizard on $DISPLAY\"\n", mode=0o755)
    result = m.run(None, env={"DISPLAY": ":97"})
    assert (result.status, result.stdout) == (0, "wizard on :97\n"), result.stderr


def test_x_clients_inside_reach_the_callers_display(machine):
    m = machine(disks={"c0t0d0": "64M"})
    result = m.run(["sh", "-c", "echo \"$DISPLAY $XAUTHORITY\"; xdpyinfo | grep -c '^screen #'"],
                   prefix=["xvfb-run", "--auto-servernum", "--server-args=-screen 0 640x480x24"])
    assert result.status == 0, result.stderr
    display, screens = result.stdout.splitlines()
    assert display.startswith(":") and display.endswith(" /run/velmora/Xauthority")
    assert screens == "1"
