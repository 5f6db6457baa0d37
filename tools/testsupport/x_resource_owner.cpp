// Whose a window is, from the X-Resource extension (x_window_destroyer.h).
// Xlib's internal header, for the request's making, is seen here alone and
// last: its macros (min, max, Data) would rename the words of any header
// after it.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "x_window_destroyer.h"

#include <X11/Xlibint.h>

namespace tvk::test {

pid_t XResourceOwnerPid(Display* display, int opcode, unsigned long window) {
    // QueryClientIds with one spec: the window's client, its pid asked.
    struct Request {
        CARD8 reqType;
        CARD8 resourceReqType;
        CARD16 length;
        CARD32 specs;
        CARD32 client;
        CARD32 mask;
    };
    constexpr CARD8 kQueryClientIds = 4;
    constexpr CARD32 kPidMask = 1u << 1;
    pid_t pid = -1;
    LockDisplay(display);
    auto* request = static_cast<Request*>(_XGetRequest(display, kQueryClientIds, sizeof(Request)));
    request->reqType = CARD8(opcode);
    request->resourceReqType = kQueryClientIds;
    request->specs = 1;
    request->client = CARD32(window);
    request->mask = kPidMask;
    xGenericReply reply;
    if (_XReply(display, reinterpret_cast<xReply*>(&reply), 0, xFalse) != 0) {
        // data00 values, each its spec (client, mask), its length in bytes
        // and the value.
        std::vector<CARD32> words(reply.length);
        if (!words.empty()) _XRead(display, reinterpret_cast<char*>(words.data()), long(words.size() * 4));
        size_t at = 0;
        for (CARD32 n = 0; n < reply.data00 && at + 3 <= words.size(); ++n) {
            const CARD32 mask = words[at + 1], bytes = words[at + 2];
            at += 3;
            if (mask == kPidMask && bytes == 4 && at < words.size()) pid = pid_t(words[at]);
            at += (bytes + 3) / 4;
        }
    }
    UnlockDisplay(display);
    if (display->synchandler != nullptr) (*display->synchandler)(display);
    return pid;
}

namespace {

// The program `pid` runs, its path resolved; empty once it has gone.
std::string ProgramOf(pid_t pid) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : std::string();
}

// Its parent's pid; -1 once it has gone.
pid_t ParentOf(pid_t pid) {
    std::string stat;
    if (FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        char buffer[512];
        stat.assign(buffer, std::fread(buffer, 1, sizeof buffer, file));
        std::fclose(file);
    }
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return -1;
    return pid_t(std::atol(stat.c_str() + close + 4));
}

}  // namespace

std::function<bool(pid_t)> AChildRunning(const std::string& program) {
    char resolved[PATH_MAX];
    const std::string path = ::realpath(program.c_str(), resolved) != nullptr ? resolved : program;
    return [path, parent = ::getpid()](pid_t pid) { return ParentOf(pid) == parent && ProgramOf(pid) == path; };
}

}  // namespace tvk::test
