"""Applying a locale to the process and writing it into the target's init defaults file."""

from lang_probe import SYSTEM_LOCALES, probe

TARGET_INIT = "/a/etc/default/init"
INIT_TEXT = "TZ=Europe/Paris\\nLANG=C\\nLC_ALL=C\\nCMASK=022\\nLC_TIME=C"
MAKE_TARGET = f"mkdir -p /a/etc/default && printf '{INIT_TEXT}' >{TARGET_INIT} && chmod 0640 {TARGET_INIT}"
SHOW_TARGET = (f"cat {TARGET_INIT}; echo '--'; stat -c %a {TARGET_INIT}; ls -a /a/etc/default; "
               "echo '--'; cat /tmp/orchlocale*")


def env_of(run, index=0):
    return dict(line[4:].split("=", 1) for line in run.answers("env", index)
                if line.startswith("env "))


def test_saving_a_locale_leaves_one_lang_line_in_the_target(machine):
    m = machine()
    run = probe(m, "save=fr_FR.UTF-8:0", "env", before=MAKE_TARGET, after=SHOW_TARGET)
    target, mode_and_folder, scratch = run.after.split("--\n")
    assert target == "TZ=Europe/Paris\nCMASK=022\nLANG=fr_FR.UTF-8\n"
    assert mode_and_folder.split() == ["640", ".", "..", "init"]
    # The scratch copy stays in /tmp.
    assert scratch == target
    assert env_of(run)["LANG"] == "fr_FR.UTF-8"


def test_saving_c_drops_every_locale_line(machine):
    m = machine()
    run = probe(m, "save=C:0", before=MAKE_TARGET, after=SHOW_TARGET)
    assert run.after.split("--\n")[0] == "TZ=Europe/Paris\nCMASK=022\n"


def test_before_the_target_exists_only_the_process_changes(machine):
    m = machine()
    run = probe(m, "save=C.utf8:1", "env", after="ls -A /a; cat /tmp/orchlocale*")
    assert run.after == "LANG=C.utf8\n"
    assert env_of(run)["LANG"] == "C.utf8"
    assert run.answers("env")[-2] == "process C.utf8"


def test_a_locale_map_sets_each_category_it_names(machine):
    m = machine()
    # The last line has no newline: its last character is a character of the value.
    m.put(f"{SYSTEM_LOCALES}/xx_XX.UTF-8/locale_map",
          "LANG=C\nLC_CTYPE=C.utf8   # the one the live system has\n# LC_NUMERIC=x\n"
          "LC_TIME=no_such.locale")
    run = probe(m, "save=xx_XX.UTF-8:1", "env", debug_level=4)
    env = env_of(run)
    assert env["LC_CTYPE"] == "C.utf8"
    assert env["LC_TIME"] == "no_such.locale"
    assert [env[name] for name in ("LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC")] == \
        ["C"] * 4
    # The locale itself does not exist, so the map's categories stay.
    assert env["LANG"] == "xx_XX.UTF-8"
    assert "LC_CTYPE=C.utf8" in run.answers("env")[-2]
    assert "<OM_I> lc_collate set to C\n" in run.log
    assert "<OM_I> lc_ctype set to C.utf8\n" in run.log
    assert "<OM_W> Could not set lc_time value\n" in run.log


def test_a_locale_map_that_ends_with_lang_sets_every_category_to_it(machine):
    m = machine()
    m.put(f"{SYSTEM_LOCALES}/xx_XX.UTF-8/locale_map", "LC_CTYPE=C\nLANG=C.utf8\n")
    run = probe(m, "save=xx_XX.UTF-8:1", "env", debug_level=4)
    env = env_of(run)
    assert env["LC_CTYPE"] == "-"
    assert run.answers("env")[-2] == "process C.utf8"
    assert "lc_ctype set to" not in run.log


def test_the_default_locale_is_recorded_then_saved(machine):
    m = machine()
    run = probe(m, "set-default=POSIX", "set-default=c/posix", "set-default=fr_FR.UTF-8",
                before=MAKE_TARGET + "; rm -f /tmp/.defSysLoc /tmp/.init.defSysLoc",
                after=f"cat /tmp/.init.defSysLoc /tmp/.defSysLoc; cat {TARGET_INIT}")
    assert run.answers("set-default=POSIX") == ["result 0", "error 0"]
    assert run.answers("set-default=c/posix") == ["result 0", "error 0"]
    assert run.answers("set-default=fr_FR.UTF-8") == ["result 0", "error 0"]
    assert run.after == ("fr_FR.UTF-8\nfr_FR.UTF-8\n"
                         "TZ=Europe/Paris\nCMASK=022\nLANG=fr_FR.UTF-8\n")


def test_posix_records_nothing(machine):
    m = machine()
    run = probe(m, "set-default=Posix", after="ls -A /tmp | grep -c defSysLoc")
    assert run.after == "0\n"


def test_names_that_would_leave_the_locale_folder_or_add_a_line_change_nothing(machine):
    m = machine()
    m.put("tmp/evil/locale_map", "LANG=C.utf8\n")
    run = probe(m, "save=../../../tmp/evil:1", "save=fr\nTZ=Asia/Tokyo:0", "save=:0",
                "set-default=fr fr", "env", before=MAKE_TARGET,
                after=f"cat {TARGET_INIT}; echo; ls /tmp | grep -c orchlocale")
    for step in ("save=../../../tmp/evil:1", "save=fr\\nTZ=Asia/Tokyo:0", "save=:0"):
        assert run.answers(step) == ["error 408"]
    assert run.answers("set-default=fr fr") == ["result -1", "error 408"]
    assert env_of(run)["LANG"] == "-"
    assert run.after == INIT_TEXT.replace("\\n", "\n") + "\n0\n"


def test_links_planted_at_the_fixed_names_are_never_followed(machine):
    m = machine()
    run = probe(m, "plant=orchlocale%p:/tmp/victim", "save=fr_FR.UTF-8:0",
                "plant=.defSysLoc:/tmp/victim", "set-default=de_DE.UTF-8", "env",
                before=MAKE_TARGET,
                after=f"cat {TARGET_INIT}; echo; echo --; ls /tmp/victim 2>&1; "
                      "cat /tmp/.init.defSysLoc")
    assert run.answers("set-default=de_DE.UTF-8") == ["result -1", "error 0"]
    # Nothing went through the links: not the target, not the process, not the victim.
    assert env_of(run)["LANG"] == "-"
    target, _, rest = run.after.partition("\n--\n")
    assert target == INIT_TEXT.replace("\\n", "\n")
    assert "No such file" in rest
    assert rest.endswith("de_DE.UTF-8\n")
