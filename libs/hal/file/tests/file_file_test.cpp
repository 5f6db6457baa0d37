/*
 * Checks the File class on real files: opening and creating, positioned reads and writes, moving
 * the handle, line reading and byte-range locks. Files are made through File itself or with
 * WriteText in the fixture's temporary folder. AssertCapture and LogCapture record the reports
 * that misuse and unfinished lines cause, so the tests can compare both their text and their
 * number. The lock test forks a second process and keeps the two in step with a pair of pipes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "hal/file/file.h"
#include "hal/file/tests/temp_folder_test.h"
#include "log_capture.h"

namespace tvk {
namespace {

using test::ReadText;
using test::WriteText;

class FileTest : public test::TempFolderTest {};

TEST_F(FileTest, WriteSeekReadAndLengthRoundTrip) {
    Error err(99);
    File file(At("data.bin"), File::DEFAULT_CREATE_MODE, &err);
    ASSERT_TRUE(file.isopen());
    EXPECT_FALSE(err.IsError());
    EXPECT_EQ(file.write("hello ", &err), 6u);
    EXPECT_EQ(file.write(std::string("world"), &err), 5u);
    const uint8_t bytes[] = {0, 1, 2};
    EXPECT_EQ(file.write(bytes, 3, &err), 3u);
    // 6 + 5 + 3 bytes were written, and each write moved the position on.
    EXPECT_EQ(file.tell(), 14);
    EXPECT_EQ(file.length(&err), 14);
    EXPECT_EQ(file.tell(), 14);  // length keeps the position

    ASSERT_TRUE(file.seek(6, SEEK_SET, &err));
    // Zeroed, so that the five characters read to text + 2 are followed by a terminator at text[7]
    // for the string comparison.
    char text[16] = {};
    EXPECT_EQ(file.read(text, 5, 2, &err), 5u);  // into text + 2
    EXPECT_STREQ(text + 2, "world");
    // 0xEE marks bytes the read must not touch. Reading "world" ended at position 11, so the next
    // three bytes are 0, 1, 2; with offset 1 they fill tail[1] to tail[3].
    std::vector<uint8_t> tail(4, 0xEE);
    EXPECT_EQ(file.read(tail, 3, 1, &err), 3u);
    EXPECT_EQ(tail, (std::vector<uint8_t>{0xEE, 0, 1, 2}));
    // The end of the file gives 0 bytes with no error, so a caller needs the Error to tell it from
    // a failed read.
    EXPECT_EQ(file.read(text, 4, 0, &err), 0u);  // end of file
    EXPECT_FALSE(err.IsError());
    EXPECT_FALSE(file.seek(-100, SEEK_SET, &err));
    EXPECT_EQ(err.GetCode(), EINVAL);

    EXPECT_TRUE(file.close(&err));
    EXPECT_EQ(err.GetCode(), 0);
    EXPECT_FALSE(file.isopen());
    EXPECT_FALSE(file.close(&err));  // already closed
    // Compares just the 11 characters of text and leaves out the three binary bytes after them.
    EXPECT_EQ(std::string(ReadText(m_tmp / "data.bin"), 0, 11), "hello world");
}

TEST_F(FileTest, OpeningFailuresAndModes) {
    Error err;
    File missing(At("missing"), File::READONLY_OPEN_MODE, &err);
    EXPECT_FALSE(missing.isopen());
    EXPECT_EQ(err.GetCode(), ENOENT);

    ASSERT_TRUE(WriteText(m_tmp / "ro", "abc"));
    File readOnly((m_tmp / "ro").c_str(), File::READONLY_OPEN_MODE, &err);
    ASSERT_TRUE(readOnly.isopen());
    // Opening succeeds and the refusal comes with the write, as EBADF from the descriptor.
    EXPECT_EQ(readOnly.write("x", &err), 0u);
    EXPECT_EQ(err.GetCode(), EBADF);

    File created;
    File named(At("new"), File::READONLY_OPEN_MODE);  // not there: stays closed
    EXPECT_FALSE(named.isopen());
    // The failed opening left the object closed but still holding its name, which create then
    // uses.
    EXPECT_TRUE(named.create(&err));
    EXPECT_TRUE(named.isopen());
    EXPECT_TRUE(At("new").IsFile());
}

TEST_F(FileTest, PermissionModeFollowsExecuteBits) {
    ASSERT_TRUE(WriteText(m_tmp / "exe", "", 0755));
    ASSERT_TRUE(WriteText(m_tmp / "private", "", 0600));
    // The umask can cut the mode a file is created with, but chmod sets it exactly.
    chmod((m_tmp / "exe").c_str(), 0755);
    chmod((m_tmp / "private").c_str(), 0600);
    EXPECT_EQ(GetFilePermissionMode(At("exe")), 0755);
    // The result is not the file's own mode: 0600 has no execute bit and gives the plain 0644, the
    // same as for a missing file.
    EXPECT_EQ(GetFilePermissionMode(At("private")), 0644);
    EXPECT_EQ(GetFilePermissionMode(At("missing")), 0644);
}

TEST_F(FileTest, MovingHandsTheHandleOver) {
    File a(At("m"), File::DEFAULT_CREATE_MODE);
    ASSERT_TRUE(a.isopen());
    File b(std::move(a));
    // The moved-from object must give up the handle, otherwise both would close the same
    // descriptor. It can still be asked whether it is open.
    EXPECT_FALSE(a.isopen());
    EXPECT_TRUE(b.isopen());
    EXPECT_EQ(b.GetFilename(), At("m"));
    File c;
    c = std::move(b);
    EXPECT_TRUE(c.isopen());
    EXPECT_FALSE(b.isopen());
    EXPECT_EQ(c.write("z"), 1u);
}

TEST_F(FileTest, ClosedFileOperationsAreReportedAndSkipped) {
    test::AssertCapture capture;
    File closed;
    char buffer[4];
    std::vector<uint8_t> bytes(4);
    // Failure is a negative length, because 0 is a valid length for an empty file.
    EXPECT_LT(closed.length(), 0);
    EXPECT_EQ(capture.LastMessage(), "Tried to get length of invalid file");
    EXPECT_FALSE(closed.seek(0, SEEK_SET));
    EXPECT_EQ(capture.LastMessage(), "Tried to seek in invalid file");
    EXPECT_EQ(closed.read(buffer, 4), 0u);
    EXPECT_EQ(capture.LastMessage(), "Tried to read from invalid file");
    EXPECT_EQ(closed.read(bytes, 4), 0u);
    EXPECT_EQ(capture.LastMessage(), "Tried to read from invalid file");
    EXPECT_EQ(closed.write("x"), 0u);
    EXPECT_EQ(capture.LastMessage(), "Tried to write in invalid file");
    EXPECT_EQ(closed.readline(), "");
    EXPECT_EQ(capture.LastMessage(), "Tried to read from invalid file");
    // One report for each of the six calls: length, seek, two forms of read, write and readline.
    EXPECT_EQ(capture.Count(), 6u);

    File open(At("o"), File::DEFAULT_CREATE_MODE);
    capture.Clear();
    // Opening again would overwrite the handle in use and leak it, so open and create both refuse
    // and the file stays open.
    EXPECT_FALSE(open.open(File::DEFAULT_OPEN_MODE));
    EXPECT_FALSE(open.create());
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_FileHandle == -1");
    EXPECT_TRUE(open.isopen());
    capture.Clear();
    // Offset 2 plus 3 bytes is 5, one more than the 4 the buffer holds. The call reads nothing at
    // all and does not shorten the request.
    EXPECT_EQ(open.read(bytes, 3, 2), 0u);  // past the end of the buffer
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "offset + readBytes <= targetBuffer.size()");
}

TEST_F(FileTest, ReadlineSplitsOnEveryTerminator) {
    ASSERT_TRUE(WriteText(m_tmp / "lines", "ab\r\ncd"));
    File file(At("lines"), File::READONLY_OPEN_MODE);
    test::LogCapture log;
    EXPECT_EQ(file.readline(), "ab");
    EXPECT_FALSE(log.Contains("readline()"));
    // The last line has no terminator: its text is still returned, but the log notes that no line
    // end was found.
    EXPECT_EQ(file.readline(), "cd");
    EXPECT_EQ(log.Count("readline() could not find a line in the first 1024 bytes"), 1u);
    EXPECT_EQ(file.tell(), 6);
    // A blank line also reads as an empty string; what differs at the end of the file is the log
    // entry, the second one here.
    EXPECT_EQ(file.readline(), "");  // end of file
    EXPECT_EQ(log.Count("readline() could not find a line"), 2u);

    ASSERT_TRUE(WriteText(m_tmp / "mixed", "a\rb\nc\n\nd\n"));
    File mixed(At("mixed"), File::READONLY_OPEN_MODE);
    // The empty string comes from the two line feeds in a row after c.
    const char* expected[] = {"a", "b", "c", "", "d"};
    for (const char* line : expected) EXPECT_EQ(mixed.readline(), line);
}

TEST_F(FileTest, ReadlineReturnsAtMostOneChunk) {
    const std::string longLine(1500, 'x');
    ASSERT_TRUE(WriteText(m_tmp / "long", longLine + "\nnext\n"));
    File file(At("long"), File::READONLY_OPEN_MODE);
    test::LogCapture log;
    // With no terminator in the first 1024 bytes the whole chunk is returned and the position
    // stays right behind it. The next call gives the remaining 1500 - 1024 = 476 characters, so a
    // long line arrives in pieces.
    EXPECT_EQ(file.readline(), std::string(1024, 'x'));
    EXPECT_TRUE(log.Contains("could not find a line"));
    EXPECT_EQ(file.tell(), 1024);
    EXPECT_EQ(file.readline(), std::string(476, 'x'));
    EXPECT_EQ(file.readline(), "next");
}

TEST_F(FileTest, ReadlineKeepsACarriageReturnLineFeedSplitByTheChunkTogether) {
    // 1023 letters and the carriage return fill the 1024-byte chunk exactly, which leaves the line
    // feed as the first byte of the next one.
    ASSERT_TRUE(WriteText(m_tmp / "edge", std::string(1023, 'y') + "\r\nafter\n"));
    File file(At("edge"), File::READONLY_OPEN_MODE);
    EXPECT_EQ(file.readline(), std::string(1023, 'y'));
    EXPECT_EQ(file.readline(), "after");  // not a blank line from the lone '\n'
}

// Record locks belong to a process: another process must take them.
TEST_F(FileTest, ByteLocksAreSeenByOtherProcessesAndEndWithThem) {
    File file(At("lock"), File::DEFAULT_CREATE_MODE);
    ASSERT_TRUE(file.isopen());
    // One pipe for each direction: the child reports that it has tried the lock, and the parent
    // tells it when to end. Without them the checks could run before the lock is taken or after it
    // is gone.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    // The child inherits the open file but no record locks, so what it locks belongs to it alone.
    const pid_t child = fork();
    if (child == 0) {
        char c = file.lock(3, 1) ? 'y' : 'n';
        // _exit ends the child at once, without running the rest of the test or the parent's
        // cleanup a second time.
        if (write(toParent[1], &c, 1) != 1) _exit(2);
        if (read(toChild[0], &c, 1) < 0) _exit(3);  // hold until told
        _exit(0);
    }
    char reply = 0;
    ASSERT_EQ(read(toParent[0], &reply, 1), 1);
    EXPECT_EQ(reply, 'y');

    Error err(99);
    EXPECT_TRUE(file.islocked(3, 1, &err));
    // Byte 4 lies right after the locked byte 3, so the range must be exact.
    EXPECT_FALSE(file.islocked(4, 1, &err));
    EXPECT_FALSE(file.lock(3, 1, &err));
    // POSIX allows either code for a lock that another process holds.
    EXPECT_TRUE(err.GetCode() == EAGAIN || err.GetCode() == EACCES) << err.GetCode();
    EXPECT_TRUE(file.lock(4, 1, &err));
    EXPECT_FALSE(file.islocked(4, 1, &err));  // our own lock is no conflict

    const char go = 'g';
    ASSERT_EQ(write(toChild[1], &go, 1), 1);
    int status = 0;
    // The child's lock ends with its process, so the parent has to wait for that before it tries
    // byte 3 again.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(file.islocked(3, 1, &err));
    EXPECT_TRUE(file.lock(3, 1, &err));
    EXPECT_TRUE(file.unlock(3, 1, &err));
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

}  // namespace
}  // namespace tvk
