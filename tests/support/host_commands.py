"""The installer's host commands, recorded and made to fail, with no switch in the product.

Every command the installer runs goes through `/bin/sh -c TEXT`, and inside a sandbox /bin/sh is
the machine's root/usr/bin/sh. `lay_wrapper(m)` puts a small dash script there. A shell started
with HOST_COMMANDS set to a folder under /machine (`armed(name)` gives the assignment to put before
the installer's command) appends its -c text to that folder's record, under the next number, and
then runs it, or carries out what the folder's plan says for that number instead:

    m = machine(disks={"c0t0d0": "40G"})
    host_commands.lay_wrapper(m)
    host_commands.plan(m, {12: FAIL, 30: "KILL"})       # {} only records
    m.run(["/bin/sh", "-c", f"{host_commands.armed()}python3 client.py"])
    for command in host_commands.recorded(m):
        print(command.number, command.fate, command.text)

Only the outermost shell is recorded: it marks the environment, so that the shells its command
starts in turn run unrecorded and unplanned. The shell that runs the armed command line is not
armed itself. A number's fate is "ran", FAIL (exit status 1, with a line on standard error, the
command not run), a signal name such as "KILL" or "SEGV" (the shell kills itself with it), or
STOP (the shell kills the process that started it with SIGKILL, as if the installer were ended at
that moment, and the command never runs).

`plan` makes the folder (DIR/commands unless named) and empties it, so it comes before each run
that is recorded. Commands are numbered in the order they start, under a lock, so that threads
that run commands at the same time still get distinct numbers. The record keeps each text as the
installer gave it, the finish script's password hashes included; it stays in the machine folder.
Unarmed, the wrapper is plain dash.
"""

import dataclasses

VARIABLE = "HOST_COMMANDS"
FAIL = "fail"
STOP = "stop"
RAN = "ran"
DEFAULT_FOLDER = "commands"

WRAPPER = r"""#!/usr/bin/dash
# The machine's /bin/sh: records an armed outermost -c command and follows the plan for it.
if [ -n "${HOST_COMMANDS-}" ] && [ -z "${HOST_COMMANDS_NESTED-}" ] && [ "${1-}" = "-c" ]; then
    export HOST_COMMANDS_NESTED=1
    folder=$HOST_COMMANDS
    exec 9>>"$folder/lock"
    /usr/bin/flock 9
    number=0
    [ -s "$folder/count" ] && read -r number <"$folder/count"
    number=$((number + 1))
    echo "$number" >"$folder/count"
    fate=ran
    if [ -f "$folder/plan" ]; then
        while read -r planned action; do
            [ "$planned" = "$number" ] && fate=$action
        done <"$folder/plan"
    fi
    printf '%s %s %s\n%s\n' "$number" "$fate" "${#2}" "$2" >>"$folder/record"
    exec 9>&-
    case $fate in
    ran) ;;
    fail)
        echo "host_commands: command $number made to fail" >&2
        exit 1
        ;;
    stop)
        kill -s KILL "$PPID"
        exit 1
        ;;
    *)
        ulimit -c 0
        kill -s "$fate" $$
        exit 1
        ;;
    esac
fi
exec /usr/bin/dash "$@"
"""


@dataclasses.dataclass(frozen=True)
class Command:
    number: int
    fate: str
    text: str

    @property
    def program(self):
        """The first word of the command, the program that it runs."""
        words = self.text.split()
        return words[0] if words else ""


def lay_wrapper(m):
    """Makes the wrapper the machine's /bin/sh."""
    m.put("usr/bin/sh", WRAPPER, mode=0o755)


def armed(name=DEFAULT_FOLDER):
    """The assignment that arms the shells started by the command it precedes."""
    return f"{VARIABLE}=/machine/{name} "


def folder(m, name=DEFAULT_FOLDER):
    return m.folder / name


def plan(m, fates, name=DEFAULT_FOLDER):
    """Empties the record folder NAME and writes its plan: {number: FAIL, STOP or a signal}."""
    path = folder(m, name)
    path.mkdir(parents=True, exist_ok=True)
    for stale in ("record", "count", "lock"):
        (path / stale).unlink(missing_ok=True)
    (path / "plan").write_text("".join(f"{number} {fate}\n" for number, fate in fates.items()))


def recorded(m, name=DEFAULT_FOLDER):
    """The recorded commands, in the order of their numbers."""
    path = folder(m, name) / "record"
    data = path.read_bytes() if path.exists() else b""
    commands, at = [], 0
    while at < len(data):
        end = data.index(b"\n", at)
        number, fate, length = data[at:end].decode().split(" ")
        start = end + 1
        text = data[start:start + int(length)].decode(errors="replace")
        commands.append(Command(int(number), fate, text))
        at = start + int(length) + 1
    return sorted(commands, key=lambda command: command.number)
