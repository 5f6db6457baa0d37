#!/usr/bin/env python3
"""Prints the table of libraries for docs/layout.md.

One row a library folder, lowest layer first (tools/layers.txt lists the
build units; the CMake files say which folders each is built from): its
layer, its folder (linked to the folder's README.md), its CMake target (and
the unit it is built into, where folders share one) and what it is for, taken
from the head comment of its CMakeLists.txt (the first sentence, up to its
first colon when the sentence is long). tools/check_docs.py checks that
docs/layout.md holds this table as the script prints it.

  tools/list_libraries.py             the table of this checkout
  tools/list_libraries.py --root DIR  the table of another tree
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LONG_SENTENCE = 160


def head_comment(text):
    """The comment lines above the first command, as one line of prose."""
    words = []
    for line in text.splitlines():
        line = line.strip()
        if not line.startswith("#"):
            break
        line = line.lstrip("#").strip()
        if not line:
            break  # a blank comment line ends the first paragraph
        words.append(line)
    return " ".join(words)


def purpose(comment):
    """The first sentence of the head comment, shortened at its first colon
    or semicolon when it is long."""
    match = re.search(r"\.(\s|$)", comment)
    sentence = comment[:match.start()] if match else comment
    for mark in (":", ";"):
        if len(sentence) > LONG_SENTENCE and mark in sentence:
            sentence = sentence.split(mark, 1)[0]
    sentence = sentence.strip()
    return sentence[:1].upper() + sentence[1:] if sentence else ""


def target_of(library):
    """The folder's own target: its tvk_library NAME, else the first it
    declares, with the unit it is built into where folders share one."""
    target = library.name or next(iter(library.targets + library.test_programs), "")
    return target, library.unit


def rows(root):
    layers, errors = check_layers.layer_folders(root)
    libraries = check_layers.read_libraries(root)
    table = []
    for name, folders in layers:
        for folder in folders:
            with open(os.path.join(root, folder, "CMakeLists.txt")) as f:
                text = f.read()
            what = purpose(head_comment(text))
            if not what:
                errors.append(f"{folder}/CMakeLists.txt: no head comment saying what the library is for")
            table.append((name, folder, target_of(libraries[folder]), what))
    return errors, table


def markdown(table, page_folder="docs"):
    """The table as Markdown, its links relative to `page_folder`."""
    lines = ["| layer | library | target | what it is for |", "|---|---|---|---|"]
    for layer, folder, target, what in table:
        link = os.path.relpath(os.path.join(folder, "README.md"), page_folder)
        what = what.replace("|", "\\|")
        target, unit = target
        target = (f"`{target}`" if target else "") + (f" (unit `{unit}`)" if unit else "")
        lines.append(f"| {layer} | [`{folder}`]({link}) | {target} | {what} |")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    errors, table = rows(args.root)
    for error in errors:
        print(f"list_libraries: {error}", file=sys.stderr)
    sys.stdout.write(markdown(table))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
