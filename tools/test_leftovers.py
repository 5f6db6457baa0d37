#!/usr/bin/env python3
"""What a test run left behind, for tools/test.sh to fail the run on: each
leftover is named, and then ended or removed.

  processes  a process still running that the run started: one whose
             environment names the run's folder (every process the tests
             start inherits its HOME and TMPDIR) or its bus address, or one
             started from the build tree since the tests began; each is
             killed
  x-files    an X server's lock file (/tmp/.X<n>-lock) naming a process
             gone, or a socket's file (/tmp/.X11-unix/X<n>) nothing listens
             on, that was not there before the run; each is removed

Usage: test_leftovers.py x-snapshot <file>
         writes the X files there now, one a line
       test_leftovers.py check <run folder> <bus address> <build folder>
                         <tests' start, seconds since the epoch> <x-snapshot>
         prints "<kind>|<what>" a leftover; the status is 1 when any
       test_leftovers.py --self-test
"""
import errno
import glob
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

_X_FILES = ['/tmp/.X*-lock', '/tmp/.X11-unix/X*']


def x_files():
    found = []
    for pattern in _X_FILES:
        found.extend(glob.glob(pattern))
    return sorted(found)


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
    probe = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        probe.connect(path)
    except OSError as error:
        return error.errno == errno.ECONNREFUSED
    finally:
        probe.close()
    return False


def _boot_time():
    with open('/proc/stat') as stat:
        for line in stat:
            if line.startswith('btime '):
                return int(line.split()[1])
    return 0


def _started(pid, boot, ticks):
    """The process's start, in seconds since the epoch."""
    with open('/proc/%d/stat' % pid) as stat:
        text = stat.read()
    # The name in parentheses may hold spaces; the fields after it are plain.
    fields = text[text.rindex(')') + 2:].split()
    return boot + int(fields[19]) / ticks


def _ancestors():
    mine = set()
    pid = os.getpid()
    while pid > 1:
        mine.add(pid)
        try:
            with open('/proc/%d/stat' % pid) as stat:
                text = stat.read()
            pid = int(text[text.rindex(')') + 2:].split()[1])
        except (OSError, ValueError):
            break
    return mine


def leftover_processes(run_folder, bus_address, build_folder, tests_start):
    """(pid, what) of each process the run left running."""
    boot = _boot_time()
    ticks = os.sysconf('SC_CLK_TCK')
    build = os.path.realpath(build_folder) + '/'
    marks = [mark.encode() for mark in (run_folder, bus_address) if mark]
    skip = _ancestors()
    found = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit() or int(entry) in skip:
            continue
        pid = int(entry)
        try:
            with open('/proc/%d/environ' % pid, 'rb') as environ:
                environment = environ.read()
            with open('/proc/%d/cmdline' % pid, 'rb') as cmdline:
                command = cmdline.read().replace(b'\0', b' ').decode(errors='replace').strip()
            try:
                program = os.readlink('/proc/%d/exe' % pid)
            except OSError:
                program = ''
            started = _started(pid, boot, ticks)
        except (OSError, ValueError):
            continue  # gone meanwhile, or a kernel thread
        ours = any(mark in environment for mark in marks)
        ours = ours or (program.startswith(build) and started >= tests_start)
        if ours:
            found.append((pid, command or program))
    return found


def check(run_folder, bus_address, build_folder, tests_start, snapshot):
    leftovers = []
    for pid, what in leftover_processes(run_folder, bus_address, build_folder, tests_start):
        leftovers.append('processes|%d %s' % (pid, what))
        try:
            os.kill(pid, signal.SIGKILL)
        except OSError:
            pass
    with open(snapshot) as before_file:
        before = set(line.strip() for line in before_file)
    for path in x_files():
        if path not in before and stale_x_file(path):
            leftovers.append('x-files|%s' % path)
            try:
                os.unlink(path)
            except OSError:
                pass
    for line in leftovers:
        print(line)
    return 1 if leftovers else 0


def _self_test():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        # A process of the run's (its environment names the run's folder) and
        # one that is not: only the first is named and killed.
        env = dict(os.environ, TMPDIR=folder + '/tmp')
        ours = subprocess.Popen(['sleep', '60'], env=env)
        other = subprocess.Popen(['sleep', '60'], env=dict(os.environ, TMPDIR='/nowhere'))
        time.sleep(0.2)
        found = leftover_processes(folder, '', folder + '/build', time.time() + 3600)
        pids = [pid for pid, _ in found]
        if pids != [ours.pid]:
            failures.append('processes found: %s, wanted [%d]' % (pids, ours.pid))
        other.kill()
        ours.kill()
        ours.wait()
        other.wait()
        # A socket's file nothing listens on is stale; one listened on is not.
        listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listening.bind(folder + '/live')
        listening.listen(1)
        closed = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        closed.bind(folder + '/dead')
        closed.close()
        if stale_x_file(folder + '/live') or not stale_x_file(folder + '/dead'):
            failures.append('socket files told wrong')
        listening.close()
        # A lock naming a live process is not stale; one naming none is.
        with open(folder + '/.X1-lock', 'w') as lock:
            lock.write('%10d\n' % os.getpid())
        with open(folder + '/.X2-lock', 'w') as lock:
            lock.write('%10d\n' % 0x7ffffff0)
        if stale_x_file(folder + '/.X1-lock') or not stale_x_file(folder + '/.X2-lock'):
            failures.append('lock files told wrong')
    for failure in failures:
        print('FAIL:', failure)
    print('self-test:', 'failed' if failures else 'passed')
    return 1 if failures else 0


def main(args):
    if args == ['--self-test']:
        return _self_test()
    if len(args) == 2 and args[0] == 'x-snapshot':
        with open(args[1], 'w') as out:
            out.writelines(path + '\n' for path in x_files())
        return 0
    if len(args) == 6 and args[0] == 'check':
        return check(args[1], args[2], args[3], float(args[4]), args[5])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
