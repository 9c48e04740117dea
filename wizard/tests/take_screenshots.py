"""Takes a screenshot of every screen of the wizard's interface files, each shown as the wizard
shows it, on a private X server of the smallest display the wizard must fit.

    /usr/bin/python3 take_screenshots.py VIEWER SHARE OUTPUT_FOLDER [SCREEN...]
"""

import os
import pathlib
import subprocess
import sys

from screens import SCREENS, viewer_arguments
from xserver import private_display, wizard_environment


def shoot(display, viewer, share, screen, output):
    environment = wizard_environment(display)
    shown = subprocess.Popen([viewer, "--wait", *viewer_arguments(screen, share)], env=environment,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        if shown.stdout.readline().strip() != "ready":
            raise RuntimeError(f"{screen.name} was not shown")
        subprocess.run(["import", "-window", "root", "-display", display, str(output)],
                       env=environment, check=True)
    finally:
        shown.stdin.close()
        shown.wait(timeout=30)


def main():
    viewer, share, folder, *wanted = sys.argv[1:]
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    with private_display() as display:
        for screen in SCREENS:
            if not wanted or screen.name in wanted:
                shoot(display, viewer, share, screen, folder / f"{screen.name}.png")
                print(folder / f"{screen.name}.png")


if __name__ == "__main__":
    main()
