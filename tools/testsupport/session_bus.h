#pragma once
// Test helpers for code that talks over the session bus: a private
// dbus-daemon of the test's own (its address in DBUS_SESSION_BUS_ADDRESS for
// as long as the object lives), and a desktop portal on it whose file
// chooser answers every request at once, either with a chosen address or as
// cancelled.
#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace tvk::test {

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // False when the daemon could not be started.
    bool Ok() const { return !m_address.empty(); }
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
    std::string m_savedAddress;
    bool m_hadAddress = false;
};

class PortalPeer {
public:
    enum class Answer { CHOOSE, CANCEL };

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

private:
    void Run();

    Answer m_answer;
    std::string m_uri;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_ready {0};  // 0 starting, 1 ready, -1 failed
    std::atomic<int> m_requests {0};
    std::atomic<bool> m_askedForDirectory {false};
    mutable std::mutex m_mutex;
    std::string m_lastTitle;
    std::thread m_thread;
};

}  // namespace tvk::test
