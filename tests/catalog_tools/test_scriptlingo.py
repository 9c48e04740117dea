"""scriptlingo: the messages it finds in shell scripts and the template it writes."""

import os
import subprocess

import pytest

TOOL = os.environ["SCRIPTLINGO"]


def extract(folder, *scripts, options=()):
    names = []
    for number, text in enumerate(scripts):
        path = folder / f"script{number}.sh"
        path.write_text(text)
        names.append(path.name)
    done = subprocess.run([TOOL, *options, *names], cwd=folder, capture_output=True, text=True)
    return done


def template(folder, domain="messages"):
    return (folder / f"{domain}.po").read_text()


def test_repeated_message_is_commented_out_across_files(tmp_path):
    first = 'echo "$(gettext "File not found")"\ngettext "File not found"\n'
    done = extract(tmp_path, first, 'gettext "File not found"\n')
    assert done.returncode == 0, done.stderr
    entry = 'msgid  "File not found"\nmsgstr\n'
    assert template(tmp_path) == 'domain "messages"\n' + entry + 2 * ("# msgid  \"File not found\"\n# msgstr\n")


def test_tagged_template_is_accepted_by_msgfmt(tmp_path):
    script = ("gettext 'Say \"hi\"'\n"
              "gettext \"a \\\"b\\\" c\"\n"
              "gettext \"one \\\n"
              "  two\"\n"
              "gettext 'Say \"hi\"'\n")
    done = extract(tmp_path, script, options=("-m", "XX", "-d", "shell"))
    assert done.returncode == 0, done.stderr
    assert template(tmp_path, "shell") == (
        'domain "shell"\n'
        'msgid  "Say \\"hi\\""\nmsgstr "XXSay \\"hi\\""\n'
        'msgid  "a \\"b\\" c"\nmsgstr "XXa \\"b\\" c"\n'
        'msgid  "one   two"\nmsgstr "XXone   two"\n'
        '# msgid  "Say \\"hi\\""\n# msgstr "XXSay \\"hi\\""\n')
    subprocess.run(["msgfmt", "-o", "shell.mo", "shell.po"], cwd=tmp_path, check=True)
    assert (tmp_path / "shell.mo").stat().st_size > 0


# One script line each: what it yields, and what it says on standard error.
LINES = [
    ("gettext '\"starts with a quote\"'\n", '\\"starts with a quote\\"', ""),
    ("gettext() is empty \"not this\"\n", None, ""),
    ("gettext $message\n", None, "Cannot find quote after gettext():\ngettext $message\n\n"),
    ("gettext \"first\"; gettext \"second\"\n", "first", ""),
    ("# gettext \"comment\"\n", None, ""),
    ("gettext \"open\n", None, "Missing matching quote:\ngettext \"open\n\n"),
    ("gettext \\\n  \"next line\"\n", "next line", ""),
    ("gettext \"", None, "String ended unexpectedly: gettext \"\n"),
    ("mygettextual 'inside a word'\n", "inside a word", ""),
]


@pytest.mark.parametrize("line,message,diagnostic", LINES)
def test_one_line(tmp_path, line, message, diagnostic):
    done = extract(tmp_path, line)
    assert done.returncode == 0
    assert done.stderr == diagnostic
    expected = f'msgid  "{message}"\nmsgstr\n' if message is not None else ""
    assert template(tmp_path) == 'domain "messages"\n' + expected


def test_bytes_above_127_hash_into_the_table(tmp_path):
    script = "".join(f'gettext "Grüße {n} ÄÖÜ"\n' for n in range(40)) + 'gettext "Grüße 3 ÄÖÜ"\n'
    done = extract(tmp_path, script)
    assert done.returncode == 0, done.stderr
    text = template(tmp_path)
    assert text.count("\nmsgid") == 40 and text.count("# msgid") == 1


FAILURES = [
    # arguments, script, status, standard error
    (["-x", "script0.sh"], "", 1, "Unknown option\n"),
    ([], "", 1, f"Usage: {TOOL} [-m string] [ -d domainname ] fname [fname]\n"),
    (["missing.sh"], "", 1, "Can't access missing.sh\n"),
    (["script0.sh"], "gettext \"" + "x" * 5000 + "\"\n", 1,
     "Error: string exceeds limit of 4096 characters:\n"),
    (["-d", "d" * 300, "script0.sh"], "", 1, "Error: domain name exceeds limit"),
]


@pytest.mark.parametrize("arguments,script,status,message", FAILURES)
def test_failures_end_with_status_one(tmp_path, arguments, script, status, message):
    (tmp_path / "script0.sh").write_text(script)
    done = subprocess.run([TOOL, *arguments], cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == status
    assert done.stderr.startswith(message)


def test_joined_message_too_long_is_refused(tmp_path):
    script = 'gettext "' + 3 * ("y" * 2000 + "\\\n") + '"\n'
    done = extract(tmp_path, script)
    assert done.returncode == 1
    assert done.stderr.startswith("Error: string exceeds limit of 4096 characters:\n")
