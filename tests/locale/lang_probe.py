"""Runs the language and time-zone probe on a machine, and lays the locale trees it reads.

A tree laid here hides the live system's own folder of that name, so that a case sees only the
entries it describes.
"""

import dataclasses
import os
import shlex
import shutil

import pytest

PROBE_VARIABLE = "VELMORA_LANG_PROBE"
INSIDE = "/usr/lib/velmora/tests/lang_probe"
SYSTEM_LOCALES = "usr/lib/locale"
INSTALLER_MESSAGES = "usr/lib/install/data/lib/locale"
LOG_MARK = "=== log"
AFTER_MARK = "=== after"


@dataclasses.dataclass
class Run:
    steps: list  # (step, [lines]) in order
    log: str
    after: str

    def answers(self, step, index=0):
        """The lines that the index-th run of a step printed."""
        found = [lines for name, lines in self.steps if name == step]
        return found[index]


def put_probe(machine):
    probe = os.environ.get(PROBE_VARIABLE)
    if not probe or not os.access(probe, os.X_OK):
        pytest.fail(f"{PROBE_VARIABLE} names no probe; run these tests through ctest")
    target = machine.folder / "root" / INSIDE.lstrip("/")
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copy2(probe, target)


def tree(machine, folder, entries):
    """Lays a folder over the live system's: a path ending in "/" is a folder, others files."""
    base = machine.folder / "root" / folder
    base.mkdir(parents=True, exist_ok=True)
    os.setxattr(base, "user.overlay.opaque", b"y")
    for path, text in entries.items():
        if path.endswith("/"):
            (base / path).mkdir(parents=True, exist_ok=True)
        else:
            machine.put(f"{folder}/{path}", text)


def locales(*names):
    """Locale folders with collation data, as the host's locale folder has them."""
    return {f"{name}/LC_COLLATE/LCL_DATA": "" for name in names}


def parse(text):
    steps = []
    for line in text.splitlines():
        if line.startswith("> "):
            steps.append((line[2:], []))
        elif steps:
            steps[-1][1].append(line)
    return steps


def probe(machine, *steps, before="", after="", debug_level=2):
    """Runs the steps in one process inside the machine; `before` and `after` are shell lines."""
    put_probe(machine)
    # The probe starts with no environment of ours: no LANG, LC_ or TZ of the caller.
    script = (f"{before}\n"
              f"env -i LS_DBG_LVL={debug_level} LS_TIMESTAMP=0 {INSIDE} {shlex.join(steps)}\n"
              f"echo '{LOG_MARK}'; cat /tmp/install_log 2>/dev/null\n"
              f"echo '{AFTER_MARK}'\n{after}\ntrue\n")
    result = machine.run(["sh", "-c", script])
    assert result.status == 0, result.stderr
    out, _, rest = result.stdout.partition(LOG_MARK + "\n")
    log, _, after_text = rest.partition(AFTER_MARK + "\n")
    return Run(parse(out), log, after_text)
