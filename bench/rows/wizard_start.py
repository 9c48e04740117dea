"""The wizard's start, to its first screen shown and its main loop idle, beside an empty GTK+ 2
window's, both started the same way inside the same small machine."""

from support.display import private_display
from support.table import at_most, by_first_word, median, mib, seconds, under

DISK = 20 << 30
START_GOAL = 3
PEAK_GOAL_MIB = 80


def measure(build, quick):
    repeats = 2 if quick else 5
    with private_display() as env, build.machine("wizard") as machine:
        machine.disk("c0t0d0", DISK)
        machine.place(build.program("bench/bench-empty-window"),
                      build.program("bench/bench-window-watch"))
        lines = machine.run("wizard_start.sh", repeats, env=env)
    runs = by_first_word(lines)
    starts = ("empty", "wizard")
    idle = {what: median(float(w[1]) for w in runs[what]) for what in starts}
    mapped = {what: median(float(w[0]) for w in runs[what]) for what in starts}
    peak = {what: max(int(w[2]) for w in runs[what]) for what in starts}
    return [
        at_most("wizard start vs an empty GTK+ 2 window",
                f"empty {seconds(idle['empty'])} (shown {seconds(mapped['empty'])}), wizard "
                f"{seconds(idle['wizard'])} (shown {seconds(mapped['wizard'])})",
                idle["wizard"] / idle["empty"], START_GOAL),
        under("wizard start, peak memory", f"empty {mib(peak['empty'])}, wizard "
              f"{mib(peak['wizard'])}", peak["wizard"] / 1024, PEAK_GOAL_MIB, "MiB"),
    ]
