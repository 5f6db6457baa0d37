#!/usr/bin/env python3
"""Splits a program's sources into unity groups whose files define no name twice.

A unity build compiles several sources as one translation unit, so the
helpers each test file keeps in its anonymous namespace (a `Bytes` here, a
`g_home` there) meet. This reads the names each source defines at file
scope (functions, types, aliases, variables, test names) and fills groups of
at most the batch size, first fit, with no two files in a group sharing a
name, nor one file defining a name that a header another includes defines
too. It reads the code as text: a clash it misses shows as a redefinition
error, mended by renaming the helper (or by moving a helper that several
files copy into the test support library).

A source the build makes (a line "<target>|<source>|generated") is not read:
it does not exist before the first build, and groups read from it would
change once it does. Not knowing its names, it gets a group of its own,
numbered after the groups of the sources that are read.

Usage: unity_groups.py <batch size> <file of "<target>|<source>[|generated]" lines>
       unity_groups.py --self-test
Prints one line a source: "<target>|<group number>|<source>".
"""
import os
import re
import sys

# Definitions at file scope start in column 0 (namespaces are not indented).
_DEFINITIONS = [
    re.compile(r'^(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,\s*(\w+)\s*\)'),
    re.compile(r'^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?(?:\{|:(?!:))'),
    re.compile(r'^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*$'),
    re.compile(r'^using\s+(\w+)\s*='),
    re.compile(r'^#define\s+(\w+)'),
    # A function: a return type, then its name and an opening parenthesis.
    # (A declaration of a type, "class Client;", is neither.)
    re.compile(r'^(?!(?:class|struct|union|enum|typename)\b)'
               r'(?:static\s+|inline\s+|constexpr\s+|consteval\s+|const\s+|\[\[\w+\]\]\s+)*'
               r'[\w:]+(?:<[^;]*>)?[\s\*&]+(?:[\*&]\s*)*(\w+)\s*\((?!.*;\s*$)'),
    # A variable: a type, then its name and "=", "{", "[" or ";".
    re.compile(r'^(?!(?:class|struct|union|enum|typename)\b)'
               r'(?:static\s+|inline\s+|constexpr\s+|const\s+|thread_local\s+)*'
               r'[\w:]+(?:<[^;]*>)?(?:\s+const)?[\s\*&]+(?:const[\s\*&]+)*(\w+)\s*(?:=|\{|\[|;|\()'),
]
# A namespace opened inside another: "test::" in a file beside it would find
# it rather than the outer namespace it means.
_NAMESPACE = re.compile(r'^namespace\s+([\w:]+)\s*\{')
# "namespace text = constants::text;" beside another file's "namespace text {"
# makes "text::" ambiguous: both are names of their own.
_NAMESPACE_ALIAS = re.compile(r'^namespace\s+(\w+)\s*=')
_QUALIFIER = re.compile(r'\b(\w+)::')
# A type declared, not defined: "class Client;". In a header it still makes a
# file's own helper of that name ambiguous.
_DECLARATION = re.compile(r'^(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)\s*;')
_SKIP = ('namespace', 'return', 'using namespace', 'extern', 'friend', 'typedef', 'public', 'private', 'protected')


def defined_names(path):
    path_key = path
    names = set()
    try:
        text = open(path, encoding='utf-8', errors='replace').read()
    except OSError:
        return names
    outer = True
    outer_path = ''
    current = ''  # the namespace last opened: where the next definition lives
    for line in text.splitlines():
        if not line or line[0] in ' \t}/*{)':
            continue
        match = _NAMESPACE.match(line)
        if match:
            # Namespaces are names only where two of one name exist (see main).
            # "tvk..." opens a namespace from the top; a plain name, one
            # inside the file's first.
            name = match.group(1)
            path = name if outer or name.startswith('tvk') else outer_path + '::' + name
            if outer:
                names.add('home:' + path)
            if outer or name.startswith('tvk'):
                outer_path = path
            outer = False
            short = path.split('::')[-1]
            _namespaces.setdefault(short, set()).add(path)
            names.add('namespace:' + path)
            current = path
            if path != outer_path:
                names.add('nested:' + short)
            continue
        match = _NAMESPACE_ALIAS.match(line)
        if match:
            names.add('alias:' + match.group(1))
            continue
        if line.startswith(_SKIP):
            continue
        match = _DECLARATION.match(line)
        if match:
            names.add('declared:' + match.group(1))
            continue
        for number, pattern in enumerate(_DEFINITIONS):
            match = pattern.match(line)
            if match:
                if number == 0:
                    names.add('TEST:%s.%s' % match.groups())
                elif number == 3 and line.rstrip().endswith(';'):
                    # An alias may be declared again for the same type: two
                    # files' "using Bytes = std::vector<uint8_t>;" share a unit.
                    target = ' '.join(line.split('=', 1)[1].strip().rstrip(';').strip().split())
                    names.add('typedef:%s=%s' % (match.group(1), target))
                    _definition_namespaces.setdefault((path_key, match.group(1)), set()).add(current)
                    _typedef_targets[(path_key, match.group(1))] = target
                else:
                    name = match.group(1)
                    if name not in ('main', 'operator', 'const', 'override'):
                        names.add(name)
                        _definition_namespaces.setdefault((path_key, name), set()).add(current)
                        if number == _FUNCTION:
                            _functions.add((path_key, name))
                break
    return names


_INCLUDE = re.compile(r'^#include\s+"([^"]+)"')
# Where "x/y.h" is looked for, after the including file's own folder: the
# include roots and the test support folders programs add.
_ROOTS = ('libs', 'tools', 'projects', 'tools/testsupport', 'projects/quellclient/testsupport')
_top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_header_names = {}
_namespaces = {}  # a namespace's last name -> the whole names it is opened under
_definition_namespaces = {}  # (file, name) -> the namespaces the file defines it in
_typedef_targets = {}  # (file, alias) -> the type it names, as written
_functions = set()  # (file, name) of the functions files define
_FUNCTION = 5  # the function pattern's place in _DEFINITIONS


def _related(first, second):
    """Whether code in one namespace may see the other's names unqualified:
    one of them is the other or encloses it."""
    return first == second or first.startswith(second + '::') or second.startswith(first + '::')


def _same_scope(name, header, other):
    """Whether two headers' definitions of a name can meet: in one namespace,
    or one in a namespace around the other's (a lookup from inside would find
    the nearer one). Definitions in sibling namespaces never meet."""
    # Functions of one name overload each other; an alias may be declared
    # again for the same type.
    if (header, name) in _functions and (other, name) in _functions:
        return False
    target = _typedef_targets.get((header, name))
    if target is not None and target == _typedef_targets.get((other, name)):
        return False
    mine = _definition_namespaces.get((header, name))
    theirs = _definition_namespaces.get((other, name))
    if not mine or not theirs:
        return True
    return any(_related(a, b) for a in mine for b in theirs)


def _header_path(source, include):
    for base in [os.path.dirname(source)] + [os.path.join(_top, root) for root in _ROOTS]:
        header = os.path.normpath(os.path.join(base, include))
        if os.path.isfile(header):
            return header
    return None


_includes = {}


def _project_includes(path):
    """The project headers a file includes itself."""
    if path not in _includes:
        found = []
        try:
            lines = open(path, encoding='utf-8', errors='replace').read().splitlines()
        except OSError:
            lines = []
        for line in lines:
            match = _INCLUDE.match(line)
            if match:
                header = _header_path(path, match.group(1))
                if header:
                    found.append(header)
        _includes[path] = found
    return _includes[path]


_qualifier_cache = {}


def _qualifiers(path):
    """The names a file uses as qualifiers ("test::")."""
    if path not in _qualifier_cache:
        found = set()
        try:
            lines = open(path, encoding='utf-8', errors='replace').read().splitlines()
        except OSError:
            lines = []
        for line in lines:
            if not line.startswith('#'):
                found.update(_QUALIFIER.findall(line))
        _qualifier_cache[path] = found
    return _qualifier_cache[path]


def seen_names(path):
    """What a source relies on finding: the names the project headers it
    includes, directly or through others, define (a helper of the same name
    in another file would be ambiguous beside them), each with its header,
    and the qualifiers it uses ("test::"), with no header."""
    seen = {}
    for qualifier in _qualifiers(path):
        seen.setdefault(qualifier, '')
    visited = set()
    pending = list(_project_includes(path))
    while pending:
        header = pending.pop()
        if header in visited:
            continue
        visited.add(header)
        pending.extend(_project_includes(header))
        if header not in _header_names:
            _header_names[header] = defined_names(header)
        # A header's qualifiers mean what they find from the header's own
        # namespace, not from the file that includes it.
        homes = [n[len('home:'):] for n in _header_names[header] if n.startswith('home:')]
        for qualifier in _qualifiers(header):
            seen.setdefault('qual:%s@%s' % (qualifier, homes[0] if homes else ''), '')
        for name in _header_names[header]:
            if name.startswith('typedef:'):
                name = name[len('typedef:'):].split('=', 1)[0]
            if name.startswith('declared:'):
                # Declared only: one name in many headers, no clash between them.
                seen.setdefault(name[len('declared:'):], '')
            else:
                seen[name] = header
    return seen


def _encloses(path, home):
    """Whether the namespace path is visible by its last name from code in
    home: its parent is home or a namespace around it."""
    parent = path.rsplit('::', 1)[0]
    return (home + '::').startswith(parent + '::')


class Group:
    def __init__(self):
        self.files = []
        self.defined = set()
        self.seen = {}  # name -> the headers that define it ('' for a qualifier)
        self.shadows = set()  # shadowing namespaces the files or their headers open
        self.qualifiers = set()  # (qualifier, the namespace of the code using it) meaning another
        self.aliases = set()  # namespace aliases the files or their headers define
        self.nested = set()  # last names of namespaces opened inside the files' own
        self.typedefs = {}  # alias -> the type it names, as written

    def clashes(self, defined, seen, shadows, qualifiers, home):
        if defined & self.defined or defined & self.seen.keys() or seen.keys() & self.defined:
            return True
        for path in shadows:
            if any(q == path.split('::')[-1] and _encloses(path, h) for q, h in self.qualifiers):
                return True
        for path in self.shadows:
            if any(q == path.split('::')[-1] and _encloses(path, h) for q, h in qualifiers):
                return True
        # One name from two different headers: two things of one name.
        for name, header in seen.items():
            if header and any(other and other != header and _same_scope(name, header, other)
                              for other in self.seen.get(name, ())):
                return True
        return False

    def typedef_clashes(self, typedefs, defined, seen):
        """An alias meets another of its name for another type, or a name
        that is not an alias."""
        for name, target in typedefs.items():
            if self.typedefs.get(name, target) != target or name in self.defined or name in self.seen:
                return True
        return any(name in defined or name in seen for name in self.typedefs)

    def add(self, source, defined, seen, shadows, qualifiers, home, aliases, nested, typedefs):
        self.files.append(source)
        self.typedefs.update(typedefs)
        self.aliases |= aliases
        self.nested |= nested
        self.defined |= defined
        self.shadows |= shadows
        self.qualifiers |= qualifiers
        for name, header in seen.items():
            self.seen.setdefault(name, set()).add(header)


def main():
    batch = max(1, int(sys.argv[1]))
    targets = {}  # target -> its groups
    generated = {}  # target -> its generated sources
    sources = []
    for line in open(sys.argv[2], encoding='utf-8'):
        fields = line.rstrip('\n').split('|')
        if len(fields) < 2 or not fields[1]:
            continue
        target, source = fields[0], fields[1]
        if fields[2:] == ['generated']:
            generated.setdefault(target, []).append(source)
            continue
        sources.append((target, source, defined_names(source), seen_names(source)))
    # A namespace that shadows a shallower one of its last name
    # (tvk::graphics::test beside tvk::test) makes "test::" in a file beside
    # it find the wrong one: a file that opens it (or includes a header that
    # does) is kept apart from files that use its last name as a qualifier
    # without opening it.
    def shadowing(path):
        short = path.split('::')[-1]
        depth = path.count('::')
        return any(other.count('::') < depth for other in _namespaces.get(short, ()))
    prefix = 'namespace:'
    for target, source, defined, seen in sources:
        opened = {n[len(prefix):] for n in list(defined) + list(seen) if n.startswith(prefix)}
        shadows = {path for path in opened if shadowing(path)}
        # A qualifier means the shadowing namespace only where that namespace
        # sits inside the file's own (tvk::quellmark::test for a file in
        # tvk::quellmark), not in a sibling (tvk::quellmark::jstring::test).
        homes = [n[len('home:'):] for n in defined if n.startswith('home:')]
        home = homes[0] if homes else ''
        meant = {path.split('::')[-1] for path in shadows if _encloses(path, home)}
        # Namespace aliases and namespaces opened inside the file's own: one of
        # each with one name is ambiguous (headers' count too).
        tagged = set(defined) | set(seen)
        aliases = {n[len('alias:'):] for n in tagged if n.startswith('alias:')}
        nested = {n[len('nested:'):] for n in tagged if n.startswith('nested:')}
        typedefs = dict(n[len('typedef:'):].split('=', 1) for n in defined if n.startswith('typedef:'))
        defined = {n for n in defined if not n.startswith((prefix, 'declared:', 'home:', 'alias:', 'nested:', 'typedef:'))}
        header_qualifiers = {tuple(n[len('qual:'):].split('@', 1)) for n in seen if n.startswith('qual:')}
        seen = {name: header for name, header in seen.items()
                if not name.startswith((prefix, 'home:', 'alias:', 'nested:', 'qual:')) and name not in defined}
        qualifiers = {(name, home) for name, header in seen.items() if not header and name not in meant}
        # A header's qualifier already finds a shadowing namespace that the
        # file or its headers open where the header's code sits.
        qualifiers |= {(q, h) for q, h in header_qualifiers
                       if not any(path.split('::')[-1] == q and _encloses(path, h) for path in shadows)}
        groups = targets.setdefault(target, [])
        for group in groups:
            if len(group.files) < batch and not group.clashes(defined, seen, shadows, qualifiers, home) and \
                    not (aliases & group.nested or nested & group.aliases) and not group.typedef_clashes(typedefs, defined, seen):
                group.add(source, defined, seen, shadows, qualifiers, home, aliases, nested, typedefs)
                break
        else:
            group = Group()
            group.add(source, defined, seen, shadows, qualifiers, home, aliases, nested, typedefs)
            groups.append(group)
    for target, files in generated.items():
        for source in files:
            group = Group()
            group.files.append(source)
            targets.setdefault(target, []).append(group)
    for target, groups in targets.items():
        for number, group in enumerate(groups):
            for source in group.files:
                print('%s|%d|%s' % (target, number, source))


def self_test():
    """Groups the sources of a small tree by running this script on it, as
    CMake does: files that share a helper are kept apart, and a generated
    source leaves the groups as they were whether or not it exists yet."""
    import subprocess
    import tempfile

    failures = []

    def groups(folder, lines):
        request = os.path.join(folder, 'request.txt')
        with open(request, 'w', encoding='utf-8') as out:
            out.write(''.join(line + '\n' for line in lines))
        result = subprocess.run([sys.executable, os.path.abspath(__file__), '4', request],
                                capture_output=True, text=True)
        if result.returncode != 0:
            failures.append('the script failed: ' + result.stderr.strip())
            return {}
        found = {}
        for line in result.stdout.splitlines():
            target, number, source = line.split('|', 2)
            found[os.path.basename(source)] = (target, int(number))
        return found

    def write(folder, name, text):
        with open(os.path.join(folder, name), 'w', encoding='utf-8') as out:
            out.write(text)

    with tempfile.TemporaryDirectory() as folder:
        write(folder, 'shared.h', 'namespace tvk {\nstruct Shared {};\n}  // namespace tvk\n')
        write(folder, 'first.cpp', 'namespace {\nint Helper() { return 1; }\n}  // namespace\n')
        write(folder, 'second.cpp', 'namespace {\nint Helper() { return 2; }\n}  // namespace\n')
        write(folder, 'third.cpp', '#include "shared.h"\nint Third() { return 3; }\n')
        made = os.path.join(folder, 'made.cpp')
        lines = ['lib|' + os.path.join(folder, name) for name in ('first.cpp', 'second.cpp', 'third.cpp')]
        lines.append('lib|%s|generated' % made)
        before = groups(folder, lines)
        expected = {'first.cpp': ('lib', 0), 'second.cpp': ('lib', 1), 'third.cpp': ('lib', 0),
                    'made.cpp': ('lib', 2)}
        if before != expected:
            failures.append('groups before the build: %s, expected %s' % (before, expected))
        # Once built, the generated source defines the helper and a type of
        # the shared header: read, it would have moved the others.
        write(folder, 'made.cpp', '#include "shared.h"\nnamespace {\nint Helper() { return 4; }\n'
                                  'struct Shared {};\n}  // namespace\n')
        after = groups(folder, lines)
        if after != before:
            failures.append('groups after the build: %s, before it: %s' % (after, before))
    for failure in failures:
        print('unity_groups.py self-test: ' + failure, file=sys.stderr)
    if not failures:
        print('unity_groups.py self-test: passed')
    return 1 if failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    main()
