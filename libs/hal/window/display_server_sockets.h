#pragma once
// The local X server's listening sockets as the kernel's table of local
// sockets lists them (/proc/net/unix): whether the server that a display
// name stands for still takes connections, told without connecting to it.
// A server with no other client resets as its last client leaves (one
// started without -noreset: xvfb-run's, a bare xinit session's), and drops
// the connections it accepted meanwhile: a connection of our own, made and
// closed just before the video system's, would cost the program its display.
#include <cstddef>

namespace tvk::display_server {

// The name of the local server's socket for an X display name (":N",
// ":N.S", "unix:N", "unix:N.S"): "/tmp/.X11-unix/XN", written into `path`.
// False for a display that is not a local one (a host's) or a name that is
// no display's.
bool SocketPathOf(const char* display, char* path, size_t size);

// One line of the table.
struct SocketEntry {
    unsigned long inode = 0;  // the socket's id, as fstat gives it for the socket
    bool listening = false;
    // The name bound, within the line ("@..." for an abstract one, whose
    // NULs the table writes as '@'); null when the socket has none.
    const char* name = nullptr;
    size_t nameLength = 0;
};
// False for a line that lists no socket (the table's header, a cut line).
bool ParseSocketLine(const char* line, size_t length, SocketEntry& entry);

// Async-signal-safe: the ids of the sockets listening on `path` or on the
// abstract name that stands for it (a NUL, then the path), up to
// `capacity` of them, and how many there are; -1 when the table cannot be
// read (a process out of descriptors, no /proc).
int ListeningSockets(const char* path, unsigned long* inodes, int capacity);

// Async-signal-safe: whether any of the sockets with these ids (found by
// ListeningSockets for `path`) still listens: 1 if one does, 0 if none does
// (each gone, or listening no more), -1 when it cannot be told. Each is
// asked of the kernel's socket diagnostics by its id, a question that costs
// the same however many sockets the machine has; where those cannot be
// asked (a kernel without them, a sandbox that forbids them), the table
// answers.
int AnyStillListening(const char* path, const unsigned long* inodes, int count);

}  // namespace tvk::display_server
