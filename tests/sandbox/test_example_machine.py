"""The example machine that ./run uses: a blank disk and one that holds other systems, made from
its description by the maker, and read back by tools we did not write."""

import pathlib
import subprocess

import velmora_sandbox

TOP = pathlib.Path(__file__).resolve().parents[2]
SECTOR = 512


def test_maker_builds_the_example_as_described(tmp_path):
    folder = tmp_path / "example"
    subprocess.run([TOP / "sandbox/make-machine", TOP / "sandbox/machines/example", folder],
                   check=True)
    blank, others = folder / "disks/c0t0d0.img", folder / "disks/c0t1d0.img"
    # The blank disk is above the installer's recommended size, so that the main road has no
    # question on it.
    assert (blank.stat().st_size, others.stat().st_size) == (32 << 30, 20 << 30)
    assert blank.stat().st_blocks == 0, "a blank disk is all holes"

    dump = subprocess.run(["sfdisk", "--dump", others], capture_output=True, text=True,
                          check=True).stdout
    types = [line.split("type=")[1] for line in dump.splitlines() if "type=" in line]
    assert types == ["7", "83", "5", "83", "82"]
    second = next(line for line in dump.splitlines() if line.startswith(f"{others}2 "))
    start = int(second.split("start=")[1].split(",")[0])
    found = subprocess.run(["blkid", "-p", "-o", "export", "-O", str(start * SECTOR), others],
                           capture_output=True, text=True, check=True).stdout
    assert "TYPE=ext2" in found.splitlines() and "LABEL=debian" in found.splitlines()

    machine = velmora_sandbox.Machine(folder)
    result = machine.run(["sh", "-c", "blockdev --getsize64 /dev/rdsk/c0t0d0p0 /dev/rdsk/c0t1d0p0"])
    assert result.status == 0, result.stderr
    assert result.stdout.split() == [str(32 << 30), str(20 << 30)]


def test_maker_refuses_an_existing_folder(tmp_path):
    done = subprocess.run([TOP / "sandbox/make-machine", TOP / "sandbox/machines/example", tmp_path],
                          capture_output=True, text=True)
    assert done.returncode != 0 and "exists already" in done.stderr
    assert list(tmp_path.iterdir()) == []
