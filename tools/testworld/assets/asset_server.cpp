#include "testworld/assets/asset_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace tvk::testworld {

AssetServer::AssetServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listen, 8) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
}

AssetServer::~AssetServer() {
    m_stop = true;
    DropConnection();
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

void AssetServer::SetGroup(uint8_t archive, uint16_t group, Bytes container) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups[{archive, group}] = std::move(container);
}

void AssetServer::ServeArchives(const std::map<uint8_t, Archive>& archives) {
    std::vector<cachegen::MasterEntry> master;
    const uint8_t highest = archives.empty() ? 0 : archives.rbegin()->first;
    for (uint16_t a = 0; !archives.empty() && a <= highest; ++a) {
        cachegen::IndexLayout layout;
        Compression compression = Compression::NONE;
        const auto it = archives.find(uint8_t(a));
        if (it != archives.end()) {
            layout.format = it->second.indexFormat;
            compression = it->second.indexCompression;
            for (const auto& [id, container] : it->second.groups) {
                cachegen::IndexGroup g;
                g.id = id;
                g.crc = cachegen::Crc32(container);
                g.version = 1;
                const auto files = it->second.files.find(id);
                if (files != it->second.files.end()) g.files = files->second;
                layout.groups.push_back(g);
                SetGroup(uint8_t(a), id, container);
            }
        }
        const Bytes index = cachegen::EncodeContainer(compression, cachegen::EncodeIndex(layout));
        SetGroup(255, a, index);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_indexes[uint8_t(a)] = index;
        }
        master.push_back({cachegen::Crc32(index), int32_t(layout.version)});
    }
    SetGroup(255, 255, cachegen::EncodeMasterIndex(master));
}

Bytes AssetServer::IndexContainer(uint8_t archive) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_indexes.find(archive);
    return it == m_indexes.end() ? Bytes() : it->second;
}

std::vector<AssetServer::Request> AssetServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::vector<std::pair<uint8_t, uint32_t>> AssetServer::Handshakes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handshakes;
}

bool AssetServer::WaitForRequests(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

bool AssetServer::WaitForConnections(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_connections >= count; });
}

void AssetServer::ClearRequests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_requests.clear();
}

bool AssetServer::SendRaw(const Bytes& bytes) {
    // The writer lock is held while the client cannot be closed under us.
    std::lock_guard<std::mutex> write(m_writeMutex);
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_client;
    }
    if (fd < 0) return false;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

void AssetServer::DropConnection() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client >= 0) ::shutdown(m_client, SHUT_RDWR);
}

Bytes AssetServer::EncodeResponse(uint8_t archive, uint16_t group, const Bytes& container) {
    Bytes out = {archive, uint8_t(group >> 8), uint8_t(group)};
    out.insert(out.end(), container.begin(), container.begin() + std::min<size_t>(5, container.size()));
    size_t room = 504;
    for (size_t at = 5; at < container.size();) {
        if (at > 5) out.push_back(0xFF);
        const size_t n = std::min(room, container.size() - at);
        out.insert(out.end(), container.begin() + long(at), container.begin() + long(at + n));
        at += n;
        room = 511;
    }
    return out;
}

Bytes AssetServer::FirstBlock(uint8_t archive, uint16_t group, const Bytes& container) {
    const Bytes whole = EncodeResponse(archive, group, container);
    return Bytes(whole.begin(), whole.begin() + long(std::min<size_t>(512, whole.size())));
}

bool AssetServer::ReadAll(int fd, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (m_stop) return false;
        if (ready <= 0) continue;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0) return false;
        got += size_t(r);
    }
    return true;
}

void AssetServer::Run() {
    while (!m_stop) {
        pollfd p = {m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = fd;
            ++m_connections;
        }
        m_changed.notify_all();
        Serve(fd);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = -1;
        }
        std::lock_guard<std::mutex> write(m_writeMutex);
        ::close(fd);
    }
}

void AssetServer::Serve(int fd) {
    uint8_t hello[5];
    if (!ReadAll(fd, hello, 5)) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handshakes.emplace_back(hello[0], uint32_t(hello[1]) << 24 | uint32_t(hello[2]) << 16 |
                                                uint32_t(hello[3]) << 8 | hello[4]);
    }
    m_changed.notify_all();
    const uint8_t answer = m_handshakeAnswer;
    if (!SendRaw({answer}) || answer != 0) return;
    uint8_t request[4];
    while (ReadAll(fd, request, 4)) {
        const Request r{request[0], request[1], uint16_t(request[2] << 8 | request[3])};
        Bytes container;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(r);
            const auto it = m_groups.find({r.archive, r.group});
            if (it != m_groups.end()) {
                known = true;
                container = it->second;
            }
        }
        m_changed.notify_all();
        if (known && m_answering) SendRaw(EncodeResponse(r.archive, r.group, container));
    }
}

}  // namespace tvk::testworld
