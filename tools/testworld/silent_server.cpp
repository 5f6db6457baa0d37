#include "testworld/silent_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

#include "testworld/assets/loopback_listener.h"

namespace tvk::testworld {

SilentServer::SilentServer(std::string name) : m_name(std::move(name)) { m_listen = ListenOnLoopback(0, m_port); }

SilentServer::~SilentServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

void SilentServer::Start() {
    if (m_listen >= 0 && !m_thread.joinable()) m_thread = std::thread([this] { Run(); });
}

void SilentServer::Run() {
    // The listener first, then every held connection: what a connection
    // sends is read and dropped, so the peer's writes never block, and one
    // it closes is let go. Its first bytes are said once: the peer has sent
    // its request and waits on it from then on.
    while (!m_stop) {
        std::vector<pollfd> watched{{m_listen, POLLIN, 0}};
        for (const Held& held : m_held) watched.push_back({held.fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 50) <= 0) continue;
        std::vector<Held> kept;
        for (size_t i = 1; i < watched.size(); ++i) {
            Held held = m_held[i - 1];
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[4096];
                if (::recv(held.fd, buffer, sizeof buffer, 0) <= 0) {
                    ::close(held.fd);
                    continue;
                }
                if (!held.heard && m_observer) m_observer(m_name + ": request read, never answered");
                held.heard = true;
            }
            kept.push_back(held);
        }
        m_held = std::move(kept);
        if ((watched[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        m_held.push_back({fd, false});
        if (m_observer) m_observer(m_name + ": connection taken, never answered");
    }
    for (const Held& held : m_held) ::close(held.fd);
    m_held.clear();
}

}  // namespace tvk::testworld
