/*
 * Serves archive groups to a client over a loopback TCP connection, with faults on demand. Serve
 * reads the handshake, then cuts the incoming bytes into requests; Receive logs and looks up each
 * one, Answer turns it into pieces, and SendPieces writes a batch of them. Groups are stored
 * already encoded and shared by pointer, so they can be replaced while an answer is on its way.
 * m_mutex guards the groups, log and fault plan, and m_writeMutex keeps writes whole. Where both
 * are held, m_writeMutex is taken first, so nothing that sends may be called under m_mutex.
 */
#include "testworld/assets/asset_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/named_values.h"
#include "testworld/assets/socket_send.h"

namespace tvk::testworld {

namespace {

std::string Key(int archive, int group) { return std::to_string(archive) + "/" + std::to_string(group); }

// Used in both directions, and its order is the order of FaultNames. A new fault needs an entry
// here and a case in Answer.
constexpr std::pair<AssetServer::Fault, const char*> kAssetFaultNames[] = {
    {AssetServer::Fault::NONE, "none"}, {AssetServer::Fault::DELAY, "delay"},
    {AssetServer::Fault::CUT, "cut"}, {AssetServer::Fault::BAD_CRC, "bad-crc"},
    {AssetServer::Fault::WRONG_SIZE, "wrong-size"}, {AssetServer::Fault::UNSOLICITED, "unsolicited"},
    {AssetServer::Fault::CLOSE_MID_BLOCK, "close-mid-block"}, {AssetServer::Fault::STALL, "stall"},
};

}  // namespace

AssetServer::AssetServer() { Listen(0, 0); }

AssetServer::AssetServer(uint16_t low, uint16_t high) { Listen(low, high); }

void AssetServer::Listen(uint16_t low, uint16_t high) {
    if (low == 0) {
        m_listen = ListenOnLoopback(0, m_port);
    } else {
        // Ports offered outside the range stay bound while asking again, so
        // the system offers another each time.
        std::vector<int> rejected;
        for (int tries = 0; tries < 2000 && m_listen < 0; ++tries) {
            uint16_t port = 0;
            const int fd = ListenOnLoopback(0, port);
            if (fd < 0) break;
            if (port >= low && port <= high) {
                m_listen = fd;
                m_port = port;
            } else {
                rejected.push_back(fd);
            }
        }
        for (int fd : rejected) ::close(fd);
        // A system whose own range misses ours: the ports of the range in turn.
        for (uint32_t port = low; m_listen < 0 && port <= high; ++port) m_listen = ListenOnLoopback(uint16_t(port), m_port);
    }
    if (m_listen < 0) {
        m_port = 0;
        return;
    }
    Start("asset", [this](int fd) { Serve(fd); }, &m_writeMutex);
}

bool AssetServer::ParseFault(const std::string& name, Fault& out) { return ParseNamed(kAssetFaultNames, name, out); }

const char* AssetServer::FaultName(Fault fault) { return NameOf(kAssetFaultNames, fault); }

std::vector<std::string> AssetServer::FaultNames() {
    std::vector<std::string> names;
    for (const auto& [fault, name] : kAssetFaultNames) names.push_back(name);
    return names;
}

// Restarts the count, so the plan's "after" is measured from this call and not from the start of
// the connection.
void AssetServer::SetFault(const FaultPlan& plan) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = plan;
    m_answered = 0;
}

// Archive 255 holds the indexes: group n of it is the index of archive n, and 255/255 is the
// master index. The indexes are also kept in m_indexes for IndexContainer; the master is not.
void AssetServer::ServeStored(const cachegen::StoredContainers& stored) {
    for (const auto& [key, container] : stored) {
        SetGroup(key.first, key.second, container);
        if (key.first == 255 && key.second != 255) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_indexes[uint8_t(key.second)] = container;
        }
    }
}

AssetServer::~AssetServer() {
    // Has to happen in this body: once it ends, the members that Serve works on are destroyed.
    Stop();
}

void AssetServer::Withhold(uint8_t archive, uint16_t group) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_withheld[{archive, group}] = true;
}

// Returns false if the group was not withheld. A withheld group with no stored container gives
// true but sends nothing. The answer is sent on the caller's thread, so a delay fault holds up the
// caller.
bool AssetServer::Release(uint8_t archive, uint16_t group) {
    std::vector<Request> waiting;
    std::shared_ptr<const Stored> stored;
    Fault fault = Fault::NONE;
    int delayMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_withheld.erase({archive, group}) == 0) return false;
        const auto it = m_groups.find(GroupKey(archive, group));
        if (it == m_groups.end()) return true;
        // The shared pointer keeps these bytes alive after the lock is dropped, even if SetGroup
        // replaces the group meanwhile.
        stored = it->second;
        for (const Request& r : m_requests) {
            if (r.archive == archive && r.group == group) waiting.push_back(r);
        }
        if (!waiting.empty()) TakeFault(waiting.back(), fault, delayMs);
    }
    Report("asset release " + Key(archive, group) + " -> " + std::to_string(waiting.size()) + " waiting");
    // One answer is enough however often the group was asked for.
    if (!waiting.empty()) {
        std::vector<Piece> out;
        Answer(waiting.back(), *stored, fault, delayMs, out);
        SendPieces(out);
    }
    return true;
}

void AssetServer::SetGroup(uint8_t archive, uint16_t group, Bytes container) {
    // Encoded once: an answer then hands out the same bytes, uncopied.
    auto stored = std::make_shared<Stored>();
    // Must come before the move below, which leaves container without its bytes. Encoding also
    // happens before the lock is taken, so requests do not wait for it.
    stored->response = std::make_shared<const Bytes>(EncodeResponse(archive, group, container));
    stored->container = std::move(container);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups[GroupKey(archive, group)] = std::move(stored);
}

// Builds the indexes and the master index from the groups. Master entries are told apart by
// position, so gaps are filled: archives 0 and 3 alone still give four entries, with empty indexes
// for 1 and 2. SetGroup takes m_mutex itself and must be called without it.
void AssetServer::ServeArchives(const std::map<uint8_t, Archive>& archives) {
    std::vector<cachegen::MasterEntry> master;
    const uint8_t highest = archives.empty() ? 0 : archives.rbegin()->first;
    // The counter is wider than an archive id; as a uint8_t it could never pass a highest id of
    // 255.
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
                const auto name = it->second.groupNames.find(id);
                if (name != it->second.groupNames.end()) g.nameHash = name->second;
                for (const cachegen::IndexFile& f : g.files) layout.names |= f.nameHash != 0;
                layout.names |= g.nameHash != 0;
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
    // Comes last because it holds the checksum of each index built above.
    SetGroup(255, 255, cachegen::EncodeMasterIndex(master));
}

Bytes AssetServer::IndexContainer(uint8_t archive) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_indexes.find(archive);
    return it == m_indexes.end() ? Bytes() : it->second;
}

std::vector<std::pair<uint8_t, uint32_t>> AssetServer::Handshakes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handshakes;
}

// Release looks for waiting requests in this list, so clearing it while a group is withheld leaves
// those requests without an answer on release.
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
        // m_mutex is held just to read the descriptor, so a send that blocks does not stop tests
        // from reading or changing the server's state.
        fd = m_client;
    }
    if (fd < 0) return false;
    return SendAllBytes(fd, bytes.data(), bytes.size());
}

// Blocks are 512 bytes. The first has 3 bytes of archive and group, the container's first 5 bytes
// and up to 504 more; later ones have a 0xFF marker and up to 511. A container of 1100 bytes is
// sent as 5 + 504, 511 and 80, which makes 512 + 512 + 81 = 1105 bytes. The marker is written when
// a block begins, so a container ending on a block's edge gets none after it.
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

// Waits in steps of 50 ms so that m_stop is noticed even when the client sends nothing. False
// means a stop, a closed connection or an error, and out may then be partly filled.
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

void AssetServer::HoldHandshakes(bool hold) {
    m_holdHandshakes = hold;
    m_changed.notify_all();
}

bool AssetServer::WaitWhileHandshakesHeld(int fd) {
    while (m_holdHandshakes && !m_stop) {
        pollfd p = {fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        uint8_t byte = 0;
        // Peeking tells a closed connection from early requests and leaves the bytes in the socket
        // for ReadSome. As they stay readable, poll returns at once, and the pause that follows
        // keeps this loop from spinning.
        if (::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return false;  // the client went
        ::poll(nullptr, 0, 50);  // bytes come early: they wait for the answer
    }
    return !m_stop;
}

void AssetServer::Serve(int fd) {
    uint8_t hello[5];
    if (!ReadAll(fd, hello, 5)) return;
    // The version is sent high byte first: 0, 0, 1, 44 is 300.
    const uint32_t version = uint32_t(hello[1]) << 24 | uint32_t(hello[2]) << 16 | uint32_t(hello[3]) << 8 | hello[4];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handshakes.emplace_back(hello[0], version);
    }
    m_changed.notify_all();
    const std::string handshake = "asset handshake type " + std::to_string(hello[0]) + " version " + std::to_string(version);
    if (m_holdHandshakes) {
        Report(handshake + " -> held");
        if (!WaitWhileHandshakesHeld(fd)) {
            Report(handshake + " ended unanswered");
            return;
        }
    }
    const uint8_t answer = m_handshakeAnswer;
    Report(handshake + " -> " + std::to_string(answer));
    if (!SendRaw({answer}) || answer != 0) return;
    // Requests arrive pipelined: each read takes all that came, and the
    // answers to them leave in one write.
    Bytes in;
    std::vector<Piece> out;
    while (ReadSome(fd, in)) {
        size_t at = 0;
        bool keep = true;
        for (; keep && at + 4 <= in.size(); at += 4) {
            const Request r{in[at], in[at + 1], uint16_t(in[at + 2] << 8 | in[at + 3])};
            keep = Receive(r, out);
        }
        // Keeps a request that has arrived in part: of 10 bytes, two requests are handled and 2
        // bytes stay at the front for the next read to complete.
        in.erase(in.begin(), in.begin() + long(at));
        // Sent even when keep is false, because the faults that end the connection first queue the
        // bytes the client should still see.
        const bool sent = out.empty() || SendPieces(out);
        out.clear();
        if (!keep || !sent) return;
    }
}

// Returns whether the connection goes on. A withheld or unknown group gets no reply but keeps it
// open, and the log entry is what lets Release answer a withheld one later.
bool AssetServer::Receive(const Request& r, std::vector<Piece>& out) {
    std::shared_ptr<const Stored> stored;
    bool withheld = false;
    bool answering = false;
    Fault fault = Fault::NONE;
    int delayMs = 0;
    {
        // One lock a request: recorded, looked up and its fault taken at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(r);
        withheld = !m_withheld.empty() && m_withheld.count({r.archive, r.group}) != 0;
        const auto it = m_groups.find(GroupKey(r.archive, r.group));
        if (it != m_groups.end()) stored = it->second;
        answering = m_answering && !withheld;
        if (answering && stored) TakeFault(r, fault, delayMs);
    }
    m_changed.notify_all();
    if (!answering) {
        if (Observed()) {
            Report("asset request " + std::string(r.priority ? "urgent " : "prefetch ") + Key(r.archive, r.group) +
                   " -> held");
        }
        return true;
    }
    if (!stored) {
        if (Observed()) {
            Report("asset request " + std::string(r.priority ? "urgent " : "prefetch ") + Key(r.archive, r.group) +
                   " -> unknown");
        }
        return true;
    }
    return Answer(r, *stored, fault, delayMs, out);
}

// The caller must hold m_mutex. With after 2 and count 1, the first two group answers are right,
// the third has the fault and the fourth is right again. Index requests are neither counted nor
// spoiled, and callers leave out withheld and unknown groups.
void AssetServer::TakeFault(const Request& r, Fault& fault, int& delayMs) {
    fault = Fault::NONE;
    delayMs = 0;
    if (r.archive == 255) return;
    const uint32_t n = m_answered++;
    if (m_fault.kind != Fault::NONE && n >= m_fault.after && n < m_fault.after + m_fault.count) {
        fault = m_fault.kind;
        delayMs = m_fault.delayMs;
    }
}

bool AssetServer::SendPieces(const std::vector<Piece>& pieces) {
    std::lock_guard<std::mutex> write(m_writeMutex);
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fd = m_client;
    }
    if (fd < 0) return false;
    // One system call for as many pieces as it takes, none copied into one.
    std::vector<iovec> vectors;
    for (const Piece& piece : pieces) {
        // Empty pieces are left out because a send of nothing returns 0, which is taken for a
        // failure below.
        if (!piece->empty()) vectors.push_back({const_cast<uint8_t*>(piece->data()), piece->size()});
    }
    size_t at = 0;
    // The system may take part of the data. With pieces of 100 and 200 bytes and 150 sent, the
    // first is passed over and the second moves on by 50, leaving 150 for the next call. IOV_MAX
    // limits the pieces in one call, and MSG_NOSIGNAL turns a vanished client into an error
    // instead of a signal.
    while (at < vectors.size()) {
        msghdr message = {};
        message.msg_iov = vectors.data() + at;
        message.msg_iovlen = std::min<size_t>(vectors.size() - at, IOV_MAX);
        ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        while (at < vectors.size() && size_t(sent) >= vectors[at].iov_len) sent -= ssize_t(vectors[at++].iov_len);
        if (at < vectors.size()) {
            vectors[at].iov_base = static_cast<uint8_t*>(vectors[at].iov_base) + sent;
            vectors[at].iov_len -= size_t(sent);
        }
    }
    return true;
}

bool AssetServer::ReadSome(int fd, Bytes& in) {
    for (;;) {
        pollfd p = {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (m_stop) return false;
        if (ready <= 0) continue;
        uint8_t buffer[4096];
        const ssize_t r = ::recv(fd, buffer, sizeof(buffer), 0);
        if (r <= 0) return false;
        in.insert(in.end(), buffer, buffer + r);
        return true;
    }
}

// Appends the reply to out for the caller to send, and returns false if the connection must end
// after that. Must be called without m_mutex, since the delay fault sends from here.
bool AssetServer::Answer(const Request& r, const Stored& stored, Fault fault, int delayMs, std::vector<Piece>& out) {
    const Bytes& container = stored.container;
    const Bytes& right = *stored.response;
    auto append = [&out](Bytes bytes) { out.push_back(std::make_shared<const Bytes>(std::move(bytes))); };
    if (Observed()) {
        Report("asset request " + std::string(r.priority ? "urgent " : "prefetch ") + Key(r.archive, r.group) +
               " -> " + std::to_string(container.size()) + " bytes" +
               (fault == Fault::NONE ? std::string() : std::string(" fault ") + FaultName(fault)));
    }
    switch (fault) {
        case Fault::NONE:
            out.push_back(stored.response);
            return true;
        case Fault::DELAY:
            // What was answered before goes out first; this one after the pause.
            if (!out.empty() && !SendPieces(out)) return false;
            // Without this the caller would send the earlier answers a second time.
            out.clear();
            for (int waited = 0; waited < delayMs && !m_stop; waited += 10) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            out.push_back(stored.response);
            return true;
        case Fault::CUT:
            // Ends on a block's edge, after the first block. A response of 512 bytes or less
            // therefore arrives whole before the close.
            append(Bytes(right.begin(), right.begin() + long(std::min<size_t>(512, right.size()))));
            return false;
        case Fault::BAD_CRC: {
            Bytes bad = container;
            // XOR with a non-zero value is sure to change the byte. The length stays right, so the
            // client reads a full response that fails its checksum.
            bad.back() ^= 0x5A;
            append(EncodeResponse(r.archive, r.group, bad));
            return true;
        }
        case Fault::WRONG_SIZE: {
            // Without the close the client would wait for bytes that never come.
            Bytes wrong = right;
            // Byte 3 is the container's first byte and bytes 4 to 7 its length, high byte first. A
            // length of 700 is sent as 1700, so 0, 0, 2, 188 becomes 0, 0, 6, 164.
            const uint32_t length = (uint32_t(wrong[4]) << 24 | uint32_t(wrong[5]) << 16 | uint32_t(wrong[6]) << 8 |
                                     wrong[7]) + 1000;
            for (int i = 0; i < 4; ++i) wrong[4 + i] = uint8_t(length >> (24 - 8 * i));
            append(wrong);
            return false;
        }
        case Fault::UNSOLICITED: {
            const Bytes other = EncodeResponse(3, 77, cachegen::EncodeContainer(cachegen::Compression::NONE, Bytes(700, 1)));
            append(other);
            out.push_back(stored.response);
            return true;
        }
        case Fault::CLOSE_MID_BLOCK:
            // A long response stops at 768 bytes, halfway through its second block. Half the size
            // plus one keeps a short one incomplete: 600 bytes are cut to 301, inside the first
            // block.
            append(Bytes(right.begin(), right.begin() + long(std::min<size_t>(512 + 256, right.size() / 2 + 1))));
            return false;
        case Fault::STALL:
            // Nothing is queued for this request, but the connection stays open and answers
            // already in out still leave.
            return true;
    }
    return true;
}

}  // namespace tvk::testworld
