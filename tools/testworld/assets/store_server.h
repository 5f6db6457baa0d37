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

namespace tvk::testworld {

using cachegen::Bytes;

class StoreServer {
public:
    static constexpr uint32_t kBlockSize = 102400;

    struct Request {
        bool urgent = false;
        uint8_t priority = 0;
        uint8_t archive = 0;
        uint32_t group = 0;
        bool operator==(const Request&) const = default;
    };

    enum class Fault : uint8_t {
        NONE,
        UNMATCHED,   // a block for a request nobody made (3/77) before the right reply
        BAD_HEADER,  // a container header announcing a negative length
        STALL,       // nothing at all; the connection stays open
        WRONG_TYPE,  // over HTTP: an HTML page instead of the bytes
        BAD_CRC,     // every group (not index) reply with its last byte changed, on the socket and over HTTP
    };
    static bool ParseFault(const std::string& name, Fault& out);
    static const char* FaultName(Fault fault);

    StoreServer();
    ~StoreServer();
    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    uint16_t Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // (archive, group) as the asset server's: indexes at (255, archive), the
    // master index at (255, 255).
    void SetGroup(uint8_t archive, uint32_t group, Bytes container);
    void ServeStored(const cachegen::StoredContainers& stored);
    // Builds these archives of the newer store and serves their groups,
    // their indexes and a master index over them all.
    void ServeArchives(const std::map<uint8_t, cachegen::CaskFixtureArchive>& archives);

    void SetHandshake(uint32_t length, uint8_t answer, uint32_t replyWords);
    void SetAnswering(bool answer);
    // Requests for this group are recorded and left unanswered (stalled on
    // the socket, 503 over HTTP), so whatever needs it waits as on a slow
    // download; the others are answered.
    void Withhold(uint8_t archive, uint32_t group);
    // Requests already made on the socket for the group are answered now,
    // later ones as usual. False when the group was not withheld.
    bool Release(uint8_t archive, uint32_t group);
    void SetFault(Fault fault);
    void SetObserver(std::function<void(const std::string&)> observer);

    std::vector<Request> Requests() const;
    std::vector<Bytes> Handshakes() const;
    // Every message as received: 10 bytes each, the drop message 6.
    std::vector<Bytes> Messages() const;
    size_t Connections() const { return m_connections; }
    size_t Drops() const { return m_drops; }
    bool WaitForRequests(size_t count, int timeoutMs = 10000) const;
    bool WaitForConnections(size_t count, int timeoutMs = 10000) const;
    bool WaitForDisconnect(int timeoutMs = 10000) const;
    void DropConnection();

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
    };

    void Run();
    // Queues the reply to one request (nothing for an unknown group or a stall).
    void Answer(const Request& r, std::deque<Reply>& replies);
    void Serve(int fd);
    bool SendAll(int fd, const uint8_t* data, size_t n);
    void Report(const std::string& line);

    int m_listen = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answering{true};
    std::atomic<size_t> m_connections{0};
    std::atomic<size_t> m_drops{0};

    mutable std::mutex m_mutex;  // guards everything below
    mutable std::condition_variable m_changed;
    std::map<std::pair<uint8_t, uint32_t>, Bytes> m_groups;
    std::set<std::pair<uint8_t, uint32_t>> m_withheld;
    uint32_t m_handshakeLength = 5;
    uint8_t m_handshakeAnswer = 0;
    uint32_t m_replyWords = 0;
    Fault m_fault = Fault::NONE;
    std::function<void(const std::string&)> m_observer;
    std::vector<Request> m_requests;
    std::vector<Bytes> m_handshakes;
    std::vector<Bytes> m_messages;
    std::vector<std::string> m_httpQueries;
    int m_client = -1;
};

}  // namespace tvk::testworld
