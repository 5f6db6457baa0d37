#!/usr/bin/env python3
"""Checks the documentation: what a reader follows must lead somewhere.

Fails, naming the page and line, when
- a relative link or picture in a Markdown page (README.md, docs/, the
  library pages, bench/, fuzz/, tools/) names a file or folder that is not
  there, or a "#part" that is no heading of the page it names;
- a library of tools/layers.txt, or a folder of projects/quellclient, has no
  README.md;
- README.md is longer than 150 lines;
- a library's page gives a layer or DEPS other than its CMake files' (the
  line that starts "Layer **", which --update writes);
- a block that a script writes is not what the script writes now: the layer
  diagram in docs/architecture.md (tools/check_layers.py --mermaid) and the
  library table in docs/layout.md (tools/list_libraries.py).
Links inside code are not links. tools/test.sh runs it before the build.

  tools/check_docs.py               check this checkout
  tools/check_docs.py --root DIR    check another tree
  tools/check_docs.py --update      write the scripts' blocks, then check
  tools/check_docs.py --self-test   check that the check catches faults
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402
import list_libraries  # noqa: E402

README_LIMIT = 150
CLIENT = os.path.join("projects", "quellclient")
SKIPPED_FOLDERS = {".git", "corpus", "golden"}
LINK_RE = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE_RE = re.compile(r"^\s*(```|~~~)")
SCHEME_RE = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
HEADING_RE = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")


def block_markers(script):
    return f"<!-- begin: written by {script}; tools/check_docs.py --update renews it -->", "<!-- end -->"


def generated_blocks(root):
    """(page, script, the block's text as the script writes it now)."""
    errors, diagram = check_layers.mermaid(root)
    table_errors, table = list_libraries.rows(root)
    return errors + table_errors, [
        (os.path.join("docs", "architecture.md"), "tools/check_layers.py --mermaid",
         "```mermaid\n" + diagram + "```\n"),
        (os.path.join("docs", "layout.md"), "tools/list_libraries.py", list_libraries.markdown(table)),
    ]


def markdown_pages(root):
    pages = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_FOLDERS and not (rel == "." and d.startswith("build")))
        pages += [os.path.normpath(os.path.join(rel, name)) for name in sorted(filenames) if name.endswith(".md")]
    return pages


def prose_lines(text):
    """(line number, line) outside fenced code, with inline code blanked."""
    fence = None
    for number, line in enumerate(text.splitlines(), 1):
        match = FENCE_RE.match(line)
        if fence:
            if match and match.group(1) == fence:
                fence = None
            continue
        if match:
            fence = match.group(1)
            continue
        yield number, re.sub(r"(`+)(.+?)\1", "", line)


def slug(heading):
    """The anchor a heading gets on the forge: lower case, code marks and
    punctuation dropped, spaces to hyphens."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading).lower()
    text = re.sub(r"[^\w\- ]", "", text.replace("`", ""))
    return text.replace(" ", "-")


def anchors(path):
    seen, result = {}, set()
    with open(path, errors="replace") as f:
        text = f.read()
    fence = None
    for line in text.splitlines():
        match = FENCE_RE.match(line)
        if fence or match:
            if match:
                fence = None if fence == match.group(1) else (fence or match.group(1))
            continue
        heading = HEADING_RE.match(line)
        if heading:
            base = slug(heading.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            result.add(base if count == 0 else f"{base}-{count}")
    return result


def check_links(root, page):
    errors = []
    with open(os.path.join(root, page), errors="replace") as f:
        text = f.read()
    for number, line in prose_lines(text):
        for match in LINK_RE.finditer(line):
            target = match.group(1)
            if SCHEME_RE.match(target):
                continue
            path, _, anchor = target.partition("#")
            if path.startswith("/"):
                resolved = os.path.normpath(path.lstrip("/"))
            elif path:
                resolved = os.path.normpath(os.path.join(os.path.dirname(page), path))
            else:
                resolved = page
            where = f"{page}:{number}: link {target}"
            if resolved == ".." or resolved.startswith(".." + os.sep):
                errors.append(f"{where} leaves the checkout")
            elif not os.path.exists(os.path.join(root, resolved)):
                errors.append(f"{where}: {resolved} does not exist")
            elif anchor and resolved.endswith(".md") and anchor not in anchors(os.path.join(root, resolved)):
                errors.append(f"{where}: {resolved} has no heading '#{anchor}'")
    return errors


def check_pages(root):
    errors = []
    layers, layer_errors = check_layers.read_layers(root)
    errors += layer_errors
    folders = [folder for _, layer_folders in layers for folder in layer_folders]
    client = os.path.join(root, CLIENT)
    if os.path.isdir(client):
        folders += [os.path.join(CLIENT, d) for d in sorted(os.listdir(client))
                    if os.path.isdir(os.path.join(client, d))]
    for folder in dict.fromkeys(os.path.normpath(f) for f in folders):
        if not os.path.isfile(os.path.join(root, folder, "README.md")):
            errors.append(f"{folder}: has no README.md (what it is for, its main types, its layer, "
                          f"its tests; about 40 lines)")
    return errors


def check_readme(root):
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return ["README.md: missing"]
    with open(path) as f:
        count = len(f.read().splitlines())
    if count > README_LIMIT:
        return [f"README.md: {count} lines, more than {README_LIMIT}; reference goes to docs/ "
                f"or beside what it describes"]
    return []


def split_block(text, script):
    begin, end = block_markers(script)
    start = text.find(begin)
    stop = text.find(end, start + len(begin)) if start >= 0 else -1
    if start < 0 or stop < 0:
        return None
    return text[:start + len(begin)] + "\n", text[start + len(begin):stop].strip("\n") + "\n", text[stop:]


def check_generated(root, update):
    errors, blocks = generated_blocks(root)
    for page, script, expected in blocks:
        path = os.path.join(root, page)
        if not os.path.isfile(path):
            errors.append(f"{page}: missing; it holds the block that {script} writes")
            continue
        with open(path) as f:
            text = f.read()
        parts = split_block(text, script)
        if parts is None:
            begin, end = block_markers(script)
            errors.append(f"{page}: no block between '{begin}' and '{end}' for {script}")
        elif parts[1] != expected:
            if update:
                with open(path, "w") as f:
                    f.write(parts[0] + expected + parts[2])
                print(f"docs check: wrote {script}'s block into {page}")
            else:
                errors.append(f"{page}: the block of {script} differs from what it writes now; "
                              f"run tools/check_docs.py --update")
    return errors


def layer_lines(root):
    """{library folder: the line its page gives its layer and DEPS by}, read
    from tools/layers.txt and the library's CMake files, so that the page
    cannot name a dependency the library does not have."""
    layers, _ = check_layers.read_layers(root)
    folders = check_layers.find_library_folders(root)
    libraries = {}
    for folder in folders:
        library = check_layers.Library(folder)
        check_layers.read_cmake(root, library, folders)
        libraries[folder] = library
    folder_of = {}
    for folder, library in libraries.items():
        for target in library.targets + ([library.unit] if library.unit else []):
            folder_of.setdefault(target, folder)
    lines = {}
    for name, layer_folders in layers:
        for folder in layer_folders:
            folder = os.path.normpath(folder)
            library = libraries.get(folder)
            if library is None:
                continue
            link = os.path.relpath("docs/layout.md", folder)
            deps = []
            for target, _ in library.deps:
                if target in library.targets or any(target == d for d in deps):
                    continue
                deps.append(target)
            # Each dependency is linked from the checkout's top, as the
            # layers link is, so that every link names the whole folder.
            top = os.path.relpath(".", folder)
            named = []
            for target in deps:
                home = folder_of.get(target)
                if home is not None and home != folder:
                    named.append(f"[`{target}`]({top}/{home}/README.md)")
                else:
                    named.append(f"`{target}`")
            line = (f"Layer **{name}** ([the layers]({link}#the-layers)): it may use every lower layer, "
                    f"and of its own layer only the libraries its `DEPS` name.")
            line += f" Its `DEPS`: {', '.join(named)}." if named else " It has no `DEPS`."
            lines[folder] = line
    return lines


def check_layer_lines(root, update):
    errors = []
    for folder, expected in layer_lines(root).items():
        page = os.path.join(folder, "README.md")
        path = os.path.join(root, page)
        if not os.path.isfile(path):
            continue  # check_pages names it
        with open(path) as f:
            text = f.read().split("\n")
        found = [i for i, line in enumerate(text) if line.startswith("Layer **")]
        if not found:
            errors.append(f"{page}: no layer line (\"Layer **...**\"); run tools/check_docs.py --update")
            if update:
                errors.pop()
                text[1:1] = ["", expected]
        elif text[found[0]] != expected:
            if update:
                text[found[0]] = expected
            else:
                errors.append(f"{page}: the layer line differs from the library's layer and DEPS; "
                              f"run tools/check_docs.py --update")
                continue
        else:
            continue
        with open(path, "w") as f:
            f.write("\n".join(text))
        print(f"docs check: wrote the layer line of {page}")
    return errors


def run(root, update=False):
    errors = check_generated(root, update) + check_layer_lines(root, update) + check_readme(root) + check_pages(root)
    pages = markdown_pages(root)
    for page in pages:
        errors += check_links(root, page)
    if errors:
        for error in errors:
            print(f"docs check: {error}", file=sys.stderr)
        print(f"docs check: FAILED ({len(errors)} problems)", file=sys.stderr)
        return 1
    print(f"docs check: ok ({len(pages)} pages)")
    return 0


# ---- self-test: the check on copies of this tree with one fault each ----

# The case trees are hard links of one pristine copy, so an edit never writes
# through a file: it writes a new one in its place, which leaves the pristine
# copy and the other cases as they were.
def edit(path, change):
    with open(path) as f:
        text = f.read()
    os.remove(path)
    with open(path, "w") as f:
        f.write(change(text))


SELF_TEST_CASES = [
    # (name, fault(tree), words the failure must name; None: the check passes)
    ("a library page links a header that is not there",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"), lambda s: s + "\nSee [it](no_such_header.h).\n"),
     ["libs/logger/README.md:", "no_such_header.h", "does not exist"]),
    ("the README links a part of a page that has no such heading",
     lambda t: edit(os.path.join(t, "README.md"), lambda s: s.replace("](docs/status.md)", "](docs/status.md#nowhere)", 1)),
     ["README.md:", "docs/status.md has no heading '#nowhere'"]),
    ("a link leaves the checkout",
     lambda t: edit(os.path.join(t, "docs/layout.md"), lambda s: s + "\n[up](../../etc/passwd)\n"),
     ["docs/layout.md:", "leaves the checkout"]),
    ("a library has no page",
     lambda t: os.remove(os.path.join(t, "libs/math/bigint/README.md")),
     ["libs/math/bigint: has no README.md"]),
    ("a folder of the client has no page",
     lambda t: os.remove(os.path.join(t, CLIENT, "scene/README.md")),
     ["projects/quellclient/scene: has no README.md"]),
    ("the README grows past its limit",
     lambda t: edit(os.path.join(t, "README.md"), lambda s: s + "more\n" * (README_LIMIT + 1)),
     ["README.md:", f"more than {README_LIMIT}"]),
    ("a layer renamed, the diagram and the table not renewed",
     lambda t: edit(os.path.join(t, "tools/layers.txt"), lambda s: s.replace("\nprograms:", "\nprogram:")),
     ["docs/architecture.md", "tools/check_layers.py --mermaid", "docs/layout.md", "tools/list_libraries.py",
      "--update"]),
    ("a library's DEPS changed, its page not renewed",
     lambda t: edit(os.path.join(t, "libs/quellmark/vd2lib/movement/CMakeLists.txt"),
                    lambda s: s.replace("DEPS tvk_vd2lib_shared tvk_tvl tvk_core",
                                        "DEPS tvk_vd2lib_shared tvk_tvl tvk_core tvk_logger")),
     ["libs/quellmark/vd2lib/movement/README.md", "layer line", "--update"]),
    ("a broken link inside code is not a link",
     lambda t: edit(os.path.join(t, "docs/layout.md"), lambda s: s + "\n`[x](nowhere.md)`\n\n```\n[y](nowhere.md)\n```\n"),
     None),
]


def self_test(root):
    failures = 0
    # Build folders are skipped at the top only: below it "build" starts
    # ordinary names (docs/building.md, scene/build_area.h).
    ignore = shutil.ignore_patterns(".git")
    with tempfile.TemporaryDirectory() as scratch:
        pristine = os.path.join(scratch, "pristine")
        os.makedirs(pristine)
        for name in sorted(os.listdir(root)):
            source = os.path.join(root, name)
            if name.startswith("build") or name == ".git":
                continue
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(pristine, name), ignore=ignore, symlinks=True)
            else:
                shutil.copy(source, os.path.join(pristine, name))
        cases = SELF_TEST_CASES + [("the tree as it is passes", lambda t: None, None)]
        for index, (name, fault, expected) in enumerate(cases):
            tree = os.path.join(scratch, f"case{index}")
            check_layers.linked_copy(pristine, tree)
            fault(tree)
            result = subprocess.run([sys.executable, os.path.abspath(__file__), "--root", tree],
                                    capture_output=True, text=True)
            output = result.stdout + result.stderr
            if expected is None:
                ok = result.returncode == 0
            else:
                ok = result.returncode != 0 and all(word in output for word in expected)
            print(f"{'ok  ' if ok else 'FAIL'} {name}")
            if not ok:
                failures += 1
                print(f"  exit {result.returncode}, expected words {expected}\n" + output, file=sys.stderr)
            shutil.rmtree(tree)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    args = parser.parse_args()
    return self_test(args.root) if args.self_test else run(args.root, args.update)


if __name__ == "__main__":
    sys.exit(main())
