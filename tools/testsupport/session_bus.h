#pragma once
// Test helpers for code that talks over the session bus: a private
// dbus-daemon of the test's own (its address in DBUS_SESSION_BUS_ADDRESS for
// as long as the object lives), and a desktop portal on it whose file
// chooser answers every request at once, either with a chosen address or as
// cancelled, and whose page opener records each address it is handed; or a
// portal that holds its name and answers nothing.
//
// The bus runs on a configuration of its own, written into a folder of the
// test's under TMPDIR: no service folder of the machine's, so an installed
// desktop portal or keyring is never activated; only the services the test
// names are. A stand-in is activatable and silent, as a keyring that hangs
// or waits on its unlock prompt is: it marks its start and its end and never
// takes its name. The daemon and all it starts run in a process group of
// their own, with no stream of the test's: the end of the object ends them
// all, reaped, and removes the folder; so does the end of the thread that
// made it (the test's own), should the test die first.
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace tvk::test {

// A service the bus starts when its name is first asked for.
struct Activatable {
    std::string name;
    // The body of the shell script the bus runs; empty for a silent stand-in.
    std::string script;
};

class PrivateSessionBus {
public:
    explicit PrivateSessionBus(std::vector<Activatable> services = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when the daemon could not be started.
    bool Ok() const { return !m_address.empty(); }
    const std::string& Address() const { return m_address; }
    // Whether the service of the name was started, and whether it has ended
    // (a stand-in's own marks; a script of the test's has them too).
    bool StandInStarted(const std::string& name) const;
    bool StandInEnded(const std::string& name) const;
    // When the service was started, by the clock of the file system's
    // times (the epoch of std::chrono::system_clock); nothing before that.
    std::optional<std::chrono::system_clock::time_point> StandInStartTime(const std::string& name) const;
    // Ends the daemon and everything it started, and waits for them; the
    // stand-ins' marks stay readable until the object goes.
    void Stop();

private:
    bool WriteConfiguration(const std::vector<Activatable>& services);

    std::string m_folder;
    pid_t m_keeper = -1;
    std::string m_address;
    std::string m_savedAddress;
    bool m_hadAddress = false;
};

class PortalPeer {
public:
    // The file chooser's answer; SILENT answers no call at all (each is
    // still recorded).
    enum class Answer { CHOOSE, CANCEL, SILENT };
    // What one call of the page opener (OpenURI) was given.
    struct OpenedUri {
        std::string parentWindow;
        std::string uri;
        int options = 0;
    };

    // Owns the portal's bus name on the session bus of the environment.
    PortalPeer(Answer answer, std::string uri = std::string());
    ~PortalPeer();
    PortalPeer(const PortalPeer&) = delete;
    PortalPeer& operator=(const PortalPeer&) = delete;

    // Whether the portal's name is held, once the peer is ready.
    bool WaitReady();
    int Requests() const { return m_requests.load(); }
    // What the last request asked for.
    bool AskedForDirectory() const { return m_askedForDirectory.load(); }
    std::string LastTitle() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastTitle;
    }
    // The page opener's calls, in the order they came.
    std::vector<OpenedUri> OpenedUris() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_openedUris;
    }

private:
    void Run();
    void AnswerFileChooser(DBusConnection* connection, DBusMessage* message);
    void AnswerOpenUri(DBusConnection* connection, DBusMessage* message);

    Answer m_answer;
    std::string m_uri;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_ready {0};  // 0 starting, 1 ready, -1 failed
    std::atomic<int> m_requests {0};
    std::atomic<bool> m_askedForDirectory {false};
    mutable std::mutex m_mutex;
    std::string m_lastTitle;
    std::vector<OpenedUri> m_openedUris;
    std::thread m_thread;
};

}  // namespace tvk::test
