#!/usr/bin/env python3
"""Checks the documentation: what a reader follows must lead somewhere.

Fails, naming the page and line, when
- a relative link or picture in a Markdown page (README.md, docs/, the
  library pages, bench/, fuzz/, tools/) names a file or folder that is not
  there, or a "#part" that is no heading of the page it names;
- a library folder of tools/layers.txt's build units, or a folder of
  projects/quellclient, has no README.md;
- README.md is longer than 150 lines;
- a library's page gives a layer or DEPS other than its CMake files' (the
  paragraph under its "## Layer" heading, which --update writes), or has
  no such heading;
- a path written in code in a page (`libs/...`, `tests/x_test.cpp`) names
  nothing, read from the page's folder, a folder above it, the checkout's
  top or an include root (libs/, projects/quellclient/);
- a library's page runs past 80 lines or holds a line over 400 characters;
- a page holds one bullet twice;
- a test that docs/architecture.md pins a step by (`prefix.Suite.Name`)
  is no TEST, TEST_F or TEST_P of the tree;
- a library's page has no "Reached:" line, or the caller that line names
  is not in the file it names (tools/list_reach.py writes those lines into
  the table of docs/status.md);
- a block that a script writes is not what the script writes now: the layer
  diagram in docs/architecture.md (tools/check_layers.py --mermaid), the
  library table in docs/layout.md (tools/list_libraries.py) and the reach
  table in docs/status.md (tools/list_reach.py).
Links inside code are not links. tools/test.sh runs it before the build.

  tools/check_docs.py               check this checkout
  tools/check_docs.py --root DIR    check another tree
  tools/check_docs.py --update      write the scripts' blocks and layer lines, wrap
                                    the library pages' long lines, then check
  tools/check_docs.py --self-test   check that the check catches faults
  tools/check_docs.py --bench-subjects build/bench/subjects.txt
                                    check only that bench/README.md's table of
                                    programs gives each subject the program the
                                    build put it in (a test of the build runs it)
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402
import list_libraries  # noqa: E402
import list_reach  # noqa: E402

README_LIMIT = 150
PAGE_LINES = 80
LINE_LIMIT = 400
LAYER_WIDTH = 100
CLIENT = os.path.join("projects", "quellclient")
SKIPPED_FOLDERS = {".git", "corpus", "golden"}
LINK_RE = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
FENCE_RE = re.compile(r"^\s*(```|~~~)")
SCHEME_RE = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")
CODE_SPAN_RE = re.compile(r"(`+)(.+?)\1")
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
        (os.path.join("docs", "status.md"), "tools/list_reach.py", reach_table(root, table)),
    ]


def reach_table(root, table):
    reached = {}
    for layer, folder, target, what in table:
        entry = list_reach.read(root, folder)
        if entry is not None:
            reached[folder] = entry
    return list_reach.markdown(table, reached)


def markdown_pages(root):
    pages = []
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_FOLDERS and not (rel == "." and d.startswith("build")))
        pages += [os.path.normpath(os.path.join(rel, name)) for name in sorted(filenames) if name.endswith(".md")]
    return pages


def unfenced_lines(text):
    """(line number, line) outside fenced code."""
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
        yield number, line


def prose_lines(text):
    """(line number, line) outside fenced code, with inline code blanked."""
    for number, line in unfenced_lines(text):
        yield number, CODE_SPAN_RE.sub("", line)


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
    layers, layer_errors = check_layers.layer_folders(root)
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


def layer_folders_of(layers, name):
    return {os.path.normpath(f) for layer, folders in layers if layer == name for f in folders}


def layer_lines(root):
    """{library folder: the line its page gives its layer and DEPS by}, read
    from tools/layers.txt and the library's CMake files, so that the page
    cannot name a dependency the library does not have."""
    layers, _ = check_layers.layer_folders(root)
    libraries = check_layers.read_libraries(root)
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
            # A dependency of the library's own layer is linked (those are
            # the ones the layer rule is about), from the checkout's top as
            # the layers link is, so that every link names the whole folder;
            # a lower one is named.
            top = os.path.relpath(".", folder)
            named = []
            for target in deps:
                home = folder_of.get(target)
                if home is not None and home != folder and home in layer_folders_of(layers, name):
                    named.append(f"[`{target}`]({top}/{home}/README.md)")
                else:
                    named.append(f"`{target}`")
            line = (f"Layer **{name}** ([the layers]({link}#the-layers)): it may use every lower layer, "
                    f"and of its own layer only the libraries its `DEPS` name.")
            line += f" Its `DEPS`: {', '.join(named)}." if named else " It has no `DEPS`."
            lines[folder] = line
    return lines


def layer_paragraph(line):
    """The layer line as the page holds it: wrapped at LAYER_WIDTH."""
    return textwrap.wrap(line, LAYER_WIDTH, break_long_words=False, break_on_hyphens=False)


def check_layer_lines(root, update):
    errors = []
    for folder, expected in layer_lines(root).items():
        page = os.path.join(folder, "README.md")
        path = os.path.join(root, page)
        if not os.path.isfile(path):
            continue  # check_pages names it
        with open(path) as f:
            text = f.read().split("\n")
        wanted = layer_paragraph(expected)
        heading = next((i for i, line in enumerate(text) if line.strip() == "## Layer"), None)
        if heading is None:
            found = []
        else:
            start = heading + 1
            while start < len(text) and not text[start].strip():
                start += 1
            stop = start
            while stop < len(text) and text[stop].strip() and not text[stop].startswith("#"):
                stop += 1
            found = text[start:stop]
        stray = [i for i, line in enumerate(text) if line.startswith("Layer **")
                 and (heading is None or not (start <= i < stop))]
        if found == wanted and not stray:
            continue
        if not update:
            if heading is None:
                errors.append(f"{page}: no \"## Layer\" heading with the layer line under it; "
                              f"run tools/check_docs.py --update")
            elif stray:
                errors.append(f"{page}:{stray[0] + 1}: the layer line stands outside \"## Layer\"; "
                              f"run tools/check_docs.py --update")
            else:
                errors.append(f"{page}: the layer line differs from the library's layer and DEPS; "
                              f"run tools/check_docs.py --update")
            continue
        # Drop a stray line (and a blank it leaves doubled), then write the
        # paragraph under the heading, making the heading before the tests
        # (or at the end) when there is none.
        if heading is not None:
            text[start:stop] = []
        for i in reversed(stray):
            if heading is not None and i > heading:
                i -= stop - start
            del text[i]
            if 0 < i < len(text) and not text[i].strip() and not text[i - 1].strip():
                del text[i]
        heading = next((i for i, line in enumerate(text) if line.strip() == "## Layer"), None)
        if heading is None:
            at = next((i for i, line in enumerate(text) if line.startswith("## Tests")), len(text))
            while at > 0 and not text[at - 1].strip():
                at -= 1
            text[at:at] = ["", "## Layer"]
            heading = at + 1
        start = heading + 1
        while start < len(text) and not text[start].strip():
            del text[start]
        text[start:start] = [""] + wanted + ([""] if start < len(text) and text[start].strip() else [])
        with open(path, "w") as f:
            f.write("\n".join(text))
        print(f"docs check: wrote the layer line of {page}")
    return errors


def library_folders(root):
    layers, _ = check_layers.layer_folders(root)
    return list(dict.fromkeys(os.path.normpath(f) for _, folders in layers for f in folders))


def bullets(text):
    """(line number, a bullet's words joined over its continuation lines)."""
    items, current = [], None
    for number, line in enumerate(text.splitlines(), 1):
        match = re.match(r"^(\s*)[-*+]\s+(.*)$", line)
        if match:
            current = [number, len(match.group(1)), match.group(2).strip()]
            items.append(current)
        elif current and line.strip() and line.startswith(" " * (current[1] + 2)):
            current[2] += " " + line.strip()
        else:
            current = None
    return [(number, words) for number, _, words in items]


def check_repeated_bullets(root, page):
    """A bullet said twice on one page: one of the two is stale."""
    errors, seen = [], {}
    with open(os.path.join(root, page), errors="replace") as f:
        text = f.read()
    for number, words in bullets(text):
        if words in seen:
            errors.append(f"{page}:{number}: the bullet of line {seen[words]} stands again")
        else:
            seen[words] = number
    return errors


def wrap_long_lines(text):
    """The text with its prose and bullet lines over LINE_LIMIT wrapped at
    LAYER_WIDTH; tables, headings and fenced code are left as they are."""
    out, fence = [], None
    for line in text.split("\n"):
        match = FENCE_RE.match(line)
        if fence or match:
            if match:
                fence = None if fence == match.group(1) else (fence or match.group(1))
            out.append(line)
            continue
        if len(line) <= LINE_LIMIT or line.lstrip().startswith(("|", "#")):
            out.append(line)
            continue
        lead = re.match(r"^(\s*)((?:[-*+]|\d+\.)\s+)?", line)
        first = lead.group(0)
        out += textwrap.wrap(line[len(first):], LAYER_WIDTH, initial_indent=first,
                             subsequent_indent=" " * len(first), break_long_words=False, break_on_hyphens=False)
    return "\n".join(out)


def check_library_pages(root, update=False):
    """A library's page is a page: short, in lines a reader can take in, and
    it says how far the client reaches it. --update wraps the long prose
    lines; a page too long, or a table row too wide, needs a writer."""
    errors = []
    for folder in library_folders(root):
        page = os.path.join(folder, "README.md")
        path = os.path.join(root, page)
        if not os.path.isfile(path):
            continue
        with open(path, errors="replace") as f:
            text = f.read()
        if update and wrap_long_lines(text) != text:
            text = wrap_long_lines(text)
            with open(path, "w") as f:
                f.write(text)
            print(f"docs check: wrapped the long lines of {page}")
        lines = text.splitlines()
        if len(lines) > PAGE_LINES:
            errors.append(f"{page}: {len(lines)} lines, more than {PAGE_LINES}; what the code does "
                          f"goes to docs/behaviour/")
        for number, line in enumerate(lines, 1):
            if len(line) > LINE_LIMIT:
                errors.append(f"{page}:{number}: a line of {len(line)} characters, more than {LINE_LIMIT}")
        errors += list_reach.check(root, folder)
    return errors


# A path written in code: it has a slash and starts with a top folder of the
# checkout, or ends in a file name with an extension of ours; what the build
# writes (build/...) is not in a checkout.
TOP_FOLDERS = ("libs/", "projects/", "tools/", "docs/", "bench/", "fuzz/", "cmake/")
PATH_EXTENSIONS = (".h", ".cpp", ".py", ".md", ".txt", ".sh", ".cmake", ".png", ".inc", ".glsl", ".json", ".supp")
PATH_RE = re.compile(r"^[\w.\-]+(/[\w.\-]+)*/?$")


def code_paths(text):
    """(line number, path) of the code spans outside fences that name a path."""
    for number, line in unfenced_lines(text):
        for span in CODE_SPAN_RE.finditer(line):
            word = span.group(2).strip()
            if "/" not in word or not PATH_RE.match(word) or "//" in word or word.startswith("build/"):
                continue
            if word.startswith(TOP_FOLDERS) or word.rstrip("/").endswith(PATH_EXTENSIONS):
                yield number, word


PINNED_PAGES = [os.path.join("docs", "architecture.md")]
PINNED_RE = re.compile(r"^[a-z][a-z0-9_]*\.([A-Z]\w*)\.([A-Z]\w*)$")
TEST_RE = re.compile(r"\bTEST(?:_F|_P)?\(\s*(\w+)\s*,\s*(\w+)\s*\)")


def defined_tests(root):
    tests = set()
    for base in ("libs", "projects", "tools"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, base)):
            dirnames[:] = [d for d in dirnames if d not in SKIPPED_FOLDERS]
            for name in filenames:
                if name.endswith(".cpp"):
                    with open(os.path.join(dirpath, name), errors="replace") as f:
                        tests.update(TEST_RE.findall(f.read()))
    return tests


def check_pinned_tests(root):
    """The roads of docs/architecture.md name the test that pins each step;
    a renamed or removed test leaves the step unpinned."""
    errors, tests = [], None
    for page in PINNED_PAGES:
        path = os.path.join(root, page)
        if not os.path.isfile(path):
            continue
        with open(path, errors="replace") as f:
            text = f.read()
        for number, line in unfenced_lines(text):
            for span in CODE_SPAN_RE.finditer(line):
                match = PINNED_RE.match(span.group(2).strip())
                if not match:
                    continue
                tests = defined_tests(root) if tests is None else tests
                if (match.group(1), match.group(2)) not in tests:
                    errors.append(f"{page}:{number}: the test `{span.group(2).strip()}` is no TEST of the tree")
    return errors


# The folders the code's includes start from: a page may write a path as an
# include does ("quellmark/clientlib/...", "scene/build_area.h").
INCLUDE_ROOTS = ["libs", CLIENT]


def names_something(path):
    """A file or folder, or the stem of files ("time_tools" for its .h and .cpp)."""
    if os.path.exists(path):
        return True
    folder, stem = os.path.split(path.rstrip("/"))
    return os.path.isdir(folder) and any(name.startswith(stem + ".") for name in os.listdir(folder))


def check_code_paths(root, page):
    errors = []
    with open(os.path.join(root, page), errors="replace") as f:
        text = f.read()
    bases, folder = [], os.path.dirname(page)
    while True:
        bases.append(folder)
        if not folder:
            break
        folder = os.path.dirname(folder)
    bases += INCLUDE_ROOTS
    for number, word in code_paths(text):
        if not any(names_something(os.path.join(root, base, word)) for base in bases):
            errors.append(f"{page}:{number}: the path `{word}` names nothing (read from the page's folder, "
                          f"the folders above it, the top and the include roots {', '.join(INCLUDE_ROOTS)})")
    return errors


def run(root, update=False):
    errors = check_generated(root, update) + check_layer_lines(root, update) + check_readme(root) + check_pages(root)
    errors += check_library_pages(root, update) + check_pinned_tests(root)
    pages = markdown_pages(root)
    for page in pages:
        errors += check_links(root, page) + check_code_paths(root, page) + check_repeated_bullets(root, page)
    if errors:
        for error in errors:
            print(f"docs check: {error}", file=sys.stderr)
        print(f"docs check: FAILED ({len(errors)} problems)", file=sys.stderr)
        return 1
    print(f"docs check: ok ({len(pages)} pages)")
    return 0


BENCH_PROGRAM_ROW_RE = re.compile(r"^\| `(bench_layer_\w+)` \| (.*) \|$", re.M)


def check_bench_programs(root, subjects_path):
    """bench/README.md's table of programs against the build's subject list
    (one "subject program" a line): which program holds a subject follows
    from the layers of what it links, so only the build knows it."""
    page = os.path.join("bench", "README.md")
    with open(os.path.join(root, page), encoding="utf-8") as f:
        text = f.read()
    listed = {}
    for row in BENCH_PROGRAM_ROW_RE.finditer(text):
        for subject in re.findall(r"`(\w+)`", row.group(2)):
            listed[subject] = row.group(1)
    with open(subjects_path, encoding="utf-8") as f:
        built = dict(line.split() for line in f if line.strip())
    errors = []
    for subject in sorted(set(listed) | set(built)):
        if listed.get(subject) != built.get(subject):
            errors.append(f"{page}: `{subject}` is listed in {listed.get(subject) or 'no program'}, "
                          f"the build puts it in {built.get(subject) or 'none'}")
    return errors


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
    ("a path written in code names a folder that is gone",
     lambda t: edit(os.path.join(t, "docs/layout.md"), lambda s: s + "\nIts tests sit in `libs/hal/tests`.\n"),
     ["docs/layout.md:", "the path `libs/hal/tests` names nothing"]),
    ("a path in code written as the includes write it resolves",
     lambda t: edit(os.path.join(t, "docs/layout.md"),
                    lambda s: s + "\nSee `scene/build_area.h`, `logger/logger.h` and `tools/`.\n"),
     None),
    ("a library page runs past its limit",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"), lambda s: s + "more\n" * PAGE_LINES),
     ["libs/logger/README.md:", f"more than {PAGE_LINES}", "docs/behaviour/"]),
    ("a library page holds a line too long to read",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"), lambda s: s + "\n" + "word " * 81 + "\n"),
     ["libs/logger/README.md:", f"more than {LINE_LIMIT}"]),
    ("a library page's layer line moves up out of its section",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: s.replace("# `libs/logger`\n", "# `libs/logger`\n\nLayer **foundation** here.\n", 1)),
     ["libs/logger/README.md:", "stands outside \"## Layer\""]),
    ("a library page loses its layer heading",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"), lambda s: s.replace("## Layer\n", "", 1)),
     ["libs/logger/README.md:", "no \"## Layer\" heading"]),
    ("--update wraps a library page's long line, after which the page passes",
     lambda t: (edit(os.path.join(t, "libs/logger/README.md"), lambda s: s + "\n- " + "word " * 120 + "\n"),
                subprocess.run([sys.executable, os.path.abspath(__file__), "--root", t, "--update"],
                               capture_output=True)),
     None),
    ("a page says one bullet twice",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: s + "\n- The job ends with missing data;\n  nothing submits it.\n"
                                  "- The job ends with missing data; nothing submits it.\n"),
     ["libs/logger/README.md:", "stands again"]),
    ("a library page has no Reached: line",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: "\n".join(l for l in s.split("\n") if not l.startswith("Reached:"))),
     ["libs/logger/README.md:", "no \"Reached:\" line"]),
    ("a Reached: line names a caller its file does not hold",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: s.replace("from `DEBUG_OUTPUT_LEVEL`", "from `NoSuchCaller`", 1)),
     ["libs/logger/README.md:", "does not hold the caller `NoSuchCaller`"]),
    ("a Reached: line names a file that is gone",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: s.replace("in `projects/quellclient/quell_client.cpp`", "in `projects/quellclient/gone.cpp`", 1)),
     ["libs/logger/README.md:", "projects/quellclient/gone.cpp does not exist"]),
    ("a Reached: line changed, the reach table not renewed",
     lambda t: edit(os.path.join(t, "libs/logger/README.md"),
                    lambda s: s.replace("Reached: the default run,", "Reached: tests only,", 1)),
     ["docs/status.md", "tools/list_reach.py", "--update"]),
    ("a step of a road is pinned by a test that is gone",
     lambda t: edit(os.path.join(t, "docs/architecture.md"),
                    lambda s: s.replace("`quellrendercore.SceneTest.ModelSubmissionsAddChangeAndRemoveGeometryByKey`",
                                        "`quellrendercore.SceneTest.NoSuchTest`", 1)),
     ["docs/architecture.md:", "`quellrendercore.SceneTest.NoSuchTest` is no TEST of the tree"]),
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

        def run_case(index):
            name, fault, expected = cases[index]
            tree = os.path.join(scratch, f"case{index}")
            check_layers.linked_copy(pristine, tree)
            fault(tree)
            result = subprocess.run([sys.executable, os.path.abspath(__file__), "--root", tree],
                                    capture_output=True, text=True)
            shutil.rmtree(tree)
            output = result.stdout + result.stderr
            if expected is None:
                ok = result.returncode == 0
            else:
                ok = result.returncode != 0 and all(word in output for word in expected)
            return name, ok, f"  exit {result.returncode}, expected words {expected}\n" + output

        # The cases are separate trees and separate processes: they run side
        # by side, and report in their order.
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            for name, ok, detail in pool.map(run_case, range(len(cases))):
                print(f"{'ok  ' if ok else 'FAIL'} {name}")
                if not ok:
                    failures += 1
                    print(detail, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--bench-subjects", metavar="FILE")
    args = parser.parse_args()
    if args.bench_subjects:
        errors = check_bench_programs(args.root, args.bench_subjects)
        for error in errors:
            print(f"docs check: {error}", file=sys.stderr)
        return 1 if errors else 0
    return self_test(args.root) if args.self_test else run(args.root, args.update)


if __name__ == "__main__":
    sys.exit(main())
