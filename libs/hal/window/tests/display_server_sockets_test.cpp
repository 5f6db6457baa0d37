// The local display server's sockets read from the kernel's table: the
// display names that stand for a local server, the table's lines, and the
// listening sockets of real sockets bound by the test (abstract names, which
// leave no file behind and do not grow with TMPDIR).
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include "abstract_socket.h"
#include "hal/window/display_server_sockets.h"

namespace tvk {
namespace {

using display_server::AnyStillListening;
using display_server::ListeningSockets;
using display_server::ParseSocketLine;
using display_server::SocketEntry;
using display_server::SocketPathOf;

TEST(DisplayServerSockets, TheLocalDisplayNamesGiveTheServersSocketPath) {
    struct Case {
        const char* display;
        const char* path;  // nullptr: no local server
    };
    const Case kCases[] = {
        {":0", "/tmp/.X11-unix/X0"},
        {":99", "/tmp/.X11-unix/X99"},
        {":12.1", "/tmp/.X11-unix/X12"},
        {"unix:7", "/tmp/.X11-unix/X7"},
        {"unix:7.0", "/tmp/.X11-unix/X7"},
        {"localhost:10.0", nullptr},
        {"host.example:0", nullptr},
        {"", nullptr},
        {":", nullptr},
        {":x", nullptr},
        {":3x", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.display == nullptr ? "(unset)" : c.display);
        char path[108] = {};
        EXPECT_EQ(SocketPathOf(c.display, path, sizeof path), c.path != nullptr);
        if (c.path != nullptr) {
            EXPECT_STREQ(path, c.path);
        }
    }
    // A path that does not fit is none.
    char small[8];
    EXPECT_FALSE(SocketPathOf(":0", small, sizeof small));
}

TEST(DisplayServerSockets, ATableLineGivesItsInodeItsListeningAndItsName) {
    struct Case {
        const char* what;
        const char* line;
        bool parsed;
        unsigned long inode;
        bool listening;
        const char* name;  // nullptr: none bound
    };
    const Case kCases[] = {
        {"the header", "Num       RefCount Protocol Flags    Type St Inode Path", false, 0, false, nullptr},
        {"a listening socket file", "0000000000000000: 00000002 00000000 00010000 0001 01 35719 /tmp/.X11-unix/X0",
         true, 35719, true, "/tmp/.X11-unix/X0"},
        {"a listening abstract name", "ffff8d1c0a1b2c00: 00000002 00000000 00010000 0001 01 35718 @/tmp/.X11-unix/X0",
         true, 35718, true, "@/tmp/.X11-unix/X0"},
        {"an accepted connection (the name, not listening)",
         "0000000000000000: 00000003 00000000 00000000 0001 03 40211 @/tmp/.X11-unix/X0", true, 40211, false,
         "@/tmp/.X11-unix/X0"},
        {"a name bound, not listened on",
         "0000000000000000: 00000002 00000000 00000000 0001 01 50001 @/tmp/.X11-unix/X5", true, 50001, false,
         "@/tmp/.X11-unix/X5"},
        {"an unbound socket", "0000000000000000: 00000003 00000000 00000000 0001 03 40212", true, 40212, false,
         nullptr},
        {"a padded inode", "0000000000000000: 00000002 00000000 00010000 0005 01   812 /run/a", true, 812, true,
         "/run/a"},
        {"a line cut short", "0000000000000000: 00000002 00000000 00010000", false, 0, false, nullptr},
        {"a field that is no number", "0000000000000000: 0000000g 00000000 00010000 0001 01 35719 /x", false, 0,
         false, nullptr},
        {"no colon after the first field", "0000000000000000 00000002 00000000 00010000 0001 01 35719 /x", false, 0,
         false, nullptr},
        {"empty", "", false, 0, false, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SocketEntry entry;
        ASSERT_EQ(ParseSocketLine(c.line, std::strlen(c.line), entry), c.parsed);
        if (!c.parsed) continue;
        EXPECT_EQ(entry.inode, c.inode);
        EXPECT_EQ(entry.listening, c.listening);
        if (c.name == nullptr) {
            EXPECT_EQ(entry.name, nullptr);
        } else {
            EXPECT_EQ(std::string(entry.name, entry.nameLength), c.name);
        }
    }
}

using test::AbstractSocket;

// A name of this process's own, which no other test binds.
std::string OwnName(const char* what) { return "/tvk-display-test-" + std::to_string(::getpid()) + "-" + what; }

TEST(DisplayServerSockets, OnlyTheSocketListeningOnTheNameIsFound) {
    const std::string path = OwnName("listening");
    unsigned long inodes[4] = {};
    EXPECT_EQ(ListeningSockets(path.c_str(), inodes, 4), 0) << "nothing bound yet";
    AbstractSocket server(path, true);
    ASSERT_TRUE(server.Ok());
    // A connection accepted on it carries the same name, and does not count.
    const int client = server.Connect();
    ASSERT_GE(client, 0);
    const int accepted = server.Accept();
    ASSERT_GE(accepted, 0);
    ASSERT_EQ(ListeningSockets(path.c_str(), inodes, 4), 1);
    EXPECT_EQ(inodes[0], server.Inode());
    // Another name, and one that merely starts as ours, are not ours.
    EXPECT_EQ(ListeningSockets((path + "0").c_str(), inodes, 4), 0);
    EXPECT_EQ(ListeningSockets(path.substr(0, path.size() - 1).c_str(), inodes, 4), 0);
    ::close(accepted);
    ::close(client);
    server.Close();
    EXPECT_EQ(ListeningSockets(path.c_str(), inodes, 4), 0) << "closed";
}

TEST(DisplayServerSockets, ANameBoundAndNotListenedOnIsNoServer) {
    const std::string path = OwnName("held");
    AbstractSocket held(path, false);
    ASSERT_TRUE(held.Ok());
    unsigned long inodes[4] = {};
    EXPECT_EQ(ListeningSockets(path.c_str(), inodes, 4), 0);
}

// Sockets of the kernel's diagnostics are refused to this process from now
// on, as a sandbox may refuse them.
bool ForbidSocketDiagnostics() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    const int refused = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (refused >= 0) ::close(refused);
    return refused < 0 && errno == EPERM;
}

// The server's sockets found once, asked after by their ids: the one that
// listens does, a connection accepted on its name and a name bound alone do
// not, and once closed it does not either. Asked of the kernel's
// diagnostics, the id alone answers (whatever name is given); where those
// are refused, the table does, by the name. 0 when all hold.
int AskAfterTheSockets(bool diagnosticsRefused) {
    const std::string path = OwnName("asked");
    AbstractSocket server(path, true);
    AbstractSocket held(OwnName("asked-held"), false);
    if (!server.Ok() || !held.Ok()) return 10;
    const int client = server.Connect();
    const int accepted = server.Accept();
    if (client < 0 || accepted < 0) return 11;
    if (diagnosticsRefused && !ForbidSocketDiagnostics()) return 12;
    const unsigned long listening[] = {server.Inode()};
    struct stat status = {};
    ::fstat(accepted, &status);
    const unsigned long notListening[] = {static_cast<unsigned long>(status.st_ino), held.Inode()};
    if (AnyStillListening(path.c_str(), listening, 1) != 1) return 13;
    if (AnyStillListening(path.c_str(), notListening, 2) != 0) return 14;
    if (AnyStillListening("/no-such-name", listening, 1) != (diagnosticsRefused ? 0 : 1)) return 15;
    ::close(accepted);
    ::close(client);
    server.Close();
    return AnyStillListening(path.c_str(), listening, 1) == 0 ? 0 : 16;
}

// Each in a process of its own: the refusal cannot be undone.
TEST(DisplayServerSocketsDeathTest, TheSocketsFoundAreAskedAfterByTheirIds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        bool diagnosticsRefused;
    };
    const Case kCases[] = {{"asked of the kernel's diagnostics", false}, {"read from the table", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(::_exit(AskAfterTheSockets(c.diagnosticsRefused)), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace tvk
