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
    // it closes is let go.
    while (!m_stop) {
        std::vector<pollfd> watched{{m_listen, POLLIN, 0}};
        for (int fd : m_held) watched.push_back({fd, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), 50) <= 0) continue;
        std::vector<int> kept;
        for (size_t i = 1; i < watched.size(); ++i) {
            char buffer[4096];
            if ((watched[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
                ::recv(watched[i].fd, buffer, sizeof buffer, 0) <= 0) {
                ::close(watched[i].fd);
                continue;
            }
            kept.push_back(watched[i].fd);
        }
        m_held = std::move(kept);
        if ((watched[0].revents & POLLIN) == 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        m_held.push_back(fd);
        if (m_observer) m_observer(m_name + ": connection taken, never answered");
    }
    for (int fd : m_held) ::close(fd);
    m_held.clear();
}

}  // namespace tvk::testworld
