"""libtzatlas from Python: the catalogue of the live system's tzdata, walked down to every zone."""


def test_every_zone_of_zone_tab_is_listed(machine, python_inside):
    found = python_inside(machine(disks={"c0t0d0": "1G"}), """
        import libtzatlas
        continents = libtzatlas.get_tz_info()
        zones = set()
        for continent, _, _ in continents:
            for country, _, _ in libtzatlas.get_tz_info(continent):
                zones.update(name for name, _, _ in libtzatlas.get_tz_info(continent, country))
        found["continents"] = [row[0] for row in continents]
        found["rows"] = all(len(row) == 3 and all(isinstance(t, str) for t in row)
                            for row in continents)
        found["zones"] = sorted(zones)
        with open("/usr/share/zoneinfo/zone.tab") as table:
            found["zone.tab"] = sorted(line.split("\\t")[2].strip() for line in table
                                       if not line.startswith("#") and line.strip())
    """)
    assert "Europe" in found["continents"] and found["rows"]
    assert found["zones"] == found["zone.tab"]


def test_prefixes_and_bad_arguments(machine, python_inside):
    found = python_inside(machine(disks={"c0t0d0": "1G"}), """
        import libtzatlas as tz
        found["prefix"] = tz.get_tz_info("Eur") == tz.get_tz_info("Europe") != []
        first = tz.get_tz_info()[0][0]
        found["first"] = tz.get_tz_info("") == tz.get_tz_info(first)
        found["gb"] = tz.get_tz_info("Europe", "GB")
        first_g = next(code for code, _, _ in tz.get_tz_info("Europe") if code.startswith("G"))
        found["G"] = tz.get_tz_info("Europe", "G") == tz.get_tz_info("Europe", first_g) != []
        found["none"] = tz.get_tz_info(None, None) == tz.get_tz_info()
        found["empty"] = [tz.get_tz_info("Europe", "ZZ"), tz.get_tz_info("Atlantis"),
                          tz.get_tz_info(1), tz.get_tz_info("a", "b", "c")]
        found["valid"] = [tz.tz_isvalid(name) for name in
                          ("Europe/Paris", "Mars/Olympus", "../etc/passwd", "Europe/Paris\\0x")]
        found["not a string"] = [tz.tz_isvalid(5), tz.tz_isvalid(), tz.tz_isvalid("a", "b")]
    """)
    assert found["prefix"] and found["first"] and found["none"]
    assert found["gb"] == [["Europe/London", "London", "London"]]
    # "G" is the first country code of Europe that starts with G, whichever that is.
    assert found["G"]
    assert found["empty"] == [[], [], [], []]
    assert found["valid"] == [1, 0, 0, 2]
    assert found["not a string"] == [2, 2, 2]
