#!/usr/bin/env python3
"""Checks that the libraries depend on each other one way only.

Reads the layer order from tools/layers.txt, which lists build units: the
UNIT that folders share, or else the target a folder's CMakeLists.txt
declares first. The folders of each unit, their dependency lists (DEPS of
tvk_library, target_link_libraries) and their targets come from the CMake
files, and the #include lines from every source outside test folders
(tests/, and testsupport/ for fixtures several tests/ folders share). Fails,
naming the file, the include or link and the two libraries, when a library
uses a library of a higher layer, or one of its own layer that it does not
depend on through its DEPS, or when DEPS form a cycle; and when a source of
a unit of the scene layer or below includes a header of the classic code
(libs/quellmark/). On success prints the layers.

  tools/check_layers.py               check this checkout
  tools/check_layers.py --root DIR    check another tree
  tools/check_layers.py --self-test   check that the check catches faults
  tools/check_layers.py --mermaid     print the layers as a Mermaid diagram
                                      (docs/architecture.md holds its output)
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOTS = ("libs", "projects")
LAYERS_FILE = os.path.join("tools", "layers.txt")
SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp")
TEST_FOLDERS = ("tests", "testsupport")
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CALL_RE = re.compile(r"\b(\w+)\s*\(([^()]*)\)", re.S)
TVK_KEYWORDS = {"NAME", "UNIT", "SOURCES", "DEPS", "TESTS", "TEST_DEPS", "OLD_TEST_NAMES"}
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE"}

# The classic client's code, which the newer engine's layers never include:
# the newer engine must build and run without it.
CLASSIC_FOLDER = os.path.join("libs", "quellmark")
CLASSIC_FREE_UP_TO = "scene"


class Library:
    """One folder with a CMakeLists.txt; folders of one UNIT share a node."""

    def __init__(self, folder):
        self.folder = folder
        self.targets = []
        self.name = None  # the first tvk_library NAME
        self.unit = None
        self.test_programs = []
        self.deps = []  # (target name, cmake file)

    @property
    def node(self):
        """The build unit the folder's sources go into, as tools/layers.txt
        names it: the shared UNIT, or else the first target the folder
        declares (a program's folder may declare only its test program)."""
        return self.unit or self.name or next(iter(self.targets + self.test_programs), None) or self.folder


def read_layers(root):
    """[(layer, [build unit, ...])] as tools/layers.txt writes them."""
    path = os.path.join(root, LAYERS_FILE)
    layers, errors = [], []
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            name, sep, units = line.partition(":")
            if not sep or not name.strip() or not units.split():
                errors.append(f"{LAYERS_FILE}:{number}: expected '<layer>: <build unit> ...'")
                continue
            layers.append((name.strip(), units.split()))
    return layers, errors


def read_libraries(root):
    """{folder: Library} of every library folder, its CMake files read."""
    folders = find_library_folders(root)
    folder_set = set(folders)
    libraries = {}
    for folder in folders:
        library = Library(folder)
        read_cmake(root, library, folder_set)
        libraries[folder] = library
    return libraries


def place_units(layers, libraries):
    """Matches the units tools/layers.txt lists with those the CMake files
    build. Returns ({unit: layer index}, {unit: [folder, ...]}, errors)."""
    folders_of = {}
    for folder, library in sorted(libraries.items()):
        folders_of.setdefault(library.node, []).append(folder)
    unit_of_target = {}
    for library in libraries.values():
        for target in library.targets + library.test_programs:
            unit_of_target.setdefault(target, library.node)
    unit_of_folder = {folder: library.node for folder, library in libraries.items()}
    layer_of, errors = {}, []
    for index, (name, units) in enumerate(layers):
        for unit in units:
            if unit in layer_of:
                errors.append(f"{LAYERS_FILE}: {unit} is listed twice")
                continue
            layer_of[unit] = index
            if unit in folders_of:
                continue
            folder = os.path.normpath(unit)
            if folder in unit_of_folder:
                errors.append(f"{LAYERS_FILE}: layer {name} lists the folder {unit}; the layers list build "
                              f"units, and that folder's is {unit_of_folder[folder]}")
            elif unit in unit_of_target:
                errors.append(f"{LAYERS_FILE}: layer {name} lists {unit}, a target of the build unit "
                              f"{unit_of_target[unit]}; list the unit")
            else:
                errors.append(f"{LAYERS_FILE}: layer {name} lists {unit}, which no CMakeLists.txt under "
                              f"{' or '.join(ROOTS)} builds")
    for unit, folders in sorted(folders_of.items(), key=lambda item: item[1][0]):
        if unit not in layer_of:
            errors.append(f"{folders[0]}/CMakeLists.txt: library {', '.join(folders)} (build unit {unit}) is "
                          f"in no layer; add {unit} to the line of its layer in {LAYERS_FILE}")
    return layer_of, folders_of, errors


def layer_folders(root):
    """[(layer, [library folder, ...])], lowest layer first, the folders of
    each unit in the order the units are listed: for the pages that speak of
    folders. Returns (that, errors)."""
    layers, errors = read_layers(root)
    if errors:
        return [], errors
    _, folders_of, place_errors = place_units(layers, read_libraries(root))
    return [(name, [folder for unit in units for folder in folders_of.get(unit, [])])
            for name, units in layers], place_errors


def find_library_folders(root):
    folders = []
    for base in ROOTS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, base)):
            dirnames.sort()
            if "CMakeLists.txt" in filenames:
                folders.append(os.path.relpath(dirpath, root))
    return folders


def owner_of(path, folders):
    """The deepest library folder holding `path` (relative to the root);
    `folders` is a set, so the walk up from the path decides."""
    while path:
        if path in folders:
            return path
        path = os.path.dirname(path)
    return None


def owned_files(root, folder, folders):
    """Files of `folder` outside test folders and outside nested library folders."""
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if d not in TEST_FOLDERS and os.path.join(rel, d) not in folders)
        for name in sorted(filenames):
            yield os.path.join(rel, name)


def cmake_calls(text):
    text = re.sub(r"#[^\n]*", "", text)
    for match in CALL_RE.finditer(text):
        yield match.group(1).lower(), match.group(2).split()


def read_cmake(root, library, folders):
    files = [f for f in owned_files(root, library.folder, folders)
             if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake")]
    calls = []
    for rel in files:
        with open(os.path.join(root, rel)) as f:
            calls += [(rel, name, args) for name, args in cmake_calls(f.read())]
    variables = {}
    for rel, name, args in calls:
        if name == "set" and args:
            variables.setdefault(args[0], []).extend(args[1:])
        elif name == "list" and len(args) > 1 and args[0] == "APPEND":
            variables.setdefault(args[1], []).extend(args[2:])

    def expand(items, depth=0):
        for item in items:
            var = re.fullmatch(r"\$\{(\w+)\}", item)
            if var and depth < 4:
                yield from expand(variables.get(var.group(1), []), depth + 1)
            elif "$" not in item:
                yield item

    linked = []
    for rel, name, args in calls:
        if name == "tvk_library":
            section = None
            for arg in args:
                if arg in TVK_KEYWORDS:
                    section = arg
                elif section == "NAME":
                    library.targets.append(arg)
                    library.name = library.name or arg
                elif section == "UNIT":
                    library.unit = arg
                elif section == "DEPS":
                    linked.append((arg, rel))
        elif name in ("add_library", "add_executable") and args:
            if "ALIAS" not in args and not args[0].endswith("_tests"):
                library.targets.append(args[0])
        elif name == "tvk_test_program" and len(args) > 1 and args[0] == "NAME":
            library.test_programs.append(args[1] + "_tests")
        elif name == "target_link_libraries" and args and not args[0].endswith("_tests"):
            linked += [(arg, rel) for arg in args[1:] if arg not in LINK_KEYWORDS]
    for arg, rel in linked:
        library.deps += [(dep, rel) for dep in expand([arg])]


def resolve_include(root, source, include):
    """The file an #include "..." names, relative to the root, or None."""
    candidates = [os.path.join(os.path.dirname(source), include)]
    candidates += [os.path.join(base, include) for base in ROOTS]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def check(root):
    """Returns (errors, layer listing)."""
    layers, errors = read_layers(root)
    if errors:
        return errors, ""
    libraries = read_libraries(root)
    folders = set(libraries)
    node_layer, members, errors = place_units(layers, libraries)
    if errors:
        return errors, ""
    layer_of = {folder: node_layer[library.node] for folder, library in libraries.items()}
    by_target = {}
    for library in libraries.values():
        for target in library.targets:
            by_target[target] = library
    names = [name for name, _ in layers]
    if CLASSIC_FREE_UP_TO not in names:
        errors.append(f"{LAYERS_FILE}: no layer {CLASSIC_FREE_UP_TO}; the layers up to it are the ones "
                      f"that never include the classic code ({CLASSIC_FOLDER}/)")
        return errors, ""
    classic_free = names.index(CLASSIC_FREE_UP_TO)

    def describe(library):
        name = library.targets[0] if library.targets else library.folder
        unit = f" in unit {library.unit}" if library.unit else ""
        return f"{library.folder} ({name}{unit}, layer {layers[layer_of[library.folder]][0]})"

    # The DEPS graph between nodes, and what each node reaches through it.
    graph = {node: set() for node in members}
    for library in libraries.values():
        for dep, _ in library.deps:
            target = by_target.get(dep)
            if target is not None and target.node != library.node:
                graph[library.node].add(target.node)
    reach = {}

    def reachable(node):
        if node not in reach:
            reach[node] = set()
            stack = list(graph[node])
            while stack:
                nxt = stack.pop()
                if nxt not in reach[node]:
                    reach[node].add(nxt)
                    stack.extend(graph[nxt])
        return reach[node]

    def judge(library, used, where, what):
        if used.node == library.node:
            return
        mine, theirs = node_layer[library.node], node_layer[used.node]
        if theirs > mine:
            errors.append(f"{where}: {what}: {describe(library)} uses {describe(used)}, a higher layer; "
                          f"a lower layer that must call up declares an interface the upper one installs")
        elif theirs == mine and used.node not in reachable(library.node):
            errors.append(f"{where}: {what}: {describe(library)} uses {describe(used)} of its own layer "
                          f"without depending on it; add it to the DEPS of {library.folder}")

    for library in libraries.values():
        for dep, cmake_file in library.deps:
            used = by_target.get(dep)
            if used is not None:
                judge(library, used, cmake_file, f"links {dep}")
        for source in owned_files(root, library.folder, folders):
            if not source.endswith(SOURCE_SUFFIXES):
                continue
            with open(os.path.join(root, source), errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE_RE.match(line)
                    if not match:
                        continue
                    header = resolve_include(root, source, match.group(1))
                    if header is None:
                        continue
                    if layer_of[library.folder] <= classic_free and \
                            header.startswith(CLASSIC_FOLDER + os.sep):
                        errors.append(f'{source}:{number}: #include "{match.group(1)}": {describe(library)} '
                                      f"includes classic code ({header}); nothing of layer "
                                      f"{CLASSIC_FREE_UP_TO} or below includes {CLASSIC_FOLDER}/: move what "
                                      f"it needs down, or have the classic code install it from above")
                        continue
                    if any(part in TEST_FOLDERS for part in header.split(os.sep)):
                        continue
                    used_folder = owner_of(header, folders)
                    if used_folder is not None:
                        judge(library, libraries[used_folder], f"{source}:{number}",
                              f'#include "{match.group(1)}"')

    # Within a layer DEPS may still loop; report each cycle once.
    state = {}

    def visit(node, path):
        state[node] = 1
        for nxt in sorted(graph[node]):
            if state.get(nxt) == 1:
                cycle = path[path.index(nxt):] + [nxt]
                errors.append("DEPS form a cycle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, path + [nxt])
        state[node] = 2

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    listing = "\n".join(f"  {index + 1:2}. {name}: {' '.join(units)}"
                        for index, (name, units) in enumerate(layers))
    return errors, listing


# Libraries whose tests live beside their subjects (a/b/tests/c_test.cpp for
# a/b/c.cpp): a flat tests/ folder at the library's top is not allowed back.
TESTS_BESIDE_SUBJECTS = ("libs/tvl", "libs/math", "libs/cask", "libs/hal", "libs/hal/render",
                         "libs/quellmark/torvik3/dash3d", "libs/game/marrow5",
                         "libs/game/marrow5/engineworld")


def flat_test_folders(root):
    errors = []
    for lib in TESTS_BESIDE_SUBJECTS:
        flat = os.path.join(root, lib, "tests")
        if os.path.isdir(flat) and os.listdir(flat):
            errors.append(f"{lib}/tests: this library keeps each test beside its subject "
                          f"({lib}/<folder>/tests/), not in one flat tests/ folder")
    return errors


def run(root):
    errors, listing = check(root)
    errors = errors + flat_test_folders(root)
    if errors:
        for error in errors:
            print(f"layer check: {error}", file=sys.stderr)
        print(f"layer check: FAILED ({len(errors)} problems); the layers are in {LAYERS_FILE}", file=sys.stderr)
        return 1
    print(f"Library layers, lowest first ({LAYERS_FILE}):\n{listing}\nlayer check: ok")
    return 0


def mermaid(root):
    """The layers as a Mermaid flowchart, highest on top: one box a layer
    naming its build units, an arrow from each layer to the one below it,
    which it may use (and through it everything lower). Returns
    (errors, text)."""
    layers, errors = read_layers(root)
    if errors:
        return errors, ""
    lines = ["flowchart TB"]
    for index, (name, units) in reversed(list(enumerate(layers))):
        # Four units a line keep a box of thirty libraries narrow enough to read.
        rows = "<br>".join(" ".join(units[i:i + 4]) for i in range(0, len(units), 4))
        # Node ids get a prefix: a layer may be named like a Mermaid keyword ("end").
        lines.append(f'  layer_{name}["<b>{index + 1}. {name}</b><br>{rows}"]')
    names = [name for name, _ in layers]
    for upper, lower in zip(reversed(names), list(reversed(names))[1:]):
        lines.append(f"  layer_{upper} --> layer_{lower}")
    return [], "\n".join(lines) + "\n"


# ---- self-test: the check on copies of this tree with one fault each ----

# The case trees are hard links of one pristine copy, so a fault never writes
# through a file: it writes a new one in its place, which leaves the pristine
# copy and the other cases as they were.
def rewrite(path, text):
    if os.path.exists(path):
        os.remove(path)
    with open(path, "w") as f:
        f.write(text)


def append_line(path, text):
    old = ""
    if os.path.exists(path):
        with open(path) as f:
            old = f.read()
    rewrite(path, old + text + "\n")


def replace_in(path, old, new):
    with open(path) as f:
        text = f.read()
    assert old in text, f"{path} no longer holds {old!r}"
    rewrite(path, text.replace(old, new, 1))


def linked_copy(source, target):
    """A tree of hard links to source's files; a full copy where the two
    folders cannot share files."""
    try:
        shutil.copytree(source, target, copy_function=os.link, symlinks=True)
    except (OSError, shutil.Error):
        shutil.rmtree(target, ignore_errors=True)
        shutil.copytree(source, target, symlinks=True)


def unit_folder(tree, unit):
    """The folder of the library whose target or build unit is `unit`: the
    cases name units, so that a folder move leaves them standing."""
    for folder, library in sorted(read_libraries(tree).items()):
        if unit in library.targets or library.node == unit:
            return folder
    raise AssertionError(f"no library builds {unit}")


def unit_source(tree, unit):
    folder = unit_folder(tree, unit)
    folders = set(find_library_folders(tree))
    for source in owned_files(tree, folder, folders):
        if source.endswith(".cpp"):
            return source
    raise AssertionError(f"{folder} has no source")


def add_include(tree, unit, include):
    """Appends the #include to a source of the unit; returns the words a
    failure names it by."""
    source = unit_source(tree, unit)
    append_line(os.path.join(tree, source), f'#include "{include}"')
    return {"source": source, "folder": unit_folder(tree, unit)}


def classic_unit_in_scene(tree):
    """A classic unit listed in the scene layer and used, as its DEPS
    allow, by a unit of that layer: the layers allow it, the classic rule
    does not."""
    replace_in(os.path.join(tree, LAYERS_FILE), " tvk_torvik3_math ", " ")
    replace_in(os.path.join(tree, LAYERS_FILE), "scene:", "scene: tvk_torvik3_math")
    replace_in(os.path.join(tree, unit_folder(tree, "tvk_game_messagebox"), "CMakeLists.txt"), "DEPS ",
               "DEPS tvk_torvik3_math ")
    return add_include(tree, "tvk_game_messagebox", "quellmark/torvik3/math/rot_trans.h")


def move_folder(tree, unit, new_folder):
    """Moves the unit's folder and mends the includes that name it: the
    layers file stays as it is."""
    old_folder = unit_folder(tree, unit)
    os.makedirs(os.path.dirname(os.path.join(tree, new_folder)), exist_ok=True)
    os.rename(os.path.join(tree, old_folder), os.path.join(tree, new_folder))
    old_include = os.path.relpath(old_folder, "libs") + "/"
    new_include = os.path.relpath(new_folder, "libs") + "/"
    for base in ROOTS:
        for dirpath, _, filenames in os.walk(os.path.join(tree, base)):
            for name in filenames:
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(dirpath, name)
                    with open(path, errors="replace") as f:
                        text = f.read()
                    if f'"{old_include}' in text:
                        rewrite(path, text.replace(f'"{old_include}', f'"{new_include}'))


SELF_TEST_CASES = [
    # (name, fault(tree) -> words to fill into the expected ones, or None;
    #  words the failure must name, None when the tree must pass)
    ("platform includes the frame",
     lambda t: add_include(t, "tvk_hal", "framework/base_app.h"),
     ["{source}", '#include "framework/base_app.h"', "{folder} (tvk_hal", "libs/framework (tvk_framework",
      "higher layer"]),
    ("template library links the platform",
     lambda t: replace_in(os.path.join(t, "libs/tvl/CMakeLists.txt"), "DEPS tvk_core", "DEPS tvk_core tvk_hal"),
     ["libs/tvl/CMakeLists.txt", "links tvk_hal", "libs/tvl (tvk_tvl in unit tvk_foundation", "(tvk_hal"]),
    ("same layer without DEPS",
     lambda t: add_include(t, "tvk_math", "encryption/isaac.h"),
     ["{source}", '#include "encryption/isaac.h"', "{folder} (tvk_math",
      "libs/encryption (tvk_encryption", "add it to the DEPS of {folder}"]),
    ("cycle of DEPS within a layer",
     lambda t: replace_in(os.path.join(t, "libs/encryption/CMakeLists.txt"), "DEPS tvk_core",
                          "DEPS tvk_core tvk_bytepacking"),
     ["DEPS form a cycle", "tvk_bytepacking", "tvk_encryption"]),
    ("library in no layer",
     lambda t: (os.makedirs(os.path.join(t, "libs/newlib")),
                append_line(os.path.join(t, "libs/newlib/CMakeLists.txt"), "tvk_library(NAME tvk_newlib)")),
     ["libs/newlib", "tvk_newlib", "in no layer", LAYERS_FILE]),
    ("the layers list a folder, not its build unit",
     lambda t: replace_in(os.path.join(t, LAYERS_FILE), "core:       tvk_core", "core: libs/core"),
     ["lists the folder libs/core", "tvk_core"]),
    ("the layers list the targets of a unit, not the unit",
     lambda t: replace_in(os.path.join(t, LAYERS_FILE), " tvk_foundation\n",
                          " tvk_tvl tvk_logger tvk_heap tvk_thread tvk_callstack\n"),
     ["lists tvk_tvl, a target of the build unit tvk_foundation", "tvk_foundation) is in no layer"]),
    ("the newer engine's game code includes classic code",
     lambda t: add_include(t, "tvk_game_messagebox", "quellmark/torvik3/core/utils/string_tools.h"),
     ["{source}", "(tvk_game_messagebox", "layer scene", "includes classic code",
      "libs/quellmark/torvik3/core/utils/string_tools.h"]),
    ("a classic unit placed in the scene layer is still classic code",
     classic_unit_in_scene,
     ["{source}", "(tvk_game_messagebox", "includes classic code", "libs/quellmark/torvik3/math/rot_trans.h"]),
    ("the engine includes classic code",
     lambda t: add_include(t, "tvk_marrow7", "quellmark/quellrendercore/quell_render_core.h"),
     ["{source}", "{folder} (tvk_marrow7", "layer engine", "libs/quellmark/quellrendercore",
      "includes classic code"]),
    ("flat tests folder comes back",
     lambda t: (os.makedirs(os.path.join(t, "libs/tvl/tests"), exist_ok=True),
                append_line(os.path.join(t, "libs/tvl/tests/stray_test.cpp"), "// nothing")),
     ["libs/tvl/tests", "beside its subject"]),
    ("header in tests/ is not a dependency",
     lambda t: add_include(t, "tvk_hal", "framework/tests/nothing.h"),
     None),
    ("a folder moves and the layers file stays as it is",
     lambda t: move_folder(t, "tvk_game_messagebox", "libs/moved/messagebox"),
     None),
]


def self_test(root):
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        pristine = os.path.join(scratch, "pristine")
        # Only the libs/ and projects/ trees are copied, and no build folder
        # lives in them; "build*" would drop sources (scene/build_area.h).
        ignore = shutil.ignore_patterns(".git")
        for part in ROOTS:
            shutil.copytree(os.path.join(root, part), os.path.join(pristine, part), ignore=ignore)
        os.makedirs(os.path.join(pristine, "tools"))
        shutil.copy(os.path.join(root, LAYERS_FILE), os.path.join(pristine, LAYERS_FILE))
        os.makedirs(os.path.join(pristine, "libs/framework/tests"), exist_ok=True)
        append_line(os.path.join(pristine, "libs/framework/tests/nothing.h"), "#pragma once")
        for index, (name, fault, expected) in enumerate(SELF_TEST_CASES):
            tree = os.path.join(scratch, f"case{index}")
            linked_copy(pristine, tree)
            words = fault(tree)
            words = words if isinstance(words, dict) else {}
            expected = None if expected is None else [word.format(**words) for word in expected]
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
        result = subprocess.run([sys.executable, os.path.abspath(__file__), "--root", pristine],
                                capture_output=True, text=True)
        print(f"{'ok  ' if result.returncode == 0 else 'FAIL'} the tree as it is passes")
        if result.returncode != 0:
            failures += 1
            print(result.stdout + result.stderr, file=sys.stderr)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--self-test", action="store_true")
    parser.add_argument("--mermaid", action="store_true")
    args = parser.parse_args()
    if args.mermaid:
        errors, text = mermaid(args.root)
        for error in errors:
            print(f"layer check: {error}", file=sys.stderr)
        sys.stdout.write(text)
        return 1 if errors else 0
    return self_test(args.root) if args.self_test else run(args.root)


if __name__ == "__main__":
    sys.exit(main())
