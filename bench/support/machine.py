"""Machines to measure on: a folder with disk images and files laid over the live system, and
one run of a command inside it through the build's sandbox launcher."""

import pathlib
import shutil
import subprocess
import tempfile

BENCH_FOLDER = "usr/lib/velmora/bench"  # inside, where the benchmark's programs are placed
INSIDE = pathlib.Path(__file__).resolve().parents[1] / "inside"


class Machine:
    def __init__(self, build, name):
        self.build = build
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix=f"bench-{name}.", dir=build.folder))
        (self.folder / "disks").mkdir()
        (self.folder / "root" / BENCH_FOLDER).mkdir(parents=True)

    def disk(self, name, size, sfdisk_script=None):
        image = self.folder / "disks" / f"{name}.img"
        with open(image, "wb") as blank:
            blank.truncate(size)
        if sfdisk_script:
            subprocess.run(["sfdisk", "--quiet", "--no-reread", "--no-tell-kernel", str(image)],
                           input=sfdisk_script, text=True, check=True, stdout=subprocess.DEVNULL)
        return image

    def put(self, path, text, mode=0o644):
        """Lays a file over the live system, at PATH below its root."""
        target = self.folder / "root" / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        target.chmod(mode)

    def place(self, *programs):
        for program in programs:
            shutil.copy2(program, self.folder / "root" / BENCH_FOLDER)

    def run(self, script, *arguments, env=None):
        """Runs one of the scripts in bench/inside and answers its standard output's lines,
        each split into words."""
        shutil.copy2(INSIDE / script, self.folder / script)
        command = [str(self.build.launcher), "-m", str(self.folder), "--",
                   "bash", f"/machine/{script}", *map(str, arguments)]
        done = subprocess.run(command, capture_output=True, text=True, env=env)
        if done.returncode != 0:
            raise RuntimeError(f"{script} failed with status {done.returncode}:\n{done.stderr}")
        return [line.split() for line in done.stdout.splitlines()]

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.folder, ignore_errors=True)


class Build:
    """A built tree whose stage is installed: the launcher and the benchmark's programs."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder).resolve()
        self.launcher = self.folder / "sandbox" / "velmora-sandbox"

    def program(self, relative):
        path = self.folder / relative
        if not path.is_file():
            raise RuntimeError(f"{path} is missing; build first")
        return path

    def machine(self, name):
        if not self.launcher.is_file():
            raise RuntimeError(f"{self.launcher} is missing; build first")
        return Machine(self, name)
