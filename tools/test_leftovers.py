#!/usr/bin/env python3
"""What a test run left behind, for tools/test.sh to fail the run on: each
leftover is named, and then ended or removed.

  processes  a process still running that the run started: one below the
             run's own process in the process tree (tools/test.sh makes
             itself its descendants' subreaper, so a program that left its
             parent, cleared its environment or started a session of its
             own is still below it), or one whose environment names the
             run's folder (every process the tests start inherits its HOME
             and TMPDIR) or its bus address (what the run's bus started);
             each is killed. Anything else runs on untouched, whatever its
             program and whenever it started: a client, a test world or a
             debugger that the user started from the same checkout meanwhile
             is the user's
  x-files    an X server's lock file (/tmp/.X<n>-lock) naming a process
             gone, or a socket's file (/tmp/.X11-unix/X<n>) nothing listens
             on, of an X server the run started: the test support names each
             server it starts in the run's folder (TVK_RUN_X_SERVERS, a file
             a server: its number, the processes its lock may name, its
             socket file's identity), and so does the run for its own; each
             is removed. Another program's X files, stale or not, made
             during the run or before, are neither blamed nor touched
  failed     what a test that failed in the first run left (a test killed at
             its time-out leaves its program's folder, and what it started
             runs on): the folder under the run's TMPDIR, whose "command"
             names the test, the processes whose environment names that
             folder, and, when any test failed, the X files, which name no
             test; ended or removed as the others, and the failed test's
             own result (its run again) decides, not this

Usage: test_leftovers.py subreaper <program> [<argument>...]
         makes this process its descendants' subreaper (an orphan below it
         becomes its child, not init's) and runs the program in its place,
         which keeps that; TVK_RUN_SUBREAPER then holds the process's pid
       test_leftovers.py x-record <X servers folder> <program> [<argument>...]
         names the X server of DISPLAY (xvfb-run's, the run's own) in the
         folder, then runs the program in its place
       test_leftovers.py check <run folder> <bus address> <the run's pid>
                         <X servers folder> [<the first run's failed tests, CTest's names>]
         prints "<kind>|<what>" a leftover; the status is 1 when any but
         "failed" ones
       test_leftovers.py --self-test
"""
import contextlib
import ctypes
import fnmatch
import io
import glob
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

_X_FILES = ['tmp/.X*-lock', 'tmp/.X11-unix/X*']


def x_files(root='/'):
    found = []
    for pattern in _X_FILES:
        found.extend(glob.glob(os.path.join(root, pattern)))
    return sorted(found)


def _display_number(path):
    """The display number an X file is of, or None."""
    name = os.path.basename(path)
    number = name[2:-5] if name.endswith('-lock') else name[1:]
    return int(number) if number.isdigit() else None


def read_x_servers(folder):
    """{display number: [record]} of the servers the run started; a record
    is {'pids': set, 'socket': (device, inode, change time in ns) or None,
    'seal': the test program's folder or ''}."""
    servers = {}
    for path in glob.glob(os.path.join(folder, '*')) if folder else []:
        record = {'pids': set(), 'socket': None, 'seal': ''}
        number = None
        try:
            with open(path) as record_file:
                for line in record_file:
                    key, _, value = line.rstrip('\n').partition(' ')
                    if key == 'display':
                        number = int(value)
                    elif key == 'pid':
                        record['pids'].add(int(value))
                    elif key == 'socket':
                        record['socket'] = tuple(int(field) for field in value.split())
                    elif key == 'seal':
                        record['seal'] = value
        except (OSError, ValueError):
            continue
        if number is not None:
            servers.setdefault(number, []).append(record)
    return servers


def record_x_server(folder, display, root='/'):
    """Names the server of the display in the folder as the test support
    does (tools/testsupport/window_manager.h): the pid its lock file names,
    its socket file's identity."""
    number = display.lstrip(':').split('.')[0]
    if not number.isdigit():
        return False
    lines = ['display %s' % number]
    try:
        with open(os.path.join(root, 'tmp/.X%s-lock' % number)) as lock:
            lines.append('pid %d' % int(lock.read().strip()))
    except (OSError, ValueError):
        pass
    try:
        made = os.stat(os.path.join(root, 'tmp/.X11-unix/X%s' % number))
        lines.append('socket %d %d %d' % (made.st_dev, made.st_ino, made.st_ctime_ns))
    except OSError:
        pass
    descriptor, _ = tempfile.mkstemp(prefix='X%s-' % number, dir=folder)
    with os.fdopen(descriptor, 'w') as record:
        record.write('\n'.join(lines) + '\n')
    return True


def run_x_file(path, servers):
    """The record of the run's server whose file this is, or None: a lock
    naming a process the record names, a socket file that is the very one
    the server made (the same inode, made at the same moment; the number
    may have been another program's since)."""
    number = _display_number(path)
    for record in servers.get(number, []) if number is not None else []:
        if path.endswith('-lock'):
            try:
                with open(path) as lock:
                    if int(lock.read().strip()) in record['pids']:
                        return record
            except (OSError, ValueError):
                pass
        elif record['socket']:
            try:
                made = os.stat(path)
            except OSError:
                continue
            if (made.st_dev, made.st_ino, made.st_ctime_ns) == record['socket']:
                return record
    return None


def _alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def stale_x_file(path):
    """Whether an X file names a server that is gone."""
    if path.endswith('-lock'):
        try:
            with open(path) as lock:
                return not _alive(int(lock.read().strip()))
        except (OSError, ValueError):
            return False
    return not _listened_on(path)


# The kernel marks a listening socket's flags so (__SO_ACCEPTCON).
_ACCEPTS_CONNECTIONS = 0x10000


def _listened_on(path):
    """Whether a socket bound to the path listens, as the kernel's table of
    local sockets tells it. Never asked by connecting: the file may be
    another run's live server's since its number was freed, and a
    connection made and closed would be a client that server never had,
    and one it logs."""
    try:
        with open('/proc/net/unix') as table:
            next(table, None)
            for line in table:
                # Num: RefCount Protocol Flags Type St Inode [Path]
                fields = line.split(None, 7)
                if len(fields) == 8 and fields[7].rstrip('\n') == path and \
                        int(fields[3], 16) & _ACCEPTS_CONNECTIONS:
                    return True
    except (OSError, ValueError):
        return True
    return False


_PR_SET_CHILD_SUBREAPER = 36


def become_subreaper():
    """Whether this process is now its descendants' subreaper: the setting
    outlives an exec, not a fork."""
    libc = ctypes.CDLL(None, use_errno=True)
    return libc.prctl(_PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0


def _stat(pid):
    """(state, parent) of a process."""
    with open('/proc/%d/stat' % pid) as stat:
        text = stat.read()
    # The name in parentheses may hold spaces; the fields after it are plain.
    fields = text[text.rindex(')') + 2:].split()
    return fields[0], int(fields[1])


def _ancestors():
    mine = set()
    pid = os.getpid()
    while pid > 1:
        mine.add(pid)
        try:
            pid = _stat(pid)[1]
        except (OSError, ValueError):
            break
    return mine


def _parents():
    """Each live process's parent; zombies and kernel threads left out."""
    parents = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            state, parent = _stat(int(entry))
        except (OSError, ValueError):
            continue  # gone meanwhile
        if state not in ('Z', 'X') and parent != 2 and int(entry) != 2:
            parents[int(entry)] = parent
    return parents


def _below(pid, root, parents):
    while pid in parents and pid > 1:
        pid = parents[pid]
        if pid == root:
            return True
    return False


def leftover_processes(run_folder, bus_address, root):
    """(pid, what, seal) of each process the run left running: below the
    run's process `root` (0: none), or marked by its folder or bus in its
    environment; seal is the test program's folder its environment names,
    or ''."""
    marks = [mark.encode() for mark in (run_folder, bus_address) if mark]
    skip = _ancestors()
    parents = _parents()
    found = []
    for pid in sorted(parents):
        if pid in skip:
            continue
        try:
            with open('/proc/%d/environ' % pid, 'rb') as environ:
                environment = environ.read()
            with open('/proc/%d/cmdline' % pid, 'rb') as cmdline:
                command = cmdline.read().replace(b'\0', b' ').decode(errors='replace').strip()
        except (OSError, ValueError):
            # Gone meanwhile, or another user's, whose environment is
            # closed: still the run's when it is below it.
            environment, command = b'', ''
            if not (root and _below(pid, root, parents)):
                continue
        if not command:
            try:
                command = os.readlink('/proc/%d/exe' % pid)
            except OSError:
                command = '(pid %d)' % pid
        ours = (root and _below(pid, root, parents)) or any(mark in environment for mark in marks)
        if ours:
            seal = ''
            for variable in environment.split(b'\0'):
                if variable.startswith(b'TVK_TEST_SEAL='):
                    seal = variable[len(b'TVK_TEST_SEAL='):].decode(errors='replace')
            found.append((pid, command, seal))
    return found


def _end(pids):
    """Asked first, as a user's session asks (an X server then removes its
    lock file), then killed."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    end = time.time() + 2
    while time.time() < end and any(_alive(pid) for pid in pids):
        time.sleep(0.05)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def seal_test(seal, failed):
    """The failed test whose program made the folder `seal`, or ''."""
    try:
        with open(os.path.join(seal, 'command')) as command_file:
            arguments = command_file.read().split('\n')
    except OSError:
        return ''
    patterns = []
    for argument in arguments:
        if argument.startswith('--gtest_filter='):
            positive = argument[len('--gtest_filter='):].split('-')[0]
            patterns.extend(pattern for pattern in positive.split(':') if pattern)
    for name in failed:
        # CTest's name: the program's prefix, then the test's own, a
        # variant after a last '/' where the program runs under several, and
        # a parameter's value after "  #".
        test = name.split('  #', 1)[0].strip()
        test = test.split('.', 1)[1] if '.' in test else test
        candidates = [test, test.rsplit('/', 1)[0]] if '/' in test else [test]
        if any(fnmatch.fnmatchcase(c, p) for c in candidates for p in patterns):
            return name
    return ''


def check(run_folder, bus_address, root, x_servers, failed=(), x_root='/'):
    leftovers = []
    failed = [name for name in failed if name]
    # The folders the failed tests' programs left, and whose each is.
    temporary = os.path.join(run_folder, 'tmp')
    failed_seals = {}
    if failed and os.path.isdir(temporary):
        for entry in sorted(os.listdir(temporary)):
            path = os.path.join(temporary, entry)
            name = seal_test(path, failed)
            if name:
                failed_seals[path] = name
    processes = leftover_processes(run_folder, bus_address, root)
    for pid, what, seal in processes:
        if seal in failed_seals:
            leftovers.append('failed|%s: process %d %s' % (failed_seals[seal], pid, what))
        else:
            leftovers.append('processes|%d %s' % (pid, what))
    _end([pid for pid, _, _ in processes])
    for path, name in failed_seals.items():
        leftovers.append('failed|%s: its folder %s' % (name, os.path.basename(path)))
        shutil.rmtree(path, ignore_errors=True)
    servers = read_x_servers(x_servers)
    for path in x_files(x_root):
        record = run_x_file(path, servers)
        if record is None or not stale_x_file(path):
            continue
        if record['seal'] in failed_seals:
            leftovers.append('failed|%s: %s' % (failed_seals[record['seal']], path))
        else:
            leftovers.append('%s|%s' % ('failed' if failed else 'x-files', path))
        try:
            os.unlink(path)
        except OSError:
            pass
    for line in leftovers:
        print(line)
    return 1 if any(not line.startswith('failed|') for line in leftovers) else 0


def _dead_pid():
    """The id of a process that has ended."""
    child = subprocess.Popen(['true'])
    child.wait()
    return child.pid


def _self_test():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # Processes of the run's: one whose environment names the run's
        # folder; one below the run's process that left its parent, cleared
        # its environment and started a session of its own (below a
        # subreaper, as tools/test.sh is). Not the run's: one of the same
        # program started meanwhile by someone else, from the same folder.
        env = dict(os.environ, TMPDIR=folder + '/tmp')
        marked = subprocess.Popen(['sleep', '60'], env=env)
        checkout = os.path.join(folder, 'build')
        os.mkdir(checkout)
        shutil.copy(shutil.which('sleep'), checkout)
        other = subprocess.Popen([os.path.join(checkout, 'sleep'), '60'], env=dict(os.environ, TMPDIR='/nowhere'),
                                 cwd=checkout)
        orphan_file = os.path.join(folder, 'orphan')
        run = subprocess.Popen(
            [sys.executable, __file__, 'subreaper', 'sh', '-c',
             '(setsid env -i sleep 60 </dev/null >/dev/null 2>&1 & echo $! > "$1.part"); mv "$1.part" "$1"; '
             'exec sleep 60', 'sh',
             orphan_file], env=dict(os.environ, TMPDIR='/nowhere'))
        for _ in range(100):
            if os.path.exists(orphan_file) and os.path.getsize(orphan_file) > 0:
                break
            time.sleep(0.05)
        with open(orphan_file) as orphan_pid:
            orphan = int(orphan_pid.read())
        # Its parent gone, the orphan is the subreaper's child, not init's.
        if _parents().get(orphan) != run.pid:
            failures.append('the orphan %d is not the subreaper %d\'s child' % (orphan, run.pid))
        found = sorted(pid for pid, _, _ in leftover_processes(folder, '', run.pid))
        if found != sorted([marked.pid, orphan]):
            failures.append('processes found: %s, wanted %s' % (found, sorted([marked.pid, orphan])))
        found = [pid for pid, _, _ in leftover_processes('', '', 0)]
        if found:
            failures.append('processes found with no run to go by: %s' % found)
        for process in (marked, other):
            process.kill()
            process.wait()
        try:
            os.kill(orphan, signal.SIGKILL)
        except OSError:
            pass
        run.kill()
        run.wait()
        # A socket's file nothing listens on is stale; one listened on is not.
        # Named from within the folder: a socket's path has room for 107
        # bytes, which a deep TMPDIR does not leave.
        here = os.getcwd()
        os.chdir(folder)
        try:
            listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listening.bind('live')
            listening.listen(1)
            closed = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            closed.bind('dead')
            closed.close()
            if stale_x_file('live') or not stale_x_file('dead'):
                failures.append('socket files told wrong')
            listening.close()
        finally:
            os.chdir(here)
        # A lock naming a live process is not stale; one naming none is.
        with open(folder + '/.X1-lock', 'w') as lock:
            lock.write('%10d\n' % os.getpid())
        with open(folder + '/.X2-lock', 'w') as lock:
            lock.write('%10d\n' % 0x7ffffff0)
        if stale_x_file(folder + '/.X1-lock') or not stale_x_file(folder + '/.X2-lock'):
            failures.append('lock files told wrong')
        # The X files: of the run's servers (recorded as the test support
        # and the run record them), stale, blamed and removed; another
        # program's beside them, stale or live, made before or during the
        # run, some at numbers the run's servers had, neither blamed nor
        # touched.
        x_root = os.path.join(folder, 'x-root')
        os.makedirs(os.path.join(x_root, 'tmp/.X11-unix'))
        servers = os.path.join(folder, 'x-servers')
        os.mkdir(servers)
        gone = [_dead_pid() for _ in range(3)]
        sockets = {}
        os.chdir(os.path.join(x_root, 'tmp/.X11-unix'))
        try:
            for number, listen in [(20, False), (21, False), (6320, False), (6321, True), (22, False)]:
                sockets[number] = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                sockets[number].bind('X%d' % number)
                if listen:
                    sockets[number].listen(1)
        finally:
            os.chdir(here)
        for number, pid in [(20, gone[0]), (23, os.getpid()), (6322, gone[1]), (24, gone[2])]:
            with open(os.path.join(x_root, 'tmp/.X%d-lock' % number), 'w') as lock:
                lock.write('%10d\n' % pid)
        # 20: the run's xvfb-run server (its lock and socket); 21: a test's
        # server that picks its own number (no lock), killed; 22: a number
        # a test's server had, whose socket file another program made since;
        # 23: a test holding a number by a lock naming itself, still alive;
        # 24: a test's lock naming a process gone.
        record_x_server(servers, ':20', x_root)
        with open(os.path.join(servers, 'X21-a'), 'w') as record:
            made = os.stat(os.path.join(x_root, 'tmp/.X11-unix/X21'))
            record.write('display 21\npid %d\npid %d\nsocket %d %d %d\nseal %s\n' % (
                gone[1], os.getpid(), made.st_dev, made.st_ino, made.st_ctime_ns, os.path.join(folder, 'tmp/s')))
        with open(os.path.join(servers, 'X22-b'), 'w') as record:
            record.write('display 22\npid %d\nsocket 1 2 3\n' % gone[1])
        with open(os.path.join(servers, 'X23-c'), 'w') as record:
            record.write('display 23\npid %d\n' % os.getpid())
        with open(os.path.join(servers, 'X24-d'), 'w') as record:
            record.write('display 24\npid 1\npid %d\n' % gone[2])
        others = [os.path.join(x_root, path) for path in
                  ['tmp/.X11-unix/X6320', 'tmp/.X11-unix/X6321', 'tmp/.X6322-lock', 'tmp/.X11-unix/X22',
                   'tmp/.X23-lock']]
        ours = sorted(os.path.join(x_root, path) for path in
                      ['tmp/.X20-lock', 'tmp/.X11-unix/X20', 'tmp/.X11-unix/X21', 'tmp/.X24-lock'])
        for failed, kind in [((), 'x-files'), (['lib.Some.Test'], 'failed')]:
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                status = check(folder, '', 0, servers, failed, x_root)
            lines = sorted(line for line in printed.getvalue().splitlines() if line.startswith(kind + '|'))
            if lines != sorted('%s|%s' % (kind, path) for path in ours) or status != (kind == 'x-files'):
                failures.append('X files of the run, %s: %s (status %d)' % (kind, lines, status))
            if any(os.path.exists(path) for path in ours):
                failures.append('X files of the run left in place')
            if not all(os.path.exists(path) for path in others):
                failures.append('another program\'s X files touched')
            # Made again for the failed run's turn.
            for number, pid in [(20, gone[0]), (24, gone[2])]:
                with open(os.path.join(x_root, 'tmp/.X%d-lock' % number), 'w') as lock:
                    lock.write('%10d\n' % pid)
            for number in (20, 21):
                sockets[number].close()
                os.chdir(os.path.join(x_root, 'tmp/.X11-unix'))
                try:
                    sockets[number] = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                    sockets[number].bind('X%d' % number)
                finally:
                    os.chdir(here)
            shutil.rmtree(servers)
            os.mkdir(servers)
            record_x_server(servers, ':20', x_root)
            with open(os.path.join(servers, 'X21-a'), 'w') as record:
                made = os.stat(os.path.join(x_root, 'tmp/.X11-unix/X21'))
                record.write('display 21\nsocket %d %d %d\n' % (made.st_dev, made.st_ino, made.st_ctime_ns))
            with open(os.path.join(servers, 'X24-d'), 'w') as record:
                record.write('display 24\npid %d\n' % gone[2])
        for opened in sockets.values():
            opened.close()
        # A program's folder names its test by the filter it was given; a
        # variant's test is found without and with its variant.
        seal = os.path.join(folder, 'seal')
        os.mkdir(seal)
        with open(os.path.join(seal, 'command'), 'w') as command:
            command.write('/build/x_tests\n--gtest_filter=Desktops/Suite.Test/*:Other.Case-Not.This\n'
                          '--desktop=twm\n')
        cases = [(['lib.Desktops/Suite.Test/twm'], 'lib.Desktops/Suite.Test/twm'),
                 (['lib.Desktops/Suite.Test/i3  # GetParam() = 3'], 'lib.Desktops/Suite.Test/i3  # GetParam() = 3'),
                 (['lib.Other.Case'], 'lib.Other.Case'),
                 (['lib.Not.This', 'lib.Suite.Test'], ''),
                 ([], '')]
        for failed, wanted in cases:
            if seal_test(seal, failed) != wanted:
                failures.append('seal of %s told as %r' % (failed, seal_test(seal, failed)))
    for failure in failures:
        print('FAIL:', failure)
    print('self-test:', 'failed' if failures else 'passed')
    return 1 if failures else 0


def main(args):
    if args == ['--self-test']:
        return _self_test()
    if len(args) >= 2 and args[0] == 'subreaper':
        if not become_subreaper():
            print('test_leftovers.py: cannot become a subreaper: %s' % os.strerror(ctypes.get_errno()),
                  file=sys.stderr)
            return 1
        os.environ['TVK_RUN_SUBREAPER'] = str(os.getpid())
        os.execvp(args[1], args[1:])
    if len(args) >= 3 and args[0] == 'x-record':
        record_x_server(args[1], os.environ.get('DISPLAY', ''))
        os.execvp(args[2], args[2:])
    if len(args) in (5, 6) and args[0] == 'check':
        failed = []
        if len(args) == 6:
            with open(args[5]) as failed_file:
                failed = [line.strip() for line in failed_file]
        return check(args[1], args[2], int(args[3]), args[4], failed)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
