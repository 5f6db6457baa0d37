#pragma once
// What the asset server and the store server have in common: the listening
// socket and the thread that serves it, the one client connected at a time,
// the requests it made and the waits on them, the switch that stops answers,
// the hold that leaves connects waiting, and the observer that is told every
// event as one line.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testworld/assets/loopback_listener.h"

namespace tvk::testworld {

template <class Request>
class LoopbackServer {
public:
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    uint16_t Port() const { return m_port; }
    // Off: requests are recorded and left unanswered.
    void SetAnswering(bool answer) { m_answering = answer; }
    // Called on the server's thread with one line per event.
    void SetObserver(std::function<void(const std::string&)> observer) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_observed = bool(observer);
        m_observer = std::move(observer);
    }

    // What clients asked for, in order.
    std::vector<Request> Requests() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    size_t Connections() const { return m_connections; }
    bool WaitForRequests(size_t count, int timeoutMs = 10000) const {
        return WaitUntil(timeoutMs, [&] { return m_requests.size() >= count; });
    }
    bool WaitForConnections(size_t count, int timeoutMs = 10000) const {
        return WaitUntil(timeoutMs, [&] { return m_connections >= count; });
    }
    // Closes the current client connection.
    void DropConnection() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
    }
    // Held, the port takes no connection: its accept queue is kept full (by
    // a connection of the server's own, never served), so the system drops
    // a client's SYN and the client's connect waits, as at a server too busy
    // to take it. Let go, the waiting attempts get in at their next resend.
    // Reported as "<name> connections held" and "<name> connections let in".
    void HoldConnections(bool hold) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (hold == (m_filler >= 0) || m_listen < 0) return;
            if (hold) {
                // The serving loop stops taking connections first, so that it
                // never takes the filler.
                m_held = true;
                ::listen(m_listen, 0);  // one queued connection fills it
                // Without waiting: a queue already full drops this one too.
                m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
                const sockaddr_in address = LoopbackAddress(m_port);
                ::connect(m_filler, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
                sockaddr_in local = {};
                socklen_t length = sizeof(local);
                ::getsockname(m_filler, reinterpret_cast<sockaddr*>(&local), &length);
                m_fillerPort = ntohs(local.sin_port);
            } else {
                ::listen(m_listen, kListenBacklog);
                ::close(m_filler);  // taken and dropped unserved by the loop
                m_filler = -1;
                m_held = false;
            }
        }
        Report(m_name + (hold ? " connections held" : " connections let in"));
    }
    // Attempts to connect that wait at the port now.
    size_t WaitingConnects() const { return ConnectsWaitingAt(m_port); }

protected:
    LoopbackServer() = default;
    ~LoopbackServer() = default;

    // Serves m_listen on a thread of its own: each connection is reported as
    // "<name> connection", becomes the current client and is handed to
    // serve. closeLock as ServeConnections takes it.
    void Start(std::string name, std::function<void(int)> serve, std::mutex* closeLock = nullptr) {
        m_name = std::move(name);
        m_thread = std::thread([this, serve = std::move(serve), closeLock] {
            ServeConnections(
                m_listen, m_stop,
                [&](int fd) {
                    if (IsFiller(fd)) return;
                    Report(m_name + " connection");
                    SetClient(fd, true);
                    serve(fd);
                    SetClient(-1, false);
                },
                closeLock, &m_held);
        });
    }
    // Ends the serving thread and closes the socket; the server's destructor
    // calls it while the members its thread uses still stand.
    void Stop() {
        m_stop = true;
        DropConnection();
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
        m_listen = -1;
        if (m_filler >= 0) ::close(m_filler);
        m_filler = -1;
    }

    // Waits until done (called with m_mutex held) holds, at most timeoutMs.
    template <class Done>
    bool WaitUntil(int timeoutMs, Done&& done) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), std::forward<Done>(done));
    }
    void Report(const std::string& line) {
        std::function<void(const std::string&)> observer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            observer = m_observer;
        }
        if (observer) observer(line);
    }
    // Whether an observer is set: a line that costs something to make is
    // only made for one.
    bool Observed() const { return m_observed.load(std::memory_order_relaxed); }

    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answering{true};
    std::atomic<size_t> m_connections{0};

    mutable std::mutex m_mutex;  // guards these and what the server keeps
    mutable std::condition_variable m_changed;
    std::vector<Request> m_requests;
    int m_client = -1;

private:
    // The server's own connection that filled the queue while held.
    bool IsFiller(int fd) {
        sockaddr_in peer = {};
        socklen_t length = sizeof(peer);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_fillerPort == 0 || ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
        if (ntohs(peer.sin_port) != m_fillerPort) return false;
        m_fillerPort = 0;
        return true;
    }
    void SetClient(int fd, bool connected) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = fd;
            if (connected) ++m_connections;
        }
        m_changed.notify_all();
    }

    std::thread m_thread;
    std::string m_name;  // set before the thread starts
    std::atomic<bool> m_held{false};
    int m_filler = -1;           // guarded by m_mutex
    uint16_t m_fillerPort = 0;   // guarded by m_mutex
    std::atomic<bool> m_observed{false};
    std::function<void(const std::string&)> m_observer;
};

}  // namespace tvk::testworld
