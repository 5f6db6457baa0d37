#pragma once
// A loopback port that takes every connection and never answers: the peer
// that hangs, which a client's request waits on until its own time-out. The
// connections stay open (their bytes read and dropped) until the server is
// destroyed. Each accept is reported to the observer as one line, and so
// is each connection's first request (its first bytes read).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace tvk::testworld {

class SilentServer {
public:
    // `name` says in the observer's lines what the port stands for.
    explicit SilentServer(std::string name);
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool IsListening() const { return m_listen >= 0; }
    // Set before Start.
    void SetObserver(std::function<void(const std::string&)> observer) { m_observer = std::move(observer); }
    void Start();

private:
    void Run();

    std::string m_name;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    struct Held {
        int fd = -1;
        bool heard = false;  // its first bytes have come
    };
    std::vector<Held> m_held;  // server thread only
    std::function<void(const std::string&)> m_observer;
};

}  // namespace tvk::testworld
