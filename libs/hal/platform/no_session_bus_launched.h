#pragma once
// Held around each start of one of the video library's systems (video,
// audio): the library connects to the user's session bus at such a start
// (once a process: a failure is not tried again, and the audio thread's
// priority, asked of the desktop's real-time service over that bus, uses
// the same connection). With no bus address in the environment the bus
// library falls back, after the bus of the user's runtime folder, to
// launching one through the X display (dbus-launch): a bus of the
// process's own that no service listens on, whose launcher and daemon
// outlive the client, forked from a process whose other threads may hold
// the allocator's lock the child then waits on for ever, and whose launcher,
// when the display goes while it talks to it, holds the start 3 s (it stops
// its daemon, sleeps 3 s and only then exits). For the start the
// address is the runtime folder's bus alone, as the bus library would try
// first; the environment is as it was afterwards, for the programs the
// client starts.
#include <cstdlib>

namespace tvk {

class NoSessionBusLaunched {
public:
    NoSessionBusLaunched() : m_set(std::getenv(kAddress) == nullptr) {
        if (m_set) setenv(kAddress, "unix:runtime=yes", 0);
    }
    ~NoSessionBusLaunched() {
        if (m_set) unsetenv(kAddress);
    }
    NoSessionBusLaunched(const NoSessionBusLaunched&) = delete;
    NoSessionBusLaunched& operator=(const NoSessionBusLaunched&) = delete;

private:
    static constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";
    bool m_set;
};

}  // namespace tvk
