"""catalogsmith: the header, array and template it writes, and how it refuses bad input."""

import os
import subprocess
import textwrap

import pytest

TOOL = os.environ["CATALOGSMITH"]

ERRORS = textwrap.dedent("""\
    CFILE errs
    PREFIX ERR
    BASE 100 GEN
    NOMEM 0 "out of memory"
    BADARG 0 "bad argument"
""")


def run(folder, text, *options):
    return subprocess.run([TOOL, *options], input=text, cwd=folder, capture_output=True, text=True)


def lookup(folder, name, array, codes):
    """Compiles a program with the generated header and array that prints each code's text."""
    calls = "".join(f'    puts({name}({code}));\n' for code in codes)
    (folder / "main.c").write_text(
        f'#include <stdio.h>\n#include "{array}.h"\nint main(void)\n{{\n{calls}    return 0;\n}}\n')
    subprocess.run(["cc", "-Wall", "-Werror", "-o", "lookup", "main.c", f"{array}.c"], cwd=folder,
                   check=True)
    return subprocess.run(["./lookup"], cwd=folder, capture_output=True, text=True,
                          check=True).stdout.splitlines()


def test_a_section_makes_header_array_and_template(tmp_path):
    assert run(tmp_path, ERRORS).returncode == 0
    header = (tmp_path / "errs.h").read_text()
    for define in ('#define\terrs_TEXTDOMAIN\t"msg_domain"\n', "#define\terrs_BASE\t100\n",
                   "#define\terrs_BASE_GEN\t100\n", "#define\tERR_NOMEM\t(errs_BASE_GEN + 0)\n",
                   "#define\tERR_BADARG\t(errs_BASE_GEN + 1)\n",
                   "#define\terrs_END_GEN\t(errs_BASE_GEN + 1)\n", "#define\terrs_LAST\t101\n",
                   "typedef\tint\tErrs;\n",
                   "#define\terrs(i)\tdgettext(errs_TEXTDOMAIN, errs[i-errs_BASE])\n"):
        assert define in header
    assert header.startswith("/* * * * * * * * * * * * * * * * * * * * *\n *\n *\tNOTE: This is NOT")
    assert f" *\t\t{TOOL}\n" in header
    assert header.endswith("\n#endif /* _errs_H */\n")
    array = (tmp_path / "errs.c").read_text()
    assert array.endswith('char\t*errs[] = {\n\n/* ERR_NOMEM */\n\t"out of memory",'
                          '\n\n/* ERR_BADARG */\n\t"bad argument"\n};\n')
    assert (tmp_path / "msg_domain.po").read_text() == (
        'domain msg_domain\nmsgid "out of memory"\nmsgstr\n#\nmsgid "bad argument"\nmsgstr\n')
    assert lookup(tmp_path, "errs", "errs", ["ERR_NOMEM", "ERR_BADARG"]) == [
        "out of memory", "bad argument"]


# Gaps inside and between sections, a continuation line, and two bases before the first message:
# every code must still find its own text through the lookup macro.
SECTIONS = textwrap.dedent("""\
    # a comment
    CFILE Disk
    PREFIX DSK
    BASE 10 EMPTY
    BASE 20 IO

    READ 1 "cannot read"
    WRITE 5 "cannot "
      "write"
    BASE 30 SIZE
    SMALL 0 "too small"
""")


@pytest.mark.parametrize("options", [(), ("-a",)], ids=["default", "joined"])
def test_lookup_finds_every_text_across_gaps(tmp_path, options):
    assert run(tmp_path, SECTIONS, *options).returncode == 0
    texts = lookup(tmp_path, "Disk", "disk", ["DSK_READ", "DSK_WRITE", "DSK_SMALL"])
    assert texts == ["cannot read", "cannot write", "too small"]
    array = (tmp_path / "disk.c").read_text()
    # 10 to 20 before READ, three between READ and WRITE, 26 to 29 before SMALL.
    assert array.count("/* UNUSED */") == 11 + 3 + 4
    po = (tmp_path / "msg_domain.po").read_text()
    assert 'msgid "cannot "\n"write"\nmsgstr\n#\n' in po


def test_second_file_numbers_from_zero_and_template_is_shared(tmp_path):
    text = ERRORS + 'CFILE more\nFIRST 0 "first"\nSECOND 0 "second"\n'
    assert run(tmp_path, text, "-d", "tools").returncode == 0
    header = (tmp_path / "more.h").read_text()
    assert "#define\tmore_BASE_GEN\t0\n" in header
    assert "#define\tERR_SECOND\t(more_BASE_GEN + 1)\n" in header
    assert '#define\tmore_TEXTDOMAIN\t"tools"\n' in header
    assert lookup(tmp_path, "more", "more", ["ERR_SECOND"]) == ["second"]
    assert (tmp_path / "tools.po").read_text().count("msgid") == 4


def test_keyword_lines_alone_make_no_array_or_template(tmp_path):
    assert run(tmp_path, "CFILE k\nPREFIX P\nBASE 7 X\n").returncode == 0
    assert sorted(p.name for p in tmp_path.iterdir()) == ["k.h"]
    assert "#define\tk_BASE_X\t7\n" in (tmp_path / "k.h").read_text()


LONG = "W" * 64
REFUSALS = [
    # input, status, text on standard error
    ("BASE 5 A\nONE 1 \"x\"\nBASE 6 B\n", 3,
     "ERROR: specified BASE value of 6 is too low.  Use a value > 6.\n"),
    ("ONE 3 \"x\"\nTWO 2 \"y\"\n", 4,
     "ERROR: code value of 2 at line:\n\tTWO 2 \"y\"\n\nis too low.  Use a value > 3.\n"),
    ("ONE 1 x\n", 5,
     "ERROR: Text field in the line `ONE 1 x\n' is either missing or is not enclosed in quotes"
     " (\").\n"),
    ("ONE 1\n", 5, "is either missing"),
    ("ONE 1 \"x\"\n  \"y\n", 5, "ERROR: Text string `\"y\n' is not enclosed in quotes (\").\n"),
    ("ONE \"x\"\n", 2, "a message needs a number"),
    ("BASE\n", 2, "BASE needs a number"),
    (f"CFILE {LONG}\n", 2, "longer than 63 characters"),
    (f"{LONG} 1 \"x\"\n", 2, "longer than 63 characters"),
    ("ONE 1 \"" + "x" * 1100 + "\"\n", 2, "longer than 1023 characters"),
]


@pytest.mark.parametrize("text,status,message", REFUSALS)
def test_bad_input_is_refused_with_its_status(tmp_path, text, status, message):
    done = run(tmp_path, text)
    assert done.returncode == status
    assert message in done.stderr


def test_unquoted_text_stops_after_its_number_define(tmp_path):
    assert run(tmp_path, "CFILE e\nBASE 1 S\nONE 0 text\n").returncode == 5
    assert (tmp_path / "e.h").read_text().endswith("#define\tMESSAGE_ONE\t(e_BASE_S + 0)\n")


def test_unknown_option_prints_usage(tmp_path):
    done = run(tmp_path, "", "-x")
    assert (done.returncode, done.stderr) == (99, f"Usage: {TOOL} [-a] [-d <text domain>]\n")


def test_unwritable_folder_is_reported(tmp_path):
    folder = tmp_path / "ro"
    folder.mkdir()
    folder.chmod(0o500)
    done = subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", TOOL],
                          input=ERRORS, cwd=folder, capture_output=True, text=True)
    assert done.returncode == 1
    assert done.stderr.startswith("ERROR: unable to open errs.h\nReason: Permission denied\n")
