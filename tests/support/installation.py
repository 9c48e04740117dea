"""The installation that whole-system tests and the bench drive through libmaestral's C interface:
the client and its helpers, laid into a machine, and the user's choices it installs with."""

import json
import pathlib
import shlex

TESTS = pathlib.Path(__file__).resolve().parents[1]
CLIENT_FILES = {
    "install_client.py": TESTS / "orchestrator_install" / "install_client.py",
    "foundry_calls.py": TESTS / "instantiation" / "foundry_calls.py",
    "maestral_records.py": TESTS / "support" / "maestral_records.py",
}
CHOICES = {"locale": "fr_FR.UTF-8", "root_password": "root 'pw'", "user_password": "ann-pw",
           "login": "ann", "user_name": "Ann Example", "host_name": "velhost"}
# The copy's source: the live system's /etc and an empty /root, so that the copy stays small.
PAYLOAD = "mkdir -p /payload/root && cp -a /etc /payload/"


def lay_client(m, folder):
    """Puts the client's files into FOLDER, below the root of the machine M."""
    for name, source in CLIENT_FILES.items():
        m.put(f"{folder}/{name}", source.read_text())


def client_command(folder, **changes):
    """The shell command that runs the client laid into FOLDER with the choices, changed."""
    choices = {**CHOICES, **changes}
    return f"/usr/bin/python3 /{folder}/install_client.py {shlex.quote(json.dumps(choices))}"
