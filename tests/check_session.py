#!/usr/bin/env python3
"""The walk-through of docs/scripting.md ("A session: one method of each library") runs as written
in the folder the reader is told to run it from: each `$ zrkhost ...` command of its blocks prints
the lines below it, and exits with 0, or with the code that the paragraph before the block names
("exit code 1").

check_session.py SCRIPTING_MD FOLDER BUILD_DIR WINE_RUN

Each command runs with bash in FOLDER, zrkhost being zrkhost.exe of FOLDER under the Wine of
BUILD_DIR (through WINE_RUN, scripts/wine-run), as a reader under Wine puts `wine` before it.
"""
import os
import re
import subprocess
import sys

SECTION = "## A session: one method of each library"


def blocks(markdown):
    """(exit code, [(command, expected output)]) for each indented block of the section."""
    lines = markdown.split("\n")
    start = lines.index(SECTION)
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith("## ")), len(lines))
    found, paragraph, block = [], "", []
    for line in lines[start + 1:end] + [""]:
        if line.startswith("    "):
            block.append(line[4:])
            continue
        if block:
            m = re.search(r"exit code (\d+)", paragraph)
            found.append((int(m.group(1)) if m else 0, commands(block)))
            block, paragraph = [], ""
        paragraph = (paragraph + " " + line) if line.strip() else paragraph
    return found


def commands(block):
    """The commands of a block: one starts at "$ " and goes on while a quote is open."""
    result = []
    i = 0
    while i < len(block):
        if not block[i].startswith("$ "):
            raise ValueError(f"a line where a command should start: {block[i]!r}")
        command = block[i][2:]
        i += 1
        while command.count("'") % 2 == 1 and i < len(block):
            command += "\n" + block[i]
            i += 1
        output = []
        while i < len(block) and not block[i].startswith("$ "):
            output.append(block[i])
            i += 1
        result.append((command, "\n".join(output)))
    return result


def main(argv):
    if len(argv) != 5:
        sys.exit("usage: check_session.py SCRIPTING_MD FOLDER BUILD_DIR WINE_RUN")
    markdown, folder, build, wine_run = (os.path.abspath(a) for a in argv[1:])
    with open(markdown, encoding="utf-8") as f:
        found = blocks(f.read())
    if not any(cmds for _, cmds in found):
        sys.exit(f"FAIL no commands under {SECTION!r} in {markdown}")
    failures = 0
    count = 0
    for code, cmds in found:
        for command, expected in cmds:
            count += 1
            shell = f'wine_run="$0" build="$1"\nzrkhost() {{ "$wine_run" "$build" ./zrkhost.exe "$@"; }}\n{command}'
            run = subprocess.run(["bash", "-c", shell, wine_run, build], cwd=folder, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
            shown = run.stdout.decode(errors="replace").replace("\r", "").rstrip("\n")
            if shown != expected or run.returncode != code:
                failures += 1
                print(f"FAIL in {folder}: $ {command}\n  printed (exit {run.returncode}):\n{shown}\n"
                      f"  the walk-through says (exit {code}):\n{expected}")
    if failures:
        return 1
    print(f"ok the walk-through's {count} commands in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
