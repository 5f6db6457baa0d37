#pragma once
// The newer asset store's server on 127.0.0.1 with a port of the system's
// choosing: it takes the handshake (a set number of bytes, answered with a
// status byte and a set number of 32-bit words), records the connection
// information, login state and every 10-byte request, and answers each
// request it holds a container for in blocks of at most 102400 bytes, each
// block starting with the reply's 5-byte header. Replies in progress take
// turns block by block, so blocks of different replies interleave as they do
// on a busy server. The same containers are served over HTTP as "/ms?"
// (HttpReply). It misbehaves on request (faults below). One client
// connection at a time; a new one replaces the old.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "cachegen/cask_pack_encoder.h"
#include "cachegen/fixture_builder.h"
#include "testworld/assets/loopback_server.h"

namespace tvk::testworld {

using cachegen::Bytes;

struct StoreRequest {
    bool urgent = false;
    uint8_t priority = 0;
    uint8_t archive = 0;
    uint32_t group = 0;
    bool operator==(const StoreRequest&) const = default;
};

class StoreServer : public LoopbackServer<StoreRequest> {
public:
    static constexpr uint32_t kBlockSize = 102400;
    using Request = StoreRequest;

    enum class Fault : uint8_t {
        NONE,
        UNMATCHED,   // a block for a request nobody made (3/77) before the right reply
        BAD_HEADER,  // a container header announcing a negative length
        STALL,       // nothing at all; the connection stays open
        WRONG_TYPE,  // over HTTP: an HTML page instead of the bytes
        BAD_CRC,     // every group (not index) reply with its last byte changed, on the socket and over HTTP
        // On the socket: the connection closed halfway through the first
        // block of a group (not index) reply, whatever else is outstanding.
        CLOSE_MID_REPLY,
        // The connection closed once the handshake arrived, with no answer.
        CLOSE_AT_HANDSHAKE,
    };
    static bool ParseFault(const std::string& name, Fault& out);
    static const char* FaultName(Fault fault);

    StoreServer();
    ~StoreServer();

    // (archive, group) as the asset server's: indexes at (255, archive), the
    // master index at (255, 255).
    void SetGroup(uint8_t archive, uint32_t group, Bytes container);
    void ServeStored(const cachegen::StoredContainers& stored);
    // Builds these archives of the newer store and serves their groups,
    // their indexes and a master index over them all.
    void ServeArchives(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives);

    void SetHandshake(uint32_t length, uint8_t answer, uint32_t replyWords);
    // Requests for this group are recorded and left unanswered (stalled on
    // the socket, 503 over HTTP), so whatever needs it waits as on a slow
    // download; the others are answered.
    void Withhold(uint8_t archive, uint32_t group);
    // Requests already made on the socket for the group are answered now,
    // later ones as usual. False when the group was not withheld.
    bool Release(uint8_t archive, uint32_t group);
    void SetFault(Fault fault);
    // The fault for count group replies on the socket after the first after
    // of them are answered rightly; index replies neither count nor take it.
    // SetFault(fault) applies it to every reply it concerns.
    void SetFault(Fault fault, uint32_t after, uint32_t count);
    // The next `replies` answers for the group, on the socket and over HTTP,
    // carry copy (a container) in place of its container, made to pass the
    // container's CRC-32 by four bytes more at the end of its data, counted
    // in its stated length (cachegen::WithCrc32): a bad copy only decoding
    // finds. Later answers carry the container again; ALWAYS never does.
    static constexpr uint32_t ALWAYS = UINT32_MAX;
    void ServeBadCopies(uint8_t archive, uint32_t group, Bytes copy, uint32_t replies = ALWAYS);
    // Bad copies served so far, of every group.
    size_t BadCopiesServed() const { return m_badCopiesServed; }
    // Connections closed by CLOSE_MID_REPLY so far.
    size_t MidReplyCloses() const { return m_midReplyCloses; }

    std::vector<Bytes> Handshakes() const;
    // Every message as received: 10 bytes each, the drop message 6.
    std::vector<Bytes> Messages() const;
    size_t Drops() const { return m_drops; }
    bool WaitForDisconnect(int timeoutMs = 10000) const;

    // "/ms?m=0&a=A&k=K&g=G&c=C&v=V": status, content type and body; the
    // master index is a=255&g=255.
    struct HttpResult {
        int status = 404;
        std::string contentType = "text/plain";
        std::string body;
    };
    HttpResult HttpReply(const std::string& query);
    std::vector<std::string> HttpQueries() const;

    // The blocks of one reply as sent: header (archive, group with the top
    // bit set for prefetch), then up to kBlockSize - 5 bytes of the container.
    static std::vector<Bytes> EncodeBlocks(uint8_t archive, uint32_t group, bool prefetch, const Bytes& container);

private:
    struct Reply {
        std::vector<Bytes> blocks;
        size_t next = 0;
        bool closeMidway = false;  // CLOSE_MID_REPLY: half its first block, then the end
    };
    // With m_mutex held: the fault an answer to r takes.
    Fault TakeFault(const Request& r);
    // With m_mutex held: the bytes an answer for the group carries, its
    // container or a bad copy in its place.
    Bytes TakeCopy(std::pair<uint8_t, uint32_t> key, const Bytes& container);

    // Queues the reply to one request (nothing for an unknown group or a stall).
    void Answer(const Request& r, std::deque<Reply>& replies);
    void Serve(int fd);
    bool SendAll(int fd, const uint8_t* data, size_t n);

    std::atomic<size_t> m_drops{0};
    std::atomic<size_t> m_midReplyCloses{0};
    std::atomic<size_t> m_badCopiesServed{0};

    // Guarded by m_mutex:
    std::map<std::pair<uint8_t, uint32_t>, Bytes> m_groups;
    std::set<std::pair<uint8_t, uint32_t>> m_withheld;
    struct BadCopies {
        Bytes copy;
        uint32_t replies = 0;
    };
    std::map<std::pair<uint8_t, uint32_t>, BadCopies> m_badCopies;
    uint32_t m_handshakeLength = 5;
    uint8_t m_handshakeAnswer = 0;
    uint32_t m_replyWords = 0;
    Fault m_fault = Fault::NONE;
    bool m_faultPlanned = false;  // SetFault with after and count: only group replies count
    uint32_t m_faultAfter = 0;
    uint32_t m_faultCount = 0;
    uint32_t m_groupReplies = 0;  // group replies on the socket since the plan was set
    std::vector<Bytes> m_handshakes;
    std::vector<Bytes> m_messages;
    std::vector<std::string> m_httpQueries;
};

}  // namespace tvk::testworld
