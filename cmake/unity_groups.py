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

Usage: unity_groups.py <batch size> <file of "<target>|<source>" lines>
Prints one line a source: "<target>|<group number>|<source>".
"""
import os
import re
import sys

# Definitions at file scope start in column 0 (namespaces are not indented).
_DEFINITIONS = [
    re.compile(r'^(?:TEST|TEST_F|TEST_P|TYPED_TEST)\(\s*(\w+)\s*,\s*(\w+)\s*\)'),
    re.compile(r'^(?:template\s*<.*>\s*)?(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?[:{]'),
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
_QUALIFIER = re.compile(r'\b(\w+)::')
# A type declared, not defined: "class Client;". In a header it still makes a
# file's own helper of that name ambiguous.
_DECLARATION = re.compile(r'^(?:class|struct|union|enum(?:\s+class)?)\s+(\w+)\s*;')
_SKIP = ('namespace', 'return', 'using namespace', 'extern', 'friend', 'typedef', 'public', 'private', 'protected')


def defined_names(path):
    names = set()
    try:
        text = open(path, encoding='utf-8', errors='replace').read()
    except OSError:
        return names
    outer = True
    outer_path = ''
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
                else:
                    name = match.group(1)
                    if name not in ('main', 'operator', 'const', 'override'):
                        names.add(name)
                break
    return names


_INCLUDE = re.compile(r'^#include\s+"([^"]+)"')
# Where "x/y.h" is looked for, after the including file's own folder: the
# include roots and the test support folders programs add.
_ROOTS = ('libs', 'tools', 'projects', 'tools/testsupport', 'projects/quellclient/testsupport')
_top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_header_names = {}
_namespaces = {}  # a namespace's last name -> the whole names it is opened under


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
        for qualifier in _qualifiers(header):
            seen.setdefault(qualifier, '')
        if header not in _header_names:
            _header_names[header] = defined_names(header)
        for name in _header_names[header]:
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
        self.qualifiers = set()  # (qualifier, the file's namespace) of qualifiers meaning another

    def clashes(self, defined, seen, shadows, qualifiers, home):
        if defined & self.defined or defined & self.seen.keys() or seen.keys() & self.defined:
            return True
        for path in shadows:
            if any(q == path.split('::')[-1] and _encloses(path, h) for q, h in self.qualifiers):
                return True
        for path in self.shadows:
            if path.split('::')[-1] in qualifiers and _encloses(path, home):
                return True
        # One name from two different headers: two things of one name.
        for name, header in seen.items():
            if header and any(other and other != header for other in self.seen.get(name, ())):
                return True
        return False

    def add(self, source, defined, seen, shadows, qualifiers, home):
        self.files.append(source)
        self.defined |= defined
        self.shadows |= shadows
        self.qualifiers |= {(q, home) for q in qualifiers}
        for name, header in seen.items():
            self.seen.setdefault(name, set()).add(header)


def main():
    batch = max(1, int(sys.argv[1]))
    targets = {}  # target -> its groups
    sources = []
    for line in open(sys.argv[2], encoding='utf-8'):
        target, _, source = line.rstrip('\n').partition('|')
        if not source:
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
        defined = {n for n in defined if not n.startswith((prefix, 'declared:', 'home:'))}
        seen = {name: header for name, header in seen.items()
                if not name.startswith((prefix, 'home:')) and name not in defined}
        qualifiers = {name for name, header in seen.items() if not header} - meant
        groups = targets.setdefault(target, [])
        for group in groups:
            if len(group.files) < batch and not group.clashes(defined, seen, shadows, qualifiers, home):
                group.add(source, defined, seen, shadows, qualifiers, home)
                break
        else:
            group = Group()
            group.add(source, defined, seen, shadows, qualifiers, home)
            groups.append(group)
    for target, groups in targets.items():
        for number, group in enumerate(groups):
            for source in group.files:
                print('%s|%d|%s' % (target, number, source))


if __name__ == '__main__':
    main()
