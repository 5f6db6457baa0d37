#pragma once
// A private connection to the session bus, for what the client asks of the
// desktop over it (the portal's folder chooser and page opener, the secret
// service). Every wait on it is bounded by the caller: the registration
// with the bus, as each call, is given up once its time has passed, so a
// bus or a service that never answers holds its thread no longer than
// that. Made, used and closed on one thread.
#include <string>

struct DBusConnection;
struct DBusMessage;

namespace tvk::sessionbus {

// The desktop portal: its bus name and its one object.
constexpr const char* PORTAL_NAME = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";

class Connection {
public:
    // Opens the bus at the address and registers with it, waiting up to
    // limitMs for the bus's answer; no connection for a null address.
    Connection(const char* address, int limitMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Null when the bus could not be reached; Error says why.
    DBusConnection* Get() const { return m_connection; }
    bool Ok() const { return m_connection != nullptr; }
    const std::string& Error() const { return m_error; }

    // Sends the call (it stays the caller's) and waits up to limitMs for its
    // reply, which the caller then owns; null when none came in time ("no
    // answer within N ms", N the bound this wait is the rest of: boundMs,
    // or limitMs where that is 0) or the reply is an error, with Error
    // saying which.
    DBusMessage* Call(DBusMessage* call, int limitMs, int boundMs = 0);

private:
    void Close();

    DBusConnection* m_connection = nullptr;
    std::string m_error;
};

}  // namespace tvk::sessionbus
