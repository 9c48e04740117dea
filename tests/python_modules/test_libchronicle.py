"""libchronicle from Python: the debug level it takes, and what reaches the log file."""

def test_levels_and_lines(machine, python_inside):
    found = python_inside(machine(disks={"c0t0d0": "1G"}), """
        os.environ.update(LS_FILE="/tmp/python.log", LS_DEST="2", LS_TIMESTAMP="0")
        import libchronicle as ls
        found["constants"] = [ls.LS_DBGLVL_NONE, ls.LS_DBGLVL_EMERG, ls.LS_DBGLVL_ERR,
                              ls.LS_DBGLVL_WARN, ls.LS_DBGLVL_INFO, ls.LS_DEST_NONE,
                              ls.LS_DEST_CONSOLE, ls.LS_DEST_FILE]
        found["init"] = [ls.init_log(2)]
        found["quiet"] = ls.write_dbg("PY", 4, "not at level 2\\n")
        found["negative"] = ls.write_dbg("PY", -1, "never\\n")
        found["init"] += [ls.init_log(level) for level in (5, -1, 70000, "4", None)]
        found["init"].append(ls.init_log(4))
        found["long"] = ls.write_dbg("PY", 4, "x" * 2000 + "\\n")
        ls.write_dbg("PY", 4, "x" * 1050 + "\\n")
        found["log"] = ls.write_log("PY", "to the install log\\n")
        found["bad"] = [ls.write_dbg("PY", "4", "t"), ls.write_dbg("PY", 4), ls.write_log("PY"),
                        ls.write_log("PY", 5)]
        found["file"] = open("/tmp/python.log").read()
    """)
    assert found["constants"] == [0, 1, 2, 3, 4, 0, 1, 2]
    # Only levels 0 to 4 are taken; 5 would leave the service at its old level and say so.
    assert found["init"] == [1, 0, 0, 0, 0, 0, 1]
    assert (found["quiet"], found["negative"], found["long"], found["log"]) == (1, 1, 1, 1)
    assert found["bad"] == [0, 0, 0, 0]
    # A long text is cut to the service's own line limit, line end and all.
    long_line, same_line, log_line = found["file"].split("<PY")[1:]
    assert long_line == same_line and long_line.startswith("_I> xxx") and "\n" not in long_line
    assert log_line == "> to the install log\n"
