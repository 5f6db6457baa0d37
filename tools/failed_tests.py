#!/usr/bin/env python3
"""Sorts the tests a CTest run failed by what their output shows, for
tools/test.sh to choose which of them run once more.

  report  a sanitizer found a fault (an AddressSanitizer or leak report, an
          undefined behaviour "runtime error:"), or the output was cut so a
          report may be missing: a failure, never run again
  tracer  the program's tests passed, and then the leak check's tracer died
          at exit ("LeakSanitizer has encountered a fatal error"): the check
          did not run, nothing was found; the test runs once more
  other   anything else (an assertion, a time-out, a crash)

Where the run collects the sanitizers' reports in files (tools/test.sh
--sanitize, --tsan: tools/sanitizer_reports.py), a test's output is read
together with the files of its processes, where the reports now are.

Usage: failed_tests.py <CTest's JUnit file> <Testing/Temporary/LastTestsFailed.log>
                       [<reports folder> <ctest --show-only=json-v1 file>]
         prints one line a failed test: "<kind>|<test>|<reason>"
       failed_tests.py --passed <CTest's JUnit file>
         prints the tests that passed, one a line
       failed_tests.py --self-test
"""
import contextlib
import io
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sanitizer_reports  # noqa: E402

_TRACER_DIED = sanitizer_reports.TRACER_DIED

_TRACER_SIGNAL = re.compile(r'(Tracer caught signal \d+)')
_PASSED = re.compile(r'^\[  PASSED  \] ', re.M)
_FAILED = re.compile(r'^\[  FAILED  \] ', re.M)


def classify(output):
    """(kind, reason) of one failed test's output."""
    kind, reason = sanitizer_reports.report_line(output)
    if kind:
        return kind, reason
    if sanitizer_reports.tracer_died(output) and _PASSED.search(output) and not _FAILED.search(output):
        signal = _TRACER_SIGNAL.search(output)
        what = signal.group(1) if signal else 'a fatal error'
        return 'tracer', 'the tests passed, then the leak check\'s tracer died (%s)' % what
    return 'other', 'failed with no sanitizer report'


def outputs(junit):
    """Each test's output in CTest's JUnit file."""
    found = {}
    for case in ElementTree.parse(junit).getroot().iter('testcase'):
        out = case.find('system-out')
        found[case.get('name')] = (out.text or '') if out is not None else ''
    return found


def passed(junit):
    """The tests CTest's JUnit file records as passed."""
    try:
        cases = ElementTree.parse(junit).getroot().iter('testcase')
        return [case.get('name') for case in cases if case.get('status') == 'run']
    except (OSError, ElementTree.ParseError):
        return []


def main(junit, failed_list, reports=None, tests_json=None):
    try:
        by_name = outputs(junit)
    except (OSError, ElementTree.ParseError) as error:
        print('failed_tests.py: cannot read %s: %s' % (junit, error), file=sys.stderr)
        by_name = {}
    files = {}
    if reports:
        files = sanitizer_reports.texts_by_test(reports, sanitizer_reports.test_commands(tests_json))
    for line in open(failed_list, encoding='utf-8', errors='replace'):
        name = line.rstrip('\n').partition(':')[2]
        if not name:
            continue
        if name in by_name:
            kind, reason = classify(by_name[name] + '\n' + files.get(name, ''))
        else:
            kind, reason = 'other', 'no output recorded'
        print('%s|%s|%s' % (kind, name, reason))
    return 0


# Outputs written here in the shape the sanitizers and GoogleTest print.
_PASSED_RUN = '[==========] 1 test from 1 test suite ran. (40 ms total)\n[  PASSED  ] 1 test.\n'
_LEAK = ('\n=================================================================\n'
         '==123==ERROR: LeakSanitizer: detected memory leaks\n\n'
         'Direct leak of 16 byte(s) in 1 object(s) allocated from:\n    #0 0x1 in operator new\n\n'
         'SUMMARY: AddressSanitizer: 16 byte(s) leaked in 1 allocation(s).\n')
_CASES = [
    ('tracer death after passing tests', _PASSED_RUN + _TRACER_DIED, 'tracer'),
    ('tracer death without its signal line', _PASSED_RUN + _TRACER_DIED.split('\n', 1)[1], 'tracer'),
    ('leak report', _PASSED_RUN + _LEAK, 'report'),
    ('leak report and a tracer death', _PASSED_RUN + _LEAK + _TRACER_DIED, 'report'),
    ('heap overflow', '==9==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1\n' + _TRACER_DIED, 'report'),
    ('undefined behaviour', 'a.cpp:3:7: runtime error: signed integer overflow\n' + _PASSED_RUN + _TRACER_DIED,
     'report'),
    ('race', 'WARNING: ThreadSanitizer: data race (pid=5)\n' + _PASSED_RUN, 'report'),
    ('report of a program the test ran', 'client_test.cpp:40: Failure\nthe client says: '
     '==77==ERROR: AddressSanitizer: heap-use-after-free on address 0x2\n[  FAILED  ] Client.Runs\n', 'report'),
    ('output cut', _PASSED_RUN + '...\n[This part of the test output was removed since it exceeds the threshold '
     'of 4194304 bytes.]\n...\n' + _TRACER_DIED, 'report'),
    ('failed test, then a tracer death', '[  FAILED  ] Suite.Test\n' + _TRACER_DIED, 'other'),
    ('tracer death with no test verdict', _TRACER_DIED, 'other'),
    ('assertion', 'a_test.cpp:12: Failure\n[  FAILED  ] Suite.Test (3 ms)\n', 'other'),
    ('time-out', '', 'other'),
]


def self_test():
    failures = []
    for name, output, kind in _CASES:
        got = classify(output)[0]
        if got != kind:
            failures.append('%s: %s, expected %s' % (name, got, kind))
    # Through the files CTest writes: a name CTest escapes in XML, a test
    # whose output is missing.
    with tempfile.TemporaryDirectory() as folder:
        junit = os.path.join(folder, 'run.xml')
        with open(junit, 'w', encoding='utf-8') as out:
            out.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="3">\n'
                      '<testcase name="gl.Draw/Formats.Pick/0" status="fail"><system-out>%s</system-out></testcase>\n'
                      '<testcase name="net.Leak" status="fail"><system-out>%s</system-out></testcase>\n'
                      '<testcase name="net.Ok" status="run"><system-out></system-out></testcase>\n'
                      '</testsuite>\n' % (_PASSED_RUN + _TRACER_DIED, _LEAK.replace('&', '&amp;')))
        failed = os.path.join(folder, 'LastTestsFailed.log')
        with open(failed, 'w', encoding='utf-8') as out:
            out.write('4:gl.Draw/Formats.Pick/0\n9:net.Leak\n12:net.Gone\n')
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            main(junit, failed)
        kinds = [line.split('|')[:2] for line in printed.getvalue().splitlines()]
        expected = [['tracer', 'gl.Draw/Formats.Pick/0'], ['report', 'net.Leak'], ['other', 'net.Gone']]
        if kinds != expected:
            failures.append('from the files: %s, expected %s' % (kinds, expected))
        if passed(junit) != ['net.Ok']:
            failures.append('passed: %s, expected net.Ok alone' % passed(junit))
        # With the reports in files: a test whose output shows passing tests
        # and no report, and whose client's file holds one; one whose own
        # file holds its tracer's death.
        reports = os.path.join(folder, 'reports')
        os.makedirs(os.path.join(reports, 'e2e-x'))
        os.makedirs(os.path.join(reports, 'gl-y'))
        for path, text in [('e2e-x/command', '/b/e2e_tests\n--gtest_filter=Client.Ends\n'),
                           ('e2e-x/report.quellclient.8', _LEAK),
                           ('gl-y/command', '/b/gl_tests\n--gtest_filter=Draw.Lines\n'),
                           ('gl-y/report.gl_tests.9', _TRACER_DIED)]:
            with open(os.path.join(reports, path), 'w', encoding='utf-8') as out:
                out.write(text)
        tests_json = os.path.join(folder, 'tests.json')
        with open(tests_json, 'w', encoding='utf-8') as out:
            out.write('{"tests": [{"name": "e2e.Client.Ends", "command": ["/b/e2e_tests", "--gtest_filter=Client.Ends"]},'
                      ' {"name": "gl.Draw.Lines", "command": ["/b/gl_tests", "--gtest_filter=Draw.Lines"]}]}')
        with open(junit, 'w', encoding='utf-8') as out:
            out.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="(empty)" tests="2">\n'
                      '<testcase name="e2e.Client.Ends" status="fail"><system-out>%s</system-out></testcase>\n'
                      '<testcase name="gl.Draw.Lines" status="fail"><system-out>%s</system-out></testcase>\n'
                      '</testsuite>\n' % (_PASSED_RUN, _PASSED_RUN))
        with open(failed, 'w', encoding='utf-8') as out:
            out.write('1:e2e.Client.Ends\n2:gl.Draw.Lines\n')
        for given, expected in [((), [['other', 'e2e.Client.Ends'], ['other', 'gl.Draw.Lines']]),
                                ((reports, tests_json), [['report', 'e2e.Client.Ends'], ['tracer', 'gl.Draw.Lines']])]:
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                main(junit, failed, *given)
            kinds = [line.split('|')[:2] for line in printed.getvalue().splitlines()]
            if kinds != expected:
                failures.append('with reports in files %s: %s, expected %s' % (bool(given), kinds, expected))
    for failure in failures:
        print('failed_tests.py self-test: ' + failure, file=sys.stderr)
    if not failures:
        print('failed_tests.py self-test: passed')
    return 1 if failures else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    if len(sys.argv) == 3 and sys.argv[1] == '--passed':
        print('\n'.join(passed(sys.argv[2])))
        sys.exit(0)
    if len(sys.argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
