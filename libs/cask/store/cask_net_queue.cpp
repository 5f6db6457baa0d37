/*
 * Queues requests for groups and gathers the replies from one connection, without blocking on it.
 * RequestData files each request in the urgent or the prefetch map; Service sends the unsent ones
 * and lets Receive read what has arrived. Replies come in blocks, so m_currentKey and m_inProgress
 * name the reply the present block belongs to, while each request keeps its own partial data.
 * FileComplete takes a finished request out of its map and runs its callback. Drop, or a new
 * connection, discards partial replies and marks all requests unsent, so they go out again.
 */
#include "cask/store/cask_net_queue.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cask/store/cask_archive.h"
#include "clientstream/client_stream.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk {

namespace {

// Adapts a ClientStream to the interface the queue reads and writes. The stream must not be null,
// as each call goes straight to it; ProvideConnection makes an adapter only for a stream that is
// set.
class StreamConnection final : public CaskNetConnection {
public:
    explicit StreamConnection(shared_ptr<ClientStream> stream) : m_stream(std::move(stream)) {}
    bool IsOpen() override { return m_stream->GetConnectionStatus() != ClientStream::STATUS_CLOSED; }
    size_t Available() override { return m_stream->GetAvailable(); }
    size_t Read(uint8_t* out, size_t n) override { return m_stream->Read(out, n); }
    size_t Write(const uint8_t* data, size_t n) override { return m_stream->Write(data, n); }
    void Flush() override { m_stream->Flush(); }
    void Close() override { m_stream->Close(); }

private:
    shared_ptr<ClientStream> m_stream;
};

// Two upper-case digits a byte for the error lines; the buffer has room for both and the
// terminating zero.
std::string Hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char two[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof(two), "%02X", bytes[i]);
        out += two;
    }
    return out;
}

uint32_t Read4(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

CaskNetQueue::CaskNetQueue() = default;
CaskNetQueue::~CaskNetQueue() = default;

bool CaskNetQueue::RequestData(uint32_t archive, uint32_t group, uint32_t footer, bool urgent, Callback callback) {
    return RequestData(archive, group, footer, urgent, std::move(callback), Packet(), &Priority::LOW);
}

// Returns false only when the chosen map is full, a test made before looking for duplicates, so a
// full map refuses a repeat as well. True means the group is queued, though not always by this
// call: if an existing request is kept, the callback and extra passed in are not stored.
bool CaskNetQueue::RequestData(uint32_t archive, uint32_t group, uint32_t footer, bool urgent, Callback callback,
                               const Packet& extra, const Priority* priority) {
    const uint64_t key = GetKey(archive, group);
    RequestMap& own = urgent ? m_urgent : m_prefetch;
    if (own.size() >= MAX_REQUESTS) return false;
    if (urgent) {
        const auto waiting = m_urgent.find(key);
        if (waiting != m_urgent.end()) {
            // A smaller id is the more important one: against a waiting request of id 2, id 1
            // replaces it while 2 or 3 changes nothing. A request already sent is never erased
            // here, which Receive relies on when it looks up the reply in progress.
            if (waiting->second.requested || priority->id >= waiting->second.priority->id) return true;
            m_urgent.erase(waiting);
        }
        const auto prefetch = m_prefetch.find(key);
        if (prefetch != m_prefetch.end()) {
            // A prefetch already sent answers this request too.
            if (prefetch->second.requested) return true;
            // A prefetch not yet sent gives way to the urgent request, and its callback goes with
            // it.
            m_prefetch.erase(prefetch);
        }
    } else {
        // An urgent request for the same group, sent or not, makes the prefetch needless.
        if (m_urgent.count(key) != 0) return true;
        const auto waiting = m_prefetch.find(key);
        if (waiting != m_prefetch.end()) {
            // Callers ask again only at a more important priority; anything
            // else keeps the request already waiting.
            if (waiting->second.requested || priority->id >= waiting->second.priority->id) return true;
            m_prefetch.erase(waiting);
        }
    }
    CaskNetQueueRequest& request = own[key];
    request.archive = archive;
    request.group = group;
    request.urgent = urgent;
    request.footer = footer;
    request.extra = extra;
    request.priority = priority;
    request.callback = std::move(callback);
    return true;
}

// The pointer is good only until the request completes or is replaced, so it must not be kept
// across calls that change the queue.
const CaskNetQueueRequest* CaskNetQueue::Find(uint32_t archive, uint32_t group, bool urgent) const {
    const RequestMap& map = urgent ? m_urgent : m_prefetch;
    const auto found = map.find(GetKey(archive, group));
    return found == map.end() ? nullptr : &found->second;
}

void CaskNetQueue::ProvideConnection(const shared_ptr<ClientStream>& stream, bool loggedIn) {
    ProvideConnection(stream ? std::make_unique<StreamConnection>(stream) : nullptr, loggedIn);
}

// Takes over the connection and starts from a clean slate: half-read headers and partial replies
// belong to the old stream, and requests sent on it have to be sent again. A null connection does
// the same clearing and sends nothing.
void CaskNetQueue::ProvideConnection(std::unique_ptr<CaskNetConnection> connection, bool loggedIn) {
    m_connection = std::move(connection);
    m_lastActivity = SystemTimer::GetTimeMS();
    ResetReply();
    m_blockHeaderFill = 0;
    m_containerHeaderFill = 0;
    for (RequestMap* map : {&m_urgent, &m_prefetch}) {
        for (auto& [key, request] : *map) {
            request.data.reset();
            request.requested = false;
        }
    }
    if (!m_connection) return;
    // The send buffer is only ever rewritten from its front, so later
    // messages carry the tail of this one.
    const uint32_t version = static_cast<uint32_t>(Version::GetClientVersion());
    m_send = {0x06, 0, 0, 5, uint8_t(version >> 24), uint8_t(version >> 16), uint8_t(version >> 8),
              uint8_t(version), 0, 0};
    m_connection->Write(m_send.data(), m_send.size());
    // Only the first byte changes; the second message repeats the rest of the first, version
    // included.
    m_send[0] = loggedIn ? 0x02 : 0x03;
    m_connection->Write(m_send.data(), m_send.size());
    m_connection->Flush();
}

void CaskNetQueue::SendRequest(CaskNetQueueRequest& request) {
    // The low bit marks urgent and the priority id is scaled by 16: an urgent request of priority
    // id 2 gives 1 + 32 = 33. Archive takes one byte, the group four in big-endian order, and from
    // byte 6 on the buffer still holds what ProvideConnection wrote.
    m_send[0] = uint8_t((request.urgent ? 1 : 0) + request.priority->id * 16);
    m_send[1] = uint8_t(request.archive);
    m_send[2] = uint8_t(request.group >> 24);
    m_send[3] = uint8_t(request.group >> 16);
    m_send[4] = uint8_t(request.group >> 8);
    m_send[5] = uint8_t(request.group);
    // A full send buffer leaves the request for the next call.
    if (m_connection->Write(m_send.data(), m_send.size()) == m_send.size()) request.requested = true;
}

// Only sends the message: the connection stays open here and the queued requests keep their state.
void CaskNetQueue::RequestServerDrop() {
    if (!m_connection) return;
    static const uint8_t drop[6] = {0x07, 0, 0, 0, 0, 0};
    m_connection->Write(drop, sizeof(drop));
    m_connection->Flush();
}

// May be called with no connection, in which case it just clears the state again. Afterwards
// m_connection is null, which is why Receive returns at once when it has called this.
void CaskNetQueue::Drop() {
    if (m_connection) m_connection->Close();
    m_connection.reset();
    ResetReply();
    m_blockHeaderFill = 0;
    m_containerHeaderFill = 0;
    // No later connection continues a reply of this one: what came of each
    // is freed now rather than held until the next connection, and every
    // request waits to be sent again.
    for (RequestMap* map : {&m_urgent, &m_prefetch}) {
        for (auto& [key, request] : *map) {
            request.data.reset();
            request.size = 0;
            request.requested = false;
        }
    }
}

// Adds up the sizes of the buffers, which can be larger than the bytes received so far.
uint64_t CaskNetQueue::GetHeldReplyBytes() const {
    uint64_t held = 0;
    for (const RequestMap* map : {&m_urgent, &m_prefetch}) {
        for (const auto& [key, request] : *map) {
            if (request.data) held += request.data->GetSize();
        }
    }
    return held;
}

// The whole connection is given up and requests still in the maps are sent again on the next one.
// A reply that FileComplete has already delivered has left the maps, so it is not among them.
void CaskNetQueue::RecordCRCFailure() {
    ++m_crcFailures;
    Drop();
}

// A sent request stays marked until FileComplete erases it or the connection goes, so a reply that
// is partly in still counts as awaited.
bool CaskNetQueue::AwaitsReply() const {
    for (const RequestMap* map : {&m_urgent, &m_prefetch}) {
        for (const auto& [key, request] : *map) {
            if (request.requested) return true;
        }
    }
    return false;
}

// Ends the current block and not the reply: a key of -1 makes Receive expect a block header, while
// the request keeps its partial data. Another reply's block may therefore come before this one
// continues.
void CaskNetQueue::ResetReply() {
    m_bytesInBlock = 0;
    m_currentKey = -1;
    m_inProgress = nullptr;
}

// Never shrinks the buffer and never passes the stated size. Bytes already received are kept, and
// the added room is uninitialised, so whoever grows the buffer must fill it.
void CaskNetQueue::GrowReply(CaskNetQueueRequest& request, uint64_t capacity) {
    capacity = std::min(capacity, request.size);
    if (capacity <= request.data->GetSize()) return;
    request.data->GetDataRef().set_max_size(
        capacity, PacketBytes::RESIZE_EXISTING | PacketBytes::KEEP_EXISTING | PacketBytes::UNINITIALISED);
}

void CaskNetQueue::FileComplete() {
    // The request is moved out and erased before ResetReply, which clears the map pointer and key
    // needed to find it.
    const auto found = m_inProgress->find(uint64_t(m_currentKey));
    CaskNetQueueRequest request = std::move(found->second);
    m_inProgress->erase(found);
    ResetReply();
    // The container is whole; the footer's zeros complete the stated size.
    GrowReply(request, request.size);
    // The peer does not send the footer, so Receive stops short of it. With a size of 1011 and a
    // footer of 2, bytes 0 to 1008 came from the stream and 1009 and 1010 are zeroed here.
    std::fill(request.data->GetDataPtr() + (request.size - request.footer), request.data->GetDataPtr() + request.size,
              uint8_t(0));
    // Removed before the callback runs, so that it may queue again.
    if (request.callback) {
        request.data->SetPos(0);
        request.callback(request.archive, request.group, *request.data, request.extra, request.urgent);
    }
}

// False reports a loss, or requests waiting with no connection to carry them; with no connection
// and empty maps the answer is true.
bool CaskNetQueue::Service() {
    if (m_connection) {
        const uint64_t now = SystemTimer::GetTimeMS();
        // Counts from the last time bytes were available, or from the connection's start. A gap of
        // exactly the limit does not close it yet.
        if (now > IDLE_TIMEOUT_MS && now - m_lastActivity > IDLE_TIMEOUT_MS) {
            const auto quiet = static_cast<unsigned long long>(now - m_lastActivity);
            if (AwaitsReply()) {
                // A server that stops answering what it was asked is a fault.
                LOG_WARN("CaskNetQueue: nothing received for %llu ms; closing the connection", quiet);
            } else if (!m_idleCloseSaid) {
                // Nothing asked, nothing to come: closing is routine, and a
                // store left idle would otherwise say so every 30 s.
                LOG_INFO("CaskNetQueue: nothing asked for %llu ms; closing the idle connection", quiet);
                m_idleCloseSaid = true;
            }
            Drop();
        }
    }
    if (!m_connection) return m_urgent.empty() && m_prefetch.empty();
    if (!m_connection->IsOpen()) {
        // Closed by the peer: what it sent before the end is still read, so
        // replies it finished complete; the rest is a loss like any other.
        const bool clean = Receive();
        Drop();
        return clean && m_urgent.empty() && m_prefetch.empty();
    }
    // Urgent requests go first, so a send buffer that fills up holds back prefetches before them.
    for (RequestMap* map : {&m_urgent, &m_prefetch}) {
        for (auto& [key, request] : *map) {
            if (!request.requested) SendRequest(request);
        }
    }
    m_connection->Flush();
    return Receive();
}

// A state machine that takes one step a round: block header, then container header for a reply
// that has no data yet, then body. The bound on rounds keeps one call short; unread bytes and the
// state wait for the next. False means the stream made no sense and Drop has already run.
bool CaskNetQueue::Receive() {
    for (int round = 0; round < MAX_READS_PER_SERVICE; ++round) {
        const size_t available = m_connection->Available();
        if (available == 0) return true;
        m_lastActivity = SystemTimer::GetTimeMS();
        if (m_currentKey < 0) {
            // A header can arrive in pieces: after 2 bytes the fill count is 2 and the next round
            // asks for at most 3 more.
            const size_t want = std::min<size_t>(available, 5 - m_blockHeaderFill);
            m_blockHeaderFill += uint32_t(m_connection->Read(m_blockHeader.data() + m_blockHeaderFill, want));
            if (m_blockHeaderFill < 5) continue;
            const uint32_t archive = m_blockHeader[0];
            const uint32_t raw = Read4(&m_blockHeader[1]);
            // The top bit tells which map the reply is for and the rest is the group: 0x80000007
            // is group 7 of the prefetch map.
            const bool prefetch = (raw & 0x80000000u) != 0;
            const uint32_t group = raw & 0x7FFFFFFFu;
            RequestMap& map = prefetch ? m_prefetch : m_urgent;
            const uint64_t key = GetKey(archive, group);
            const auto found = map.find(key);
            if (found == map.end() || !found->second.requested) {
                LOG_ERROR("CaskNetQueue: Couldn't find matching %s Cask request: %d, %d : Buffer = %s",
                          prefetch ? "PREFETCH" : "URGENT", int(archive), int(group),
                          Hex(m_blockHeader.data(), m_blockHeader.size()).c_str());
                m_blockHeaderFill = 0;
                Drop();
                return false;
            }
            m_inProgress = &map;
            m_currentKey = int64_t(key);
            // The block header counts towards BLOCK_SIZE, so the block's budget starts with its 5
            // bytes used.
            m_bytesInBlock = 5;
            m_blockHeaderFill = 0;
            m_containerHeaderFill = 0;
            continue;
        }
        CaskNetQueueRequest& request = m_inProgress->at(uint64_t(m_currentKey));
        // No data yet means this is the reply's first block, the only one with a container header;
        // later blocks go straight to the body.
        if (!request.data) {
            const size_t want = std::min<size_t>(available, 5 - m_containerHeaderFill);
            m_containerHeaderFill +=
                uint32_t(m_connection->Read(m_containerHeader.data() + m_containerHeaderFill, want));
            if (m_containerHeaderFill < 5) continue;
            const uint8_t compression = m_containerHeader[0];
            const int32_t length = int32_t(Read4(&m_containerHeader[1]));
            // Compression 2, length 1000 and a footer of 2 give 5 + 4 + 1000 + 2 = 1011. A length
            // with the top bit set turns negative and would wrap in this sum, so the sign is
            // tested before the total is relied on.
            const uint64_t total = 5 + (compression != 0 ? 4 : 0) + uint64_t(length) + request.footer;
            if (length < 0 || compression > 3 || total > MAX_REPLY_BYTES) {
                LOG_ERROR("CaskNetQueue: Bad decode asked for %d bytes (compression %u). HeaderBuffer: %s", length,
                          unsigned(compression), Hex(m_containerHeader.data(), m_containerHeader.size()).c_str());
                m_containerHeaderFill = 0;
                Drop();
                return false;
            }
            m_containerHeaderFill = 0;
            // Sized once, footer included, up to the bound; past it the
            // buffer grows as the bytes come, since a header is only a peer's
            // word.
            request.size = total;
            request.data = make_shared<Packet>(std::min<uint64_t>(total, FIRST_REPLY_CAPACITY));
            // The container header is part of the delivered data. Writing it moves the position to
            // 5, and from here on the position is the count of bytes received.
            request.data->pArrayBuffer(m_containerHeader.data(), 0, 5);
            m_bytesInBlock += 5;
            // An uncompressed container of length 0 is complete with its header. Left to the body
            // step, it would wait until bytes of some other reply arrived.
            if (total - request.footer == 5) FileComplete();
            continue;
        }
        Packet& data = *request.data;
        const uint64_t leftInData = request.size - request.footer - data.GetPos();
        const uint64_t leftInBlock = m_bytesInBlock < int32_t(BLOCK_SIZE) ? BLOCK_SIZE - uint32_t(m_bytesInBlock) : 0;
        // Three limits apply: what has arrived, what is left of the block, since a header follows
        // it, and what is left of the reply, since the next bytes belong to another.
        const size_t want = size_t(std::min<uint64_t>({available, leftInBlock, leftInData}));
        if (data.GetPos() + want > data.GetSize()) {
            // Doubling keeps the number of copies low: a buffer of 100 with 90 filled and 30 to
            // come grows to 200, or to the reply's full size if that is less.
            GrowReply(request, std::max<uint64_t>(data.GetSize() * 2, data.GetPos() + want));
        }
        const size_t got = m_connection->Read(data.GetDataPtr() + data.GetPos(), want);
        // Moves by what was really read, so a short read simply continues in the next round.
        data.SetPos(data.GetPos() + got);
        m_bytesInBlock += int32_t(got);
        // Tested before the block's end, because a reply can finish exactly on it; FileComplete
        // resets the block state itself.
        if (data.GetPos() == request.size - request.footer) {
            FileComplete();
        } else if (m_bytesInBlock >= int32_t(BLOCK_SIZE)) {
            ResetReply();  // the next bytes are a block header
        }
    }
    return true;
}

}  // namespace tvk
