"""codacheck: one completion task from the command line, on a real pool and target folder."""

USAGE_START = "Usage:  codacheck <ICT> <ICT args>\nICT options:\n"
USAGE_END = '\tcodacheck ict_mark_root_pool_ready "rpool"\n'
SUCCEEDED = "Result \n\tICT - Install Completion Task Succeeded\n"


def argument_lines(*argv):
    words = ["codacheck", *argv]
    return f"argc ->{len(words)}<-\n" + "".join(f"argv[{i}] ->{w}<-\n" for i, w in enumerate(words))


REFUSED = [
    [],
    ["ict_set_host_node_name", "/a"],
    ["ict_mark_root_pool_ready", "rpool", "extra"],
    ["ict_unknown", "a", "b"],
    ["ict_transfer_logs", "/", "/a", "0", "1", "2"],
]


def test_tasks_and_refusals(machine, inside):
    m = machine(disks={"c0t0d0": "1G"})
    results = inside(m, [
        *(["codacheck", *argv] for argv in REFUSED),
        "zpool create rpool c0t0d0p0",
        ["codacheck", "ict_mark_root_pool_ready", "rpool"],
        "zfs get -H -o value fennrow:install rpool",
        "mkdir -p /a/etc/default",
        ["codacheck", "ict_set_lang_locale", "/a", "en_US.UTF-8", "abc"],
        "cat /a/etc/default/init",
        ["codacheck", "ict_snapshotX", "nothing", "install"],
    ])
    for argv, got in zip(REFUSED, results):
        assert (got["status"], got["out"]) == (1, argument_lines(*argv)), argv
        assert got["err"].startswith(USAGE_START) and got["err"].endswith(USAGE_END)
        assert got["err"].count("\n") == 20
    ready, state, locale, init, snapshot = results[6], results[7], results[9], results[10], results[11]
    assert ready["status"] == 0
    assert ready["out"] == (argument_lines("ict_mark_root_pool_ready", "rpool") + "Invoking ICT: \n"
                            "ict_mark_root_pool_ready(rpool)\n" + SUCCEEDED)
    assert state["out"] == "ready\n"
    # A mode that is no number is 0.
    assert locale["out"].endswith("ict_set_lang_locale(/a, en_US.UTF-8, 0)\n" + SUCCEEDED)
    assert "en_US.UTF-8" in init["out"]
    assert (snapshot["status"], snapshot["out"].endswith(
        "ict_snapshot(nothing, install)\nResult \n\tICT - Failed to create the BE snapshot\n")) == (0, True)
