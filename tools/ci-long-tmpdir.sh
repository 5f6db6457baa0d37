#!/usr/bin/env bash
# CI: the tests that start a session bus or a window manager, run by the
# README's command under a TMPDIR of over 100 characters (as deep as a
# user's /tmp/user/1000 or a folder in the home may be; tools/test.sh nests
# its run's folder and each program's in it). A socket of theirs whose name
# grew with TMPDIR would not fit a socket's 107 bytes; they must pass all the
# same and leave the folder empty. With them, the tests that check a refusal
# as another user (test::RunUnprivileged): the deep folder is below one
# only its owner may enter, as a mktemp -d folder or pam_tmpdir's
# /tmp/user/0 is, which another user's path stops at (CI runs as root).
# Run after tools/test.sh, whose build it reuses; it writes how long it took
# to build/ci-long-tmpdir-time.txt.
#   tools/ci-long-tmpdir.sh [extra ctest arguments]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# Every test program that starts a manager (the window tests' desktops, the
# client's under the managers) or a bus of its own (the credential store's,
# the folder chooser's, the pass codes', the client program's, the support's).
# The window tests run whole: they start every manager the support has. Of
# the client's, the ones that start it under each kind of desktop and end it
# each way are enough: the rest (a full screen closed, a takeover held for
# seconds) start the same client, desktops and buses for a minute each, and
# would say nothing more of a path that grew with TMPDIR.
tests='^(hal\.(WindowOnDesktop|WindowPlace|WindowSizeOnDesktop|TestDesktopNumber|CredentialStoreOnABus)\.'
tests+='|quellclient_e2e\.(Desktops/ClientDesktop\.|Managers/ClientTakeover\.AnotherManagerTakingOverLeavesTheContentWhereItStood/'
tests+='|MomentsUnderTwm/|UnderAWindowManager/)'
tests+='|quellclient\.(FolderSelection|TotpPassCodesTest|QuellClientProgram\.OnASessionBus)'
tests+='|testsupport\.'
# Every test that runs a check as another user.
tests+='|hal\.(FilenameDisk|DirectoryFunctions)\.|testframework\.TestRunnerTest\.|quellclient\.HeptarPresetFolder\.)'

base=$(mktemp -d "${TMPDIR:-/tmp}/tvk-deep.XXXXXX")
trap 'rm -rf "$base"' EXIT
chmod 0700 "$base"
deep=$base
while [ ${#deep} -le 100 ]; do deep=$deep/a-folder-of-the-users-own; done
mkdir -p "$deep"

start=$(date +%s)
status=0
echo "== The tests that start a bus or a window manager or check as another user, under a TMPDIR of ${#deep} characters below a folder closed to others"
TMPDIR=$deep "$top/tools/test.sh" -R "$tests" "$@" || status=$?
if [ -n "$(ls -A "$deep")" ]; then
  echo "== FAILED: the run left files in its TMPDIR:"
  (cd "$deep" && find . -mindepth 1 -maxdepth 3 | sort | head -40 | sed 's|^\./|   |')
  status=1
fi
seconds=$(($(date +%s) - start))
echo "deep-tmpdir=$seconds" > "$top/build/ci-long-tmpdir-time.txt"
echo "== The run under a deep TMPDIR took $seconds s"
exit $status
