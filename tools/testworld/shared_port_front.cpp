/*
 * Accepts connections on a block of consecutive loopback ports and pipes each one to one of two
 * servers, chosen by its first byte. The constructor looks for a block whose ports can all be
 * listened on and only then starts the accepting thread, which starts one more thread per
 * connection. All of these threads watch one stop flag, and their polls time out after 50 ms so
 * that an idle one still sees it.
 */
#include "testworld/shared_port_front.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/socket_send.h"
#include "testworld/world.h"

namespace tvk::testworld {

SharedPortFront::SharedPortFront(uint16_t assetPort, uint16_t gamePort, uint16_t count, uint16_t steadyFirst)
    : m_assetPort(assetPort), m_gamePort(gamePort) {
    // Each steady block leaves one number after it for the list's offline
    // world, so two runs' lists never share a number.
    bool listening = false;
    if (steadyFirst >= 1) {
        // With a count of 3 and steadyFirst 1, the blocks tried are 1 to 3, 5 to 7, 9 to 11 and so
        // on, while the block's last id is still a steady one.
        for (uint32_t first = steadyFirst; !listening && first + count - 1 <= World::kLastSteadyWorldId;
             first += count + 1u) {
            listening = ListenOnBlock(World::kAssetPortBase + first, count);
        }
    }
    // The world id is the port less the base, so the ports must lie above it.
    const uint32_t step = 7 + count;
    // The process id shifts the start by 0 to 19999, so programs running side by side usually try
    // different blocks. The bound of 65000 keeps each port within the uint16_t it is cast to.
    for (uint32_t first = World::kAssetPortBase + World::kLastSteadyWorldId + 1 + uint32_t(::getpid() % 20000);
         !listening && first + count <= 65000; first += step) {
        listening = ListenOnBlock(first, count);
    }
    // The thread reads m_listens without a lock, so it starts once the list is final. With no
    // block found it never starts, and IsListening says false.
    if (listening) m_thread = std::thread([this] { Run(); });
}

// Expects m_listens to be empty, as its size tells whether the whole block was taken; a failed try
// empties it again for the next.
bool SharedPortFront::ListenOnBlock(uint32_t first, uint32_t count) {
    for (uint32_t port = first; port < first + count; ++port) {
        uint16_t bound = 0;
        // The last run's connections to these ports may still be closing.
        const int fd = ListenOnLoopback(uint16_t(port), bound, true);
        if (fd < 0) break;
        m_listens.push_back(fd);
    }
    if (m_listens.size() == count) {
        m_port = uint16_t(first);
        return true;
    }
    for (int fd : m_listens) ::close(fd);
    m_listens.clear();
    return false;
}

SharedPortFront::~SharedPortFront() {
    m_stop = true;
    // The accepting thread ends first, so that no pipe is added while the pipes are joined. The
    // pipes never take m_pipesLock, so joining them under it cannot deadlock.
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> lock(m_pipesLock);
    for (std::thread& pipe : m_pipes) pipe.join();
    for (int fd : m_listens) ::close(fd);
}

void SharedPortFront::Run() {
    std::vector<pollfd> ports;
    for (int fd : m_listens) ports.push_back({fd, POLLIN, 0});
    while (!m_stop) {
        if (::poll(ports.data(), nfds_t(ports.size()), 50) <= 0) continue;
        for (const pollfd& p : ports) {
            if ((p.revents & POLLIN) == 0) continue;
            const int fd = ::accept(p.fd, nullptr, nullptr);
            if (fd < 0) continue;
            std::lock_guard<std::mutex> lock(m_pipesLock);
            m_pipes.emplace_back([this, fd] { Pipe(fd); });
        }
    }
}

void SharedPortFront::Pipe(int client) {
    uint8_t first = 0;
    pollfd wait = {client, POLLIN, 0};
    while (!m_stop && ::poll(&wait, 1, 50) == 0) {
    }
    if (m_stop || ::recv(client, &first, 1, 0) != 1) {
        ::close(client);
        return;
    }
    // Reading the first byte took it off the stream, so it is sent on before the copying starts;
    // otherwise the server would miss it.
    const int server = ConnectToLoopback(first == quellmark::shared::LoginPhaseProt::OPENING ? m_gamePort : m_assetPort);
    if (server < 0 || !SendAllBytes(server, &first, 1)) {
        if (server >= 0) ::close(server);
        ::close(client);
        return;
    }
    // Both ways until either side closes.
    uint8_t buffer[16384];
    pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!m_stop) {
        if (::poll(ends, 2, 50) <= 0) continue;
        bool open = true;
        for (int i = 0; i < 2 && open; ++i) {
            if ((ends[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
            const ssize_t n = ::recv(ends[i].fd, buffer, sizeof(buffer), 0);
            open = n > 0 && SendAllBytes(ends[1 - i].fd, buffer, size_t(n));
        }
        if (!open) break;
    }
    ::close(server);
    ::close(client);
}

}  // namespace tvk::testworld
