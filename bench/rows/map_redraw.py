"""Pointer motion over the time-zone map: whether a move rebuilds the scaled picture, and a
redraw's cost beside one that rebuilds it."""

from support.display import private_display
from support.table import Row, at_least

REDRAW_GOAL = 5


def measure(build, quick):
    moves = 60 if quick else 300
    with private_display() as env, build.machine("map") as machine:
        machine.disk("c0t0d0", 1 << 30)
        machine.place(build.program("bench/bench-map-redraw"))
        lines = machine.run("map_redraw.sh", moves, env=env)
    result = {words[0]: float(words[1]) for words in lines}
    rebuilt = int(result["rebuilt"])
    plain, rescaled = result["plain"] * 1000, result["rescaled"] * 1000
    return [
        Row(f"{moves} pointer moves over the map", f"{rebuilt} pictures rebuilt", rebuilt,
            "rebuilt", "none rebuilt", rebuilt == 0),
        at_least("map redraw, rebuilt picture vs kept",
                 f"rebuilt {rescaled:.2f} ms, kept {plain:.2f} ms", rescaled / plain, REDRAW_GOAL),
    ]
