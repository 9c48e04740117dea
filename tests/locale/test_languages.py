"""The languages the installed system can use and those the installer speaks, from small locale
trees laid over the live system's."""

from lang_probe import INSTALLER_MESSAGES, SYSTEM_LOCALES, locales, probe, tree

SYSTEM_TREE = {
    **locales("fr_FR.UTF-8", "fr_CA.UTF-8", "zh_TW.UTF-8", "zh_SG.UTF-8", "zh_CN.UTF-8",
              "en_US.UTF-8", "sr_RS.UTF-8@latin",
              # Not listed: no "UTF-8", no region, no display name.
              "en_US.ISO8859-1", "C.UTF-8", "xx_XX.UTF-8"),
    "en_GB.UTF-8/LC_COLLATE": "",  # collation data in one file, as the C library compiles it
    "de_DE.UTF-8/": "",                 # no collation data
    "it_IT.UTF-8/LC_COLLATE/LCL_DATA/": "",  # collation data that is no file
}

SYSTEM_LANGUAGES = [
    "total 5",
    "lang en|English|1|2",
    "  locale en_GB.UTF-8|English (Britain - UK)|0",
    "  locale en_US.UTF-8|English (United States)|0",
    "lang fr|French|0|2",
    "  locale fr_CA.UTF-8|French (Canada)|0",
    "  locale fr_FR.UTF-8|French (France)|0",
    "lang sc|Chinese-Simplified|0|1",
    "  locale zh_CN.UTF-8|Chinese-Simplified (China)|0",
    "lang sr|Serbian|0|1",
    "  locale sr_RS.UTF-8@latin|Serbian (Serbia)|0",
    "lang tc|Chinese-Traditional|0|2",
    "  locale zh_SG.UTF-8|Chinese-Traditional (Singapore)|0",
    "  locale zh_TW.UTF-8|Chinese-Traditional (Taiwan)|0",
    "error 406",
]


def test_system_languages_are_the_utf8_locales_with_collation_data(machine):
    m = machine()
    tree(m, SYSTEM_LOCALES, SYSTEM_TREE)
    run = probe(m, "langs", "langs", "locale-info=fr", "locale-names=tc", "locale-info=qq",
                "locale-names=qq", "names", debug_level=4)

    assert run.answers("langs") == SYSTEM_LANGUAGES
    # A second listing adds nothing the first had.
    assert run.answers("langs", 1)[:-1] == SYSTEM_LANGUAGES[:-1]
    assert run.answers("locale-info=fr") == [
        "count 2", "locale fr_CA.UTF-8|French (Canada)|0", "locale fr_FR.UTF-8|French (France)|0",
        "default -", "error 0"]
    assert run.answers("locale-names=tc") == [
        "total 2", "name zh_SG.UTF-8", "name zh_TW.UTF-8", "error 0"]
    assert run.answers("locale-info=qq") == ["count -1", "default -", "error 408"]
    assert run.answers("locale-names=qq") == ["total 0", "error 0"]
    # The names need no collation data, but a known language.
    assert run.answers("names") == [
        "total 7", "name Chinese-Simplified", "name Chinese-Traditional", "name English",
        "name French", "name German", "name Italian", "name Serbian", "error 0"]
    assert "<OM_I> Adding locale: locale=zh_TW.UTF-8,lang=zh_TW,region=TW\n" in run.log
    assert "<OM_I> num_langs = 5\n" in run.log


def test_a_missing_message_folder_lists_nothing(machine):
    m = machine()
    tree(m, INSTALLER_MESSAGES.rsplit("/", 1)[0], {})
    run = probe(m, "install-langs", "install-names", "locale-info=en")
    assert run.answers("install-langs") == ["total 0", "error 401"]
    assert run.answers("install-names") == ["total 0", "none", "error 401"]
    assert run.answers("locale-info=en") == ["count -1", "default -", "error 408"]


INSTALLER_TREE = {"fr/": "", "fr.UTF-8/": "", "ja/": "", "C/": "", "pt_BR/": ""}


def test_installer_languages_come_from_its_message_folder(machine):
    m = machine()
    tree(m, INSTALLER_MESSAGES, INSTALLER_TREE)
    tree(m, SYSTEM_LOCALES, {})
    run = probe(m, "install-langs", "locale-info=en", "install-names", "env")
    assert run.answers("install-langs") == [
        "total 4",
        "lang en|English|1|1", "  locale C|-|1",
        "lang fr|French|0|1", "  locale fr|-|0",
        "lang ja|Japanese|0|1", "  locale ja|-|0",
        "lang pt_BR|Portuguese|0|1", "  locale pt_BR|Portuguese (Brazil)|0",
        "error 0"]
    # Before the system list exists, locales come from the installer's.
    assert run.answers("locale-info=en")[:3] == ["count 1", "locale C|-|1", "default C"]
    assert run.answers("install-names")[:5] == [
        "total 4", "name English", "name French", "name Japanese", "name Portuguese"]
    # Listing them switches the process to the installer's own locale.
    assert "env LANG=en_US.UTF-8" in run.answers("env")


def test_the_locale_table_gives_each_installer_language_its_locale(machine):
    m = machine()
    tree(m, INSTALLER_MESSAGES, INSTALLER_TREE)
    tree(m, SYSTEM_LOCALES, {"lcttab": "# language  locale\n"
                                       " fr fr_FR.ISO8859-15\n"
                                       "ja ja_JP.UTF-8\n"
                                       "fr\n"
                                       "fr fr_FR.ISO8859-1 the rest\n"
                                       "ja ja_JP.eucJP\n"
                                       f"pt_BR {'x' * 41}\n"})
    run = probe(m, "install-langs", "set-by-name=fr", "env")
    assert run.answers("install-langs") == [
        "total 4",
        "lang en|English|1|1", "  locale C|-|0",
        "lang fr|French|0|1", "  locale fr_FR.ISO8859-1|-|0",
        "lang ja|Japanese|0|1", "  locale ja_JP.eucJP|-|0",
        "lang pt_BR|Portuguese|0|1", "  locale pt_BR|-|0",
        "error 0"]
    assert run.answers("set-by-name=fr") == ["result 0", "error 0"]
    assert "env LANG=fr_FR.ISO8859-1" in run.answers("env")


def test_an_empty_installer_folder_has_no_languages(machine):
    m = machine()
    tree(m, INSTALLER_MESSAGES, {})
    run = probe(m, "install-langs", "set-by-name=fr", "set-by-value=fr")
    assert run.answers("install-langs") == ["total 0", "error 407"]
    assert run.answers("set-by-name=fr") == ["result -1", "error 408"]
    assert run.answers("set-by-value=fr") == ["result -1", "error 408"]


def test_the_live_systems_utf8_locales_are_all_listed_and_apply(machine):
    m = machine()
    run = probe(m, "langs", "save=fr_FR.UTF-8:1", "env", after="locale -a")
    listed = {line.split()[1].split("|")[0] for line in run.answers("langs")
              if line.startswith("  locale ")}
    shown = {name for name in run.after.split() if "UTF-8" in name and "_" in name}
    assert len(shown) >= 12
    assert listed == shown
    assert "lang pt|Portuguese|0|1" in run.answers("langs")
    assert "  locale pt_BR.UTF-8|Portuguese (Brazil)|0" in run.answers("langs")
    # The live system's locales are real: the process speaks French afterwards.
    assert run.answers("env")[-2] == "process fr_FR.UTF-8"
