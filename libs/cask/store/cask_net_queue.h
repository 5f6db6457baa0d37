#pragma once
// The newer asset store's requests over one TCP connection to the asset
// server, and the parsing of its replies. Requests wait in two maps, urgent
// and prefetch, and are sent as 10-byte messages; replies come back in blocks
// of at most 102400 bytes, each starting with a header naming its request, so
// blocks of different replies may interleave while each request keeps what
// it has received so far. A complete reply goes to the request's callback as
// the container (compression byte, length, the rest as received) followed by
// the request's footer of zero bytes. Used on the worker's thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class ClientStream;

// The byte pipe the queue talks over: a client stream in the program, bytes
// in memory in the fuzz target.
class CaskNetConnection {
public:
    virtual ~CaskNetConnection() = default;
    virtual bool IsOpen() = 0;
    virtual size_t Available() = 0;
    virtual size_t Read(uint8_t* out, size_t n) = 0;
    // All n bytes or none.
    virtual size_t Write(const uint8_t* data, size_t n) = 0;
    virtual void Flush() = 0;
    virtual void Close() = 0;
};

struct CaskNetQueueRequest {
    using Callback = std::function<void(uint32_t archive, uint32_t group, Packet& data, Packet& extra, bool urgent)>;

    uint32_t archive = 0;
    uint32_t group = 0;
    bool urgent = false;
    uint32_t footer = 0;
    Packet extra;
    const Priority* priority = &Priority::LOW;
    Callback callback;
    // The reply so far, up to its position; null until its container header
    // arrived. Its buffer is size up to FIRST_REPLY_CAPACITY at once; a
    // longer one grows with the bytes, to size once complete.
    shared_ptr<Packet> data;
    uint64_t size = 0;  // the stated size of the reply with its footer, once data is set
    bool requested = false;   // sent on the current connection
};

class CaskNetQueue {
public:
    using Callback = CaskNetQueueRequest::Callback;

    static constexpr size_t MAX_REQUESTS = 500;
    static constexpr uint32_t BLOCK_SIZE = 102400;
    static constexpr uint64_t IDLE_TIMEOUT_MS = 30000;
    static constexpr int MAX_READS_PER_SERVICE = 500;
    // No reply of the store comes near this; a header announcing more is a
    // protocol error rather than an allocation.
    static constexpr uint32_t MAX_REPLY_BYTES = 64u << 20;
    // A reply's buffer at its container header is its stated size up to this
    // bound, so that a group of the sizes the servers hold is one block,
    // written once: two and a half times the benchmark's 100 KB groups, five
    // times the test world's largest (45 KB). A longer one starts here and
    // doubles as its blocks arrive: a header is only the peer's word, and
    // one stating 64 MB and sending nothing must cost no more than this. The
    // same bound as the classic store's response parser, where a larger one
    // made the fuzz runs, which pay for every block the address checker
    // shadows, run half as many inputs a second at 512 KiB.
    static constexpr uint32_t FIRST_REPLY_CAPACITY = 256u << 10;

    CaskNetQueue();
    ~CaskNetQueue();

    // False only when the request's map is full; true when queued or when an
    // equivalent request is already there.
    bool RequestData(uint32_t archive, uint32_t group, uint32_t footer, bool urgent, Callback callback,
                     const Packet& extra, const Priority* priority);
    bool RequestData(uint32_t archive, uint32_t group, uint32_t footer, bool urgent, Callback callback);

    // A freshly handshaken connection: every queued request is sent again.
    void ProvideConnection(const shared_ptr<ClientStream>& stream, bool loggedIn);
    void ProvideConnection(std::unique_ptr<CaskNetConnection> connection, bool loggedIn);
    bool HasConnection() const { return m_connection != nullptr; }

    // Sends and receives. False after a protocol error or a lost connection
    // with requests waiting (the connection is then gone, the partial replies
    // freed and every request left to be sent on the next one); with none,
    // true only when nothing waits.
    bool Service();
    void RequestServerDrop();
    // A reply failed its check: the connection is closed and forgotten.
    void RecordCRCFailure();

    bool IsUrgentQueueFull() const { return m_urgent.size() >= MAX_REQUESTS; }
    bool IsPrefetchQueueFull() const { return m_prefetch.size() >= MAX_REQUESTS; }
    size_t GetUrgentQueueSize() const { return m_urgent.size(); }
    size_t GetPrefetchQueueSize() const { return m_prefetch.size(); }
    int32_t GetCRCFailures() const { return m_crcFailures; }
    // Bytes the partial replies hold in their buffers.
    uint64_t GetHeldReplyBytes() const;
    // The request queued under a key, or null.
    const CaskNetQueueRequest* Find(uint32_t archive, uint32_t group, bool urgent) const;

    // Wide enough that groups of 2^24 and above do not share keys.
    static uint64_t GetKey(uint32_t archive, uint32_t group) { return uint64_t(group) << 8 | (archive & 0xFF); }

private:
    using RequestMap = std::map<uint64_t, CaskNetQueueRequest>;

    void SendRequest(CaskNetQueueRequest& request);
    void Drop();
    // Makes room for capacity bytes of the reply, never past its stated size.
    void GrowReply(CaskNetQueueRequest& request, uint64_t capacity);
    void FileComplete();
    // Whether a request was sent on the current connection and its reply
    // has not completed.
    bool AwaitsReply() const;
    void ResetReply();
    bool Receive();

    RequestMap m_urgent;
    RequestMap m_prefetch;
    std::unique_ptr<CaskNetConnection> m_connection;
    uint64_t m_lastActivity = 0;
    std::array<uint8_t, 10> m_send{};
    std::array<uint8_t, 5> m_blockHeader{};
    uint32_t m_blockHeaderFill = 0;
    std::array<uint8_t, 5> m_containerHeader{};
    uint32_t m_containerHeaderFill = 0;
    int32_t m_bytesInBlock = 0;
    int64_t m_currentKey = -1;
    RequestMap* m_inProgress = nullptr;
    int32_t m_crcFailures = 0;
    bool m_idleCloseSaid = false;  // an idle connection with nothing asked was closed and logged once
};

}  // namespace tvk
