"""run_on_display.py COMMAND [ARG...]: runs the command on a private X server of its own and
answers its exit status; for unit tests of widgets, which need a display but no sandbox."""

import os
import subprocess
import sys

from xserver import private_display


def main():
    with private_display() as display:
        done = subprocess.run(sys.argv[1:], env=dict(os.environ, DISPLAY=display), check=False)
    return done.returncode if done.returncode >= 0 else 128 - done.returncode


if __name__ == "__main__":
    sys.exit(main())
