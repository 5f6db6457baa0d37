#!/usr/bin/env python3
"""The sanitizers' reports of every process a test run started, for
tools/test.sh --sanitize and --tsan to fail the run on.

The run names a reports folder (TVK_SANITIZER_REPORTS); each test program
makes a folder of its own in it, with its command, and points every
sanitizer's log path there (tools/testsupport/test_seal.cpp), for itself
and for every process it starts: a runtime writes a process's reports into
"report.<program>.<pid>" there instead of onto its output, so a report of a
child whose test passed (a death test's child, the client program a test
ran) is still found. A process outside any test program writes into the
folder's own "report.<program>.<pid>".

Each file is one process's, and of one kind:

  report   a sanitizer found a fault (an AddressSanitizer, leak or
           ThreadSanitizer report, an undefined behaviour "runtime error:"):
           the run fails, whether or not its test passed
  excused  a report of a process its test declared would end by one
           (tools/testsupport/expected_sanitizer_report.h: a file
           "expected-<pid>" beside it whose text every report's opening line
           holds);
           named, fails nothing
  tracer   the leak check's tracer died at exit (now and then on a loaded
           machine): no check ran, nothing was found; the test's own result,
           run again, decides (tools/failed_tests.py)
  note     anything else a runtime wrote (a warning): named, fails nothing
A file that holds nothing but the leak check's count of the leaks its
suppressions matched (tools/lsan.supp) is none of these.

Usage: sanitizer_reports.py check <reports folder> <ctest --show-only=json-v1 file> [<keep folder>]
         prints "<kind>|<test>|<program> <pid>|<its first report line>" a
         file, and copies each into the keep folder; the status is 1 when
         any is a report
       sanitizer_reports.py --self-test
"""
import contextlib
import io
import json
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_leftovers  # noqa: E402

# What tells of a report in a process's text, or in a test's output (tools/
# failed_tests.py reads them there).
_REPORTS = [
    # Anywhere in a line: a test that runs the client quotes the report of
    # the client's own output in its failure message.
    (re.compile(r'==\d+==ERROR: (\w+Sanitizer: [^\n]*)'), None),
    (re.compile(r'(SUMMARY: \w+Sanitizer: [^\n]*)'), None),
    (re.compile(r'(runtime error: [^\n]*)'), None),
    (re.compile(r'(WARNING: ThreadSanitizer: [^\n]*)'), None),
    # CTest keeps the head and the tail of a long output: a report in the
    # part it dropped cannot be ruled out.
    (re.compile(r'^\[This part of the test output was removed[^\n]*', re.M), 'output cut, a report may be missing'),
]
_TRACER = re.compile(r'LeakSanitizer has encountered a fatal error')


def report_line(output):
    """('report', the report's first line) where the output holds one (or
    was cut where it could), else (None, None)."""
    for pattern, reason in _REPORTS:
        match = pattern.search(output)
        if match:
            return 'report', reason or match.group(1).strip()
    return None, None


def report_lines(output):
    """Every line that tells of a report."""
    return [match.group(1).strip() for pattern, reason in _REPORTS if reason is None
            for match in pattern.finditer(output)]


def tracer_died(output):
    return bool(_TRACER.search(output))


# "report.<program>.<pid>", or without the program where the options do
# not ask for its name (log_exe_name).
_FILE = re.compile(r'^report\.(?:(.+)\.)?(\d+)$')


def test_commands(tests_json):
    """Each test's command (a tuple) to its CTest name, from
    `ctest --show-only=json-v1`."""
    try:
        with open(tests_json, encoding='utf-8') as listing:
            tests = json.load(listing).get('tests', [])
    except (OSError, ValueError):
        return {}
    return {tuple(test.get('command', [])): test['name'] for test in tests if 'name' in test}


def program_test(folder, commands):
    """The test whose program made the folder, by its command; else by the
    filter it was given; else the command itself."""
    try:
        with open(os.path.join(folder, 'command'), encoding='utf-8', errors='replace') as command_file:
            arguments = command_file.read().rstrip('\n').split('\n')
    except OSError:
        return '(a test program that wrote no command)'
    if tuple(arguments) in commands:
        return commands[tuple(arguments)]
    by_filter = test_leftovers.seal_test(folder, sorted(commands.values()))
    if by_filter:
        return by_filter
    return 'not a test: ' + ' '.join([os.path.basename(arguments[0])] + arguments[1:])


# The leak check's count of the suppressed leaks (tools/lsan.supp), which
# it writes at every exit where one matched: no report.
_SUPPRESSIONS_USED = re.compile(r'^-{20,}\nSuppressions used:\n(?:.*\n)*?-{20,}\n', re.M)


def kind_of(text, expected=None):
    """(kind, the first line that tells it) of one process's file, or
    (None, None) when it holds nothing but the suppressions' count; expected
    is the text its test declared every report line of it holds, or None."""
    if not _SUPPRESSIONS_USED.sub('', text).strip():
        return None, None
    kind, line = report_line(text)
    if kind == 'report':
        if expected:
            # Each report's opening line (its summary repeats its kind in
            # other words).
            openings = [found for found in report_lines(text) if not found.startswith('SUMMARY:')]
            if openings and all(expected in found for found in openings):
                return 'excused', line
        return 'report', line
    if tracer_died(text):
        return 'tracer', 'the leak check\'s tracer died at exit'
    first = next((found.strip() for found in text.splitlines() if found.strip()), '(empty)')
    return 'note', first


def collect(reports, commands):
    """(kind, test, process, line, path) of each process's file."""
    found = []
    folders = [(reports, 'outside any test program')]
    for entry in sorted(os.listdir(reports)) if os.path.isdir(reports) else []:
        path = os.path.join(reports, entry)
        if os.path.isdir(path):
            folders.append((path, None))
    for folder, test in folders:
        for entry in sorted(os.listdir(folder)):
            match = _FILE.match(entry)
            path = os.path.join(folder, entry)
            if not match or not os.path.isfile(path):
                continue
            with open(path, encoding='utf-8', errors='replace') as report:
                text = report.read()
            if not text.strip():
                continue
            expected = None
            try:
                with open(os.path.join(folder, 'expected-' + match.group(2)), encoding='utf-8') as marker:
                    expected = marker.read().strip()
            except OSError:
                pass
            kind, line = kind_of(text, expected)
            if kind is None:
                continue
            process = '%s %s' % (match.group(1) or 'process', match.group(2))
            found.append((kind, test or program_test(folder, commands), process, line, path))
    return found


def texts_by_test(reports, commands):
    """Each test's files' text together, for tools/failed_tests.py to read
    beside the test's output."""
    texts = {}
    for _, test, _, _, path in collect(reports, commands):
        with open(path, encoding='utf-8', errors='replace') as report:
            texts[test] = texts.get(test, '') + report.read()
    return texts


def check(reports, tests_json, keep=None):
    """Prints each file's line; with `keep`, copies each file (and its
    folder's command and excuses) there, for after the run's folder goes."""
    found = collect(reports, test_commands(tests_json))
    for kind, test, process, line, path in found:
        print('%s|%s|%s|%s' % (kind, test, process, line))
        if keep:
            folder = os.path.dirname(path)
            into = os.path.join(keep, os.path.relpath(folder, reports))
            os.makedirs(into, exist_ok=True)
            for entry in os.listdir(folder):
                if entry == 'command' or entry.startswith('expected-') or entry == os.path.basename(path):
                    shutil.copy(os.path.join(folder, entry), into)
    return 1 if any(kind == 'report' for kind, _, _, _, _ in found) else 0


_UAF = ('=================================================================\n'
        '==31184==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010\n'
        'WRITE of size 1 at 0x602000000010 thread T0\n    #0 0x1 in tvk::Thread::Start\n'
        'SUMMARY: AddressSanitizer: heap-use-after-free thread.h:40 in tvk::Thread::Start\n')
# A tracer's death at exit, in the shape the leak check prints it.
TRACER_DIED = ('Tracer caught signal 11: addr=0x7f0 pc=0x7f1 sp=0x7f2\n'
                '==123==LeakSanitizer has encountered a fatal error.\n'
                '==123==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1\n')
_SEGV = ('==7==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000010\n'
         'SUMMARY: AddressSanitizer: SEGV crash.cpp:3 in Crash\n')


def _self_test():
    failures = []
    with tempfile.TemporaryDirectory() as reports:
        def write(path, text):
            with open(os.path.join(reports, path), 'w', encoding='utf-8') as out:
                out.write(text)
        # A test program's folder, its command the test's own; its client's
        # use after free, though the test passed; a tracer's death; a
        # warning; an empty file (a runtime opened it, wrote nothing).
        os.mkdir(os.path.join(reports, 'quellclient_e2e-a1'))
        write('quellclient_e2e-a1/command', '/b/quellclient_e2e_tests\n--gtest_filter=NoDisplay.Ends\n')
        write('quellclient_e2e-a1/report.quellclient.31184', _UAF)
        write('quellclient_e2e-a1/report.quellclient_e2e_tests.40', TRACER_DIED)
        write('quellclient_e2e-a1/report.quellclient.41', '==41==WARNING: failed to allocate 0x10 bytes\n')
        write('quellclient_e2e-a1/report.quellclient.42', '')
        suppressed = ('-----------------------------------------------------\nSuppressions used:\n'
                      '  count      bytes template\n      3        146 libSDL2\n'
                      '-----------------------------------------------------\n')
        write('quellclient_e2e-a1/report.quellclient.43', suppressed)
        write('quellclient_e2e-a1/report.quellclient.44', _UAF + suppressed)
        # A death test's child declared to end by a SEGV report: excused;
        # another process's report beside it, or one of another kind, not.
        os.mkdir(os.path.join(reports, 'callstack-b2'))
        write('callstack-b2/command', '/b/callstack_tests\n--gtest_filter=Crash.Handled\n--desktop=twm\n')
        write('callstack-b2/report.callstack_tests.7', _SEGV)
        write('callstack-b2/expected-7', 'SEGV on unknown address\n')
        write('callstack-b2/report.callstack_tests.8', _SEGV)
        write('callstack-b2/report.callstack_tests.9', _UAF)
        write('callstack-b2/expected-9', 'SEGV on unknown address\n')
        # A program no test names by its command, found by its filter; one
        # outside any test program; a folder with no command.
        os.mkdir(os.path.join(reports, 'net-c3'))
        write('net-c3/command', '/elsewhere/net_tests\n--gtest_filter=Socket.Reads\n')
        write('net-c3/report.net_tests.5', 'a.cpp:3:7: runtime error: signed integer overflow\n')
        write('report.cachegen.6', _UAF)
        os.mkdir(os.path.join(reports, 'x-d4'))
        write('x-d4/report.x_tests.3', 'WARNING: ThreadSanitizer: data race (pid=3)\n')
        tests_json = os.path.join(reports, 'tests.json')
        with open(tests_json, 'w', encoding='utf-8') as out:
            json.dump({'tests': [
                {'name': 'quellclient_e2e.NoDisplay.Ends',
                 'command': ['/b/quellclient_e2e_tests', '--gtest_filter=NoDisplay.Ends']},
                {'name': 'callstack.Crash.Handled/twm',
                 'command': ['/b/callstack_tests', '--gtest_filter=Crash.Handled', '--desktop=twm']},
                {'name': 'callstack.Crash.Handled/i3',
                 'command': ['/b/callstack_tests', '--gtest_filter=Crash.Handled', '--desktop=i3']},
                {'name': 'net.Socket.Reads', 'command': ['/b/net_tests', '--gtest_filter=Socket.Reads']}]}, out)
        got = sorted((kind, test, process) for kind, test, process, _, _ in
                     collect(reports, test_commands(tests_json)))
        wanted = sorted([
            ('report', 'quellclient_e2e.NoDisplay.Ends', 'quellclient 31184'),
            ('report', 'quellclient_e2e.NoDisplay.Ends', 'quellclient 44'),
            ('tracer', 'quellclient_e2e.NoDisplay.Ends', 'quellclient_e2e_tests 40'),
            ('note', 'quellclient_e2e.NoDisplay.Ends', 'quellclient 41'),
            ('excused', 'callstack.Crash.Handled/twm', 'callstack_tests 7'),
            ('report', 'callstack.Crash.Handled/twm', 'callstack_tests 8'),
            ('report', 'callstack.Crash.Handled/twm', 'callstack_tests 9'),
            ('report', 'net.Socket.Reads', 'net_tests 5'),
            ('report', 'outside any test program', 'cachegen 6'),
            ('report', '(a test program that wrote no command)', 'x_tests 3')])
        if got != wanted:
            failures.append('collected %s,\n  wanted %s' % (got, wanted))
        keep = os.path.join(reports, 'kept')
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            status = check(reports, tests_json, keep)
        if status != 1 or len(printed.getvalue().splitlines()) != len(wanted):
            failures.append('check: status %d, printed %r' % (status, printed.getvalue()))
        for kept in ['quellclient_e2e-a1/command', 'quellclient_e2e-a1/report.quellclient.31184',
                     'callstack-b2/expected-7', 'report.cachegen.6']:
            if not os.path.isfile(os.path.join(keep, kept)):
                failures.append('not kept: ' + kept)
        texts = texts_by_test(reports, test_commands(tests_json))
        if 'heap-use-after-free' not in texts.get('quellclient_e2e.NoDisplay.Ends', ''):
            failures.append('the test\'s texts miss its client\'s report')
    for failure in failures:
        print('sanitizer_reports.py self-test: ' + failure, file=sys.stderr)
    if not failures:
        print('sanitizer_reports.py self-test: passed')
    return 1 if failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(_self_test())
    if len(sys.argv) in (4, 5) and sys.argv[1] == 'check':
        sys.exit(check(*sys.argv[2:]))
    print(__doc__, file=sys.stderr)
    sys.exit(2)
