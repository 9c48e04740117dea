"""The copy onto a pool: libferry beside rsync -aH and cp -a on one source tree of many small
files and a few large ones, and libferry's peak memory on 100,000 files."""

from support.table import at_least, by_first_word, median, mib, seconds, under

DISK = 16 << 30
PEAK_GOAL_MIB = 64


def measure(build, quick):
    repeats, large_mib, many = (1, 16, 20_000) if quick else (3, 64, 100_000)
    with build.machine("copy") as machine:
        machine.disk("c0t0d0", DISK)
        machine.place(build.program("host/ferry/ferry-copy"))
        lines = machine.run("copy.sh", repeats, large_mib, many)
    runs = by_first_word(lines)
    source_files, source_kib = map(int, runs["source"][0])
    time = {tool: median(float(r[0]) for r in runs[tool]) for tool in ("rsync", "cp", "ferry")}
    peak = {tool: max(int(r[1]) for r in runs[tool]) for tool in ("rsync", "cp", "ferry")}
    copied, many_seconds, many_peak = runs["many"][0]

    def beside(tool, name, goal):
        measured = (f"{name} {seconds(time[tool])} {mib(peak[tool])}, libferry "
                    f"{seconds(time['ferry'])} {mib(peak['ferry'])}")
        return at_least(f"copy of {source_files} files, {source_kib >> 10} MiB, vs {name}",
                        measured, time[tool] / time["ferry"], goal)

    return [
        beside("rsync", "rsync -aH", 2.5),
        beside("cp", "cp -a", 1.7),
        under(f"copy of {int(copied):,} files, libferry's peak memory",
              f"{seconds(float(many_seconds))}, {mib(int(many_peak))}",
              int(many_peak) / 1024, PEAK_GOAL_MIB, "MiB"),
    ]
