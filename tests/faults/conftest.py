"""The reference that the cases here share: the commands of one installation that nothing
disturbs, recorded once for each process that runs cases."""

import pathlib
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))

import host_commands  # noqa: E402
from faulted_install import install, machine_in, prepared  # noqa: E402
from velmora_sandbox import machine  # noqa: E402,F401  the fixture


@pytest.fixture(scope="session")
def reference(tmp_path_factory):
    m = prepared(machine_in(tmp_path_factory.mktemp("reference")))
    outcome = install(m)
    assert outcome.succeeded, outcome.log[-3000:]
    return host_commands.recorded(m)
