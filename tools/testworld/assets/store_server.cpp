/*
 * Speaks a block-based group protocol to one client at a time and answers queries for the same
 * groups over HTTP. Test code fills the group map and sets withheld groups, bad copies and faults
 * under m_mutex, and the serving thread reads them under that lock. A connection starts with a
 * handshake of a set length. After it, incoming bytes are cut into messages, requests become
 * queued replies, and the queue is sent a block at a time in rotation. Report and Answer take
 * m_mutex themselves, so both are called with it free, while TakeFault and TakeCopy need it held.
 */
#include "testworld/assets/store_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "testworld/assets/loopback_listener.h"
#include "testworld/assets/named_values.h"
#include "testworld/assets/socket_send.h"

namespace tvk::testworld {

namespace {

// Big-endian: the bytes 0, 0, 1, 2 give 258. The caller makes sure that four bytes are there.
uint32_t Read4(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::string Key(uint32_t archive, uint32_t group) { return std::to_string(archive) + "/" + std::to_string(group); }

// The value of name in a query string, or empty.
std::string QueryValue(const std::string& query, const std::string& name) {
    // The first pair with the name wins, and the value is returned undecoded. In "a=2&g=10" a
    // search for g passes "a=2", moves at to 4 and returns "10".
    size_t at = 0;
    while (at <= query.size()) {
        // Capping end at the query's size is what ends the loop: the last pair sets at to size +
        // 1. An uncapped npos plus 1 would wrap to 0 and start over.
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
        at = end + 1;
    }
    // A missing name and a name with nothing after its "=" look the same to the caller.
    return std::string();
}

// NONE has to stay first, because NameOf falls back to the first entry for a value the table
// lacks.
constexpr std::pair<StoreServer::Fault, const char*> kStoreFaultNames[] = {
    {StoreServer::Fault::NONE, "none"}, {StoreServer::Fault::UNMATCHED, "unmatched"},
    {StoreServer::Fault::BAD_HEADER, "bad-header"}, {StoreServer::Fault::STALL, "stall"},
    {StoreServer::Fault::WRONG_TYPE, "wrong-type"}, {StoreServer::Fault::BAD_CRC, "bad-crc"},
    {StoreServer::Fault::CLOSE_MID_REPLY, "close-mid-reply"}, {StoreServer::Fault::CLOSE_AT_HANDSHAKE, "close-at-handshake"},
};

}  // namespace

bool StoreServer::ParseFault(const std::string& name, Fault& out) { return ParseNamed(kStoreFaultNames, name, out); }

const char* StoreServer::FaultName(Fault fault) { return NameOf(kStoreFaultNames, fault); }

StoreServer::StoreServer() {
    m_listen = ListenOnLoopback(0, m_port);
    // Started only after m_listen and m_port are set, since the thread uses both. If listening
    // failed there is no thread, and Stop copes with that.
    if (m_listen >= 0) Start("store", [this](int fd) { Serve(fd); });
}

StoreServer::~StoreServer() {
    // The base class destructor does not join the thread, and destroying a thread that is still
    // joinable ends the process.
    Stop();
}

// Replaces an earlier container of the same group. Replies already queued hold their own encoded
// bytes, so the change shows from the next request on.
void StoreServer::SetGroup(uint8_t archive, uint32_t group, Bytes container) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_groups[{archive, group}] = std::move(container);
}

// The lock is taken anew for each container, so a client that is already connected can meet a
// half-filled store.
void StoreServer::ServeStored(const cachegen::StoredContainers& stored) {
    for (const auto& [key, container] : stored) SetGroup(key.first, key.second, container);
}

// Each archive's index is stored as group id of archive 255. The master index at 255/255 comes
// last because it is made from all the built archives.
void StoreServer::ServeArchives(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives) {
    std::map<uint8_t, cachegen::CaskBuiltArchive> built;
    for (const auto& [id, archive] : archives) {
        built[id] = cachegen::BuildCaskArchive(archive);
        for (const auto& [group, container] : built[id].containers) SetGroup(id, group, container);
        SetGroup(255, id, built[id].indexContainer);
    }
    SetGroup(255, 255, cachegen::EncodeCaskMasterIndexOf(built, archives, false));
}

// Serve copies these values when a connection begins, so a change reaches the next connection and
// not the current one.
void StoreServer::SetHandshake(uint32_t length, uint8_t answer, uint32_t replyWords) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handshakeLength = length;
    m_handshakeAnswer = answer;
    m_replyWords = replyWords;
}

void StoreServer::Withhold(uint8_t archive, uint32_t group) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_withheld.insert({archive, group});
}

// Nothing is woken here: the serving loop looks at its held requests on every pass, and an idle
// pass waits at most 20 ms.
bool StoreServer::Release(uint8_t archive, uint32_t group) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_withheld.erase({archive, group}) != 0;
}

void StoreServer::ServeBadCopies(uint8_t archive, uint32_t group, Bytes copy, uint32_t replies) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_badCopies[{archive, group}] = {std::move(copy), replies};
}

// Called with m_mutex held. Gives the true container, or a bad copy made to have the true
// container's CRC-32, so that a check of the CRC alone cannot tell them apart.
Bytes StoreServer::TakeCopy(std::pair<uint8_t, uint32_t> key, const Bytes& container) {
    const auto bad = m_badCopies.find(key);
    if (bad == m_badCopies.end() || bad->second.replies == 0) return container;
    // ALWAYS is never counted down. Any other number falls to 0, after which the entry stays in
    // the map without effect.
    if (bad->second.replies != ALWAYS) --bad->second.replies;
    ++m_badCopiesServed;
    // The four bytes that set the CRC-32 end the container's data, so its
    // stated length takes them in: the reply's framing stays whole.
    Bytes copy = bad->second.copy;
    if (copy.size() >= 5) {
        // Bytes 1 to 4 hold the length, big-endian: a stated 100 becomes 104. This comes before
        // WithCrc32 because the matched CRC covers these bytes too.
        const uint32_t length = Read4(&copy[1]) + 4;
        for (int i = 0; i < 4; ++i) copy[size_t(1 + i)] = uint8_t(length >> (24 - 8 * i));
    }
    return cachegen::WithCrc32(std::move(copy), cachegen::Crc32(container));
}

// Without a plan the fault stays in force until it is set again.
void StoreServer::SetFault(Fault fault) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = fault;
    m_faultPlanned = false;
}

// With after 2 and count 1, the first two group replies are right, the third is faulty and later
// ones are right again. Counting starts afresh with each call.
void StoreServer::SetFault(Fault fault, uint32_t after, uint32_t count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = fault;
    m_faultPlanned = true;
    m_faultAfter = after;
    m_faultCount = count;
    m_groupReplies = 0;
}

// Called with m_mutex held, once per answered request, since a planned fault advances the counter.
// Requests for archive 255 neither count towards a plan nor take its fault.
StoreServer::Fault StoreServer::TakeFault(const Request& r) {
    const bool group = r.archive != 255;
    if (m_fault == Fault::CLOSE_MID_REPLY && !group) return Fault::NONE;
    if (!m_faultPlanned) return m_fault;
    if (!group) return Fault::NONE;
    const uint32_t n = m_groupReplies++;
    // The first test keeps the subtraction from wrapping below zero, and subtracting instead of
    // adding after and count avoids an overflow when count is very large.
    return n >= m_faultAfter && n - m_faultAfter < m_faultCount ? m_fault : Fault::NONE;
}

std::vector<Bytes> StoreServer::Handshakes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handshakes;
}

std::vector<Bytes> StoreServer::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<std::string> StoreServer::HttpQueries() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_httpQueries;
}

bool StoreServer::WaitForDisconnect(int timeoutMs) const {
    // m_client turns -1 once Serve has returned. It is also -1 before the first connection, so
    // wait for a connection first.
    return WaitUntil(timeoutMs, [&] { return m_client < 0; });
}

std::vector<Bytes> StoreServer::EncodeBlocks(uint8_t archive, uint32_t group, bool prefetch, const Bytes& container) {
    // The top bit of the group number marks a prefetch reply: group 5 goes out as 0x80000005 when
    // prefetched and as 0x00000005 when urgent.
    const uint32_t wire = (group & 0x7FFFFFFFu) | (prefetch ? 0x80000000u : 0u);
    const Bytes header = {archive, uint8_t(wire >> 24), uint8_t(wire >> 16), uint8_t(wire >> 8), uint8_t(wire)};
    std::vector<Bytes> blocks;
    size_t at = 0;
    // The body runs at least once, so an empty container still gives one block, made of the header
    // alone. Every block repeats the five header bytes, which lets a client sort interleaved
    // replies.
    do {
        Bytes block = header;
        const size_t n = std::min<size_t>(kBlockSize - header.size(), container.size() - at);
        block.insert(block.end(), container.begin() + long(at), container.begin() + long(at + n));
        at += n;
        blocks.push_back(std::move(block));
    } while (at < container.size());
    return blocks;
}

bool StoreServer::SendAll(int fd, const uint8_t* data, size_t n) { return SendAllBytes(fd, data, n); }

// Runs on the server's thread for one connection. Returning is how it ends the connection: the
// loop that called it then closes the descriptor.
void StoreServer::Serve(int fd) {
    uint32_t handshakeLength, replyWords;
    uint8_t answer;
    bool closeAtHandshake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handshakeLength = m_handshakeLength;
        replyWords = m_replyWords;
        answer = m_handshakeAnswer;
        closeAtHandshake = m_fault == Fault::CLOSE_AT_HANDSHAKE;
    }
    Bytes in;
    bool handshaken = false;
    std::deque<Reply> replies;
    std::vector<Request> held;  // withheld requests, answered once released
    while (!m_stop) {
        const bool sending = handshaken && m_answering && !replies.empty();
        pollfd p = {fd, POLLIN, 0};
        // With a block ready to go the poll does not wait, so input is still looked at between
        // blocks. Otherwise it wakes every 20 ms to notice a stop, a release or answering switched
        // back on.
        const int ready = ::poll(&p, 1, sending ? 0 : 20);
        if (ready > 0) {
            uint8_t buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) return;
            in.insert(in.end(), buffer, buffer + n);
        }
        if (!handshaken) {
            // The handshake may arrive in parts. Bytes beyond its length stay in the buffer and
            // are read as messages below.
            if (in.size() < handshakeLength) continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_handshakes.emplace_back(in.begin(), in.begin() + handshakeLength);
            }
            in.erase(in.begin(), in.begin() + handshakeLength);
            m_changed.notify_all();
            if (closeAtHandshake) {
                Report("store handshake -> closed");
                return;
            }
            Report("store handshake -> " + std::to_string(answer));
            // One answer byte and then zeroed words: replyWords 2 makes 9 bytes. Any answer but 0
            // is sent and then ends the connection.
            Bytes reply(1 + 4 * size_t(replyWords), 0);
            reply[0] = answer;
            if (!SendAll(fd, reply.data(), reply.size()) || answer != 0) return;
            handshaken = true;
        }
        while (!in.empty()) {
            const size_t need = in[0] == 0x07 ? 6 : 10;
            // An incomplete message stays in the buffer until later bytes complete it.
            if (in.size() < need) break;
            const Bytes message(in.begin(), in.begin() + long(need));
            in.erase(in.begin(), in.begin() + long(need));
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_messages.push_back(message);
            }
            if (message[0] == 0x07) {
                ++m_drops;
                Report("store drop requested");
                return;
            }
            // These are kept in m_messages but are not requests, so they get no reply.
            if (message[0] == 0x06 || message[0] == 0x02 || message[0] == 0x03) continue;
            // Bit 0 of the first byte means urgent and bits 4 and 5 are a number from 0 to 3: 0x21
            // is urgent with 2. The archive is the next byte and the group the four after it.
            const Request r{(message[0] & 1) != 0, uint8_t((message[0] >> 4) & 3), message[1], Read4(&message[2])};
            bool withheld = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(r);
                withheld = m_withheld.count({r.archive, r.group}) != 0;
            }
            m_changed.notify_all();
            const std::string kind = r.urgent ? "urgent " : "prefetch ";
            if (withheld) {
                Report("store request " + kind + Key(r.archive, r.group) + " -> withheld");
                held.push_back(r);
                continue;
            }
            Answer(r, replies);
        }
        for (auto it = held.begin(); it != held.end();) {
            bool still = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // The lock is let go before Answer, which takes it again; m_mutex is not
                // recursive.
                still = m_withheld.count({it->archive, it->group}) != 0;
            }
            if (still) {
                ++it;
                continue;
            }
            Answer(*it, replies);
            it = held.erase(it);
        }
        // One block per pass, then the reply goes to the back of the queue. Replies A of three
        // blocks and B of two leave as A, B, A, B, A. While answering is off they stay queued.
        if (handshaken && m_answering && !replies.empty()) {
            Reply reply = std::move(replies.front());
            replies.pop_front();
            const Bytes& block = reply.blocks[reply.next++];
            if (reply.closeMidway) {
                // Past the block's header and into the container, short of its end.
                SendAll(fd, block.data(), std::max<size_t>(block.size() / 2, 6));
                ++m_midReplyCloses;
                Report("store connection closed mid-reply");
                return;
            }
            if (!SendAll(fd, block.data(), block.size())) return;
            if (reply.next < reply.blocks.size()) replies.push_back(std::move(reply));
        }
    }
}

void StoreServer::Answer(const Request& r, std::deque<Reply>& replies) {
    Bytes container;
    bool known = false;
    Fault fault;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_groups.find({r.archive, r.group});
        known = it != m_groups.end();
        // A request for an unknown group does not use up a place in the fault plan. A stalled one
        // leaves the count of bad copies alone.
        fault = known ? TakeFault(r) : m_fault;
        if (known && fault != Fault::STALL) container = TakeCopy(it->first, it->second);
    }
    const std::string kind = r.urgent ? "urgent " : "prefetch ";
    if (!known || fault == Fault::STALL) {
        Report("store request " + kind + Key(r.archive, r.group) + (known ? " -> stalled" : " -> unknown"));
        return;
    }
    Report("store request " + kind + Key(r.archive, r.group) + " -> " + std::to_string(container.size()) + " bytes" +
           (fault == Fault::NONE ? std::string() : std::string(" fault ") + FaultName(fault)));
    if (fault == Fault::UNMATCHED) {
        // Queued ahead of the right reply, which still follows.
        replies.push_back({EncodeBlocks(3, 77, false, Bytes{0, 0, 0, 0, 1, 9}), 0});
    } else if (fault == Fault::BAD_HEADER) {
        // A container of five bytes alone, whose length field claims 0xFFFFFFF0 bytes of data that
        // never come.
        container = {0, 0xFF, 0xFF, 0xFF, 0xF0};
    } else if (fault == Fault::BAD_CRC && r.archive != 255 && !container.empty()) {
        // One bit of the last byte changes, so the length still fits and only the contents differ.
        // Index containers stay right.
        container.back() ^= 1;
    }
    replies.push_back({EncodeBlocks(r.archive, r.group, !r.urgent, container), 0, fault == Fault::CLOSE_MID_REPLY});
}

StoreServer::HttpResult StoreServer::HttpReply(const std::string& query) {
    const std::string a = QueryValue(query, "a");
    const std::string g = QueryValue(query, "g");
    Fault fault;
    HttpResult result;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_httpQueries.push_back(query);
        // The fault is read directly, so HTTP replies neither advance a plan nor follow its after
        // and count.
        fault = m_fault;
        if (!a.empty() && !g.empty()) {
            const std::pair<uint8_t, uint32_t> key = {uint8_t(std::strtoul(a.c_str(), nullptr, 10)),
                                                      uint32_t(std::strtoul(g.c_str(), nullptr, 10))};
            const auto it = m_groups.find(key);
            if (m_withheld.count(key) != 0) {
                fault = Fault::STALL;
                // Provisional: it gets past the not-found test below, and the STALL branch then
                // turns it into 503. A withheld group gives this even if the store does not hold
                // it.
                result.status = 200;
            } else if (it != m_groups.end()) {
                result.status = 200;
                result.contentType = "application/octet-stream";
                // A body about to be replaced must not use up one of the counted bad copies.
                const bool answered = fault != Fault::STALL && fault != Fault::WRONG_TYPE;
                const Bytes copy = answered ? TakeCopy(key, it->second) : it->second;
                result.body.assign(copy.begin(), copy.end());
            }
        }
    }
    if (result.status != 200) {
        result.body = "not found\n";
    } else if (fault == Fault::WRONG_TYPE) {
        result.contentType = "text/html";
        result.body = "<html><body>Service unavailable</body></html>\n";
    } else if (fault == Fault::BAD_CRC && a != "255" && !result.body.empty()) {
        result.body.back() = char(result.body.back() ^ 1);
    } else if (fault == Fault::STALL) {
        result.status = 503;
        result.contentType = "text/plain";
        result.body = "stalled\n";
    }
    return result;
}

}  // namespace tvk::testworld
