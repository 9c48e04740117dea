"""The table that bench/run prints: one row per goal, with what was measured, the ratio, the
goal and whether it was met."""

import dataclasses
import statistics

MIB = 1024  # KiB


@dataclasses.dataclass
class Row:
    work: str
    measured: str
    value: float   # the ratio or amount that the goal is about
    unit: str      # "x" for a ratio, else the amount's unit
    goal: str      # as printed: "at least 2.5x", "under 64 MiB"
    met: bool


def median(samples):
    return statistics.median(samples)


def by_first_word(lines):
    """The lines of words that a script inside printed, grouped by their first word: the rest
    of each, in order."""
    groups = {}
    for words in lines:
        groups.setdefault(words[0], []).append(words[1:])
    return groups


def at_least(work, measured, value, goal):
    return Row(work, measured, value, "x", f"at least {goal:g}x", value >= goal)


def at_most(work, measured, value, goal):
    return Row(work, measured, value, "x", f"at most {goal:g}x", value <= goal)


def under(work, measured, value, goal, unit):
    return Row(work, measured, value, unit, f"under {goal:g} {unit}", value < goal)


def seconds(value):
    return f"{value:.3f} s" if value < 10 else f"{value:.1f} s"


def mib(kib):
    return f"{kib / MIB:.1f} MiB"


def shown(row):
    if row.unit == "x":
        value = f"{row.value:.2f}x"
    elif float(row.value).is_integer():
        value = f"{int(row.value)} {row.unit}"
    else:
        value = f"{row.value:.1f} {row.unit}"
    return [row.work, row.measured, value, row.goal, "met" if row.met else "not met"]


def printed(rows):
    headings = ["work", "measured (median)", "ratio", "goal", ""]
    lines = [headings] + [shown(row) for row in rows]
    widths = [max(len(line[c]) for line in lines) for c in range(len(headings))]
    return "\n".join("  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip()
                     for line in lines)
