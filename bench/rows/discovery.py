"""Disk discovery: the installer's own (disks, partitions and slices) beside one sfdisk --dump
of each disk, on 4 and on 32 partitioned disks, and how it grows from 4 disks to 32."""

from support.table import at_least, at_most, by_first_word, median, seconds

DISK = 8 << 30
# A table like those the installer meets: an install partition beside two others.
TABLE = """label: dos
start=2048, size=2097152, type=7
start=2099200, size=8388608, type=bf
start=10487808, size=2097152, type=82
"""
GROWTH_GOAL = 10


def discovered(build, disks, repeats):
    with build.machine(f"discovery{disks}") as machine:
        for number in range(disks):
            machine.disk(f"c0t{number}d0", DISK, TABLE)
        lines = machine.run("discovery.sh", repeats)
    runs = by_first_word(lines)
    return {what: median(float(w[0]) for w in runs[what]) for what in ("discovery", "sfdisk")}


def measure(build, quick):
    repeats = 3 if quick else 7
    few, many = discovered(build, 4, repeats), discovered(build, 32, repeats)
    rows = [
        at_least(f"discovery of {disks} disks vs sfdisk --dump of each",
                 f"sfdisk {seconds(run['sfdisk'])}, discovery {seconds(run['discovery'])}",
                 run["sfdisk"] / run["discovery"], 1)
        for disks, run in ((4, few), (32, many))
    ]
    rows.append(at_most("discovery of 32 disks vs of 4",
                        f"{seconds(many['discovery'])} vs {seconds(few['discovery'])}",
                        many["discovery"] / few["discovery"], GROWTH_GOAL))
    return rows
