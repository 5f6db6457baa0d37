#!/usr/bin/env python3
"""Prints the reach table for docs/status.md: how far each library is reached.

Each library page of tools/layers.txt has one line

  Reached: <how>, from `<caller>` in `<file>`.

where <how> is "the default run" (the client reaches it without a switch),
"behind "userenderer mw7"" (only the version-7 renderer reaches it) or
"tests only" (only tests and benchmarks use it), and the caller is a name
written in that file (a class, a function, a call) that uses the library.
tools/check_docs.py checks every such line: the file must be there and hold
the caller, and docs/status.md must hold this table as it is printed here.

  tools/list_reach.py             the table of this checkout
  tools/list_reach.py --root DIR  the table of another tree
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import list_libraries  # noqa: E402

HOW = ("the default run", 'behind "userenderer mw7"', "tests only")
REACHED_RE = re.compile(r'^Reached: (.+?), from `([^`]+)` in `([^`]+)`\.?\s*$')


def reached_lines(root, folder):
    path = os.path.join(root, folder, "README.md")
    if not os.path.isfile(path):
        return []
    with open(path, errors="replace") as f:
        return [(n, line) for n, line in enumerate(f.read().splitlines(), 1) if line.startswith("Reached:")]


def read(root, folder):
    """(how, caller, file) of the library's page, or None."""
    lines = reached_lines(root, folder)
    if not lines:
        return None
    match = REACHED_RE.match(lines[0][1])
    if not match or match.group(1) not in HOW:
        return None
    return match.group(1), match.group(2), match.group(3)


def check(root, folder):
    """What is wrong with the library's "Reached:" line."""
    page = os.path.join(folder, "README.md")
    if not os.path.isfile(os.path.join(root, page)):
        return []  # the docs check names the missing page
    lines = reached_lines(root, folder)
    if not lines:
        return [f"{page}: no \"Reached:\" line (Reached: <{' | '.join(HOW)}>, from `caller` in `file`.)"]
    number, line = lines[0]
    match = REACHED_RE.match(line)
    if not match or match.group(1) not in HOW:
        return [f"{page}:{number}: the \"Reached:\" line reads \"Reached: <{' | '.join(HOW)}>, "
                f"from `caller` in `file`.\""]
    caller, file = match.group(2), match.group(3)
    path = os.path.join(root, file)
    if not os.path.isfile(path):
        return [f"{page}:{number}: Reached: {file} does not exist"]
    with open(path, errors="replace") as f:
        text = f.read()
    if caller not in text and caller.rsplit("::", 1)[-1] not in text:
        return [f"{page}:{number}: Reached: {file} does not hold the caller `{caller}`"]
    return []


def markdown(table, reached, page_folder="docs"):
    lines = ["| library | reached | from | what it is for |", "|---|---|---|---|"]
    for _, folder, _, what in table:
        link = os.path.relpath(os.path.join(folder, "README.md"), page_folder)
        how, caller, file = reached.get(folder, ("?", "", ""))
        source = os.path.relpath(file, page_folder) if file else ""
        where = f"`{caller}` in [`{file}`]({source})" if file else ""
        lines.append(f"| [`{folder}`]({link}) | {how} | {where} | {what.replace('|', chr(92) + '|')} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    errors, table = list_libraries.rows(args.root)
    reached = {}
    for _, folder, _, _ in table:
        errors += check(args.root, folder)
        entry = read(args.root, folder)
        if entry:
            reached[folder] = entry
    for error in errors:
        print(f"list_reach: {error}", file=sys.stderr)
    sys.stdout.write(markdown(table, reached))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
