/*
 * Turns the provider's messages into requests on a TCP queue and an HTTP queue, and answers each
 * through Response with a packet whose first byte is the message type. OnMessage starts requests,
 * while OnInterval moves the connection, the held requests and both queues forward. The connection
 * climbs through m_handshakeState: 0 sends the handshake, 1 waits for a status byte, 2 discards
 * the reply words, and 3 means that m_net has the stream. What is needed to check a reply travels
 * with its request in an extra packet and comes back to the callback, where the Verify methods
 * read it in the order it was written. Separate back-offs pace the connection, HTTP replies and
 * single groups that failed their check.
 */
#include "cask/store/cask_net_worker_thread.h"

#include <cstring>

#include "cask/compression/cask_compression.h"
#include "cask/compression/cask_disk_file_format.h"
#include "clientstream/client_stream.h"
#include "encryption/whirlpool.h"
#include "hal/time/system_timer.h"
#include "heap/bucket_manager.h"
#include "logger/logger.h"
#include "tvl/string/crc32.h"

namespace tvk {

namespace {

// Requested with group 255 it yields the master index, and with any other group the index of the
// archive of that number.
constexpr uint8_t MASTER_ARCHIVE = 255;

// The archive fills the upper 32 bits, so archive 2, group 7 gives 0x200000007 and no two pairs
// share a key. This is not the layout of CaskNetQueue::GetKey, so the two keys cannot be
// exchanged.
uint64_t GroupKey(uint32_t archive, uint32_t group) { return uint64_t(archive) << 32 | group; }

// Reads WHIRLPOOL_DIGEST_BYTES from expected without a bound of its own; the callers first make
// sure that 64 bytes remain in their extra packet.
bool DigestMatches(const uint8_t* data, uint64_t size, const uint8_t* expected) {
    uint8_t digest[WHIRLPOOL_DIGEST_BYTES];
    Whirlpool whirlpool;
    whirlpool.Update(data, static_cast<unsigned long>(size));
    whirlpool.Final(digest);
    return std::memcmp(digest, expected, WHIRLPOOL_DIGEST_BYTES) == 0;
}

}  // namespace

void CaskNetWorkerThread::Install() {
    CaskWorkerThread::SetFactory([] { return shared_ptr<CaskWorkerThread>(make_shared<CaskNetWorkerThread>()); });
}

// Makes both queues at once, because OnInterval and the request methods use m_net and m_http
// without testing for null.
CaskNetWorkerThread::CaskNetWorkerThread() { UpdateConnection(); }

CaskNetWorkerThread::~CaskNetWorkerThread() = default;

// Nine bytes: the type, the attempts and the status. A status of -1 stands for a stream that
// closed before its handshake was done, 0 (with 0 attempts) for a finished handshake, and another
// value is the byte the server refused with.
void CaskNetWorkerThread::ReportConnection(uint32_t attempts, int32_t status) {
    auto packet = make_shared<Packet>(9);
    packet->p1(WORKER_CONNECTION_STATE);
    packet->p4(attempts);
    packet->p4(static_cast<uint32_t>(status));
    Response(packet);
}

// ServiceReconnect opens no stream until m_backOff is ready again; m_reconnectPauseMs is just a
// copy of the pause and decides nothing here.
void CaskNetWorkerThread::ConnectionFailed() {
    m_reconnectPauseMs = m_backOff.Fail(SystemTimer::GetTimeMS());
}

// Called for a verified index or group and for a master index that was passed on, but not for a
// finished handshake. A server that accepts connections and then sends bad replies therefore does
// not clear the pause.
void CaskNetWorkerThread::GoodReply() {
    m_backOff.Succeed();
    m_reconnectPauseMs = 0;
}

// HTTP has its own back-off, so failures there hold back group requests marked overHTTP and leave
// those over the TCP connection alone.
void CaskNetWorkerThread::HTTPReplied(bool good) {
    if (good) {
        m_httpBackOff.Succeed();
    } else {
        m_httpBackOff.Fail(SystemTimer::GetTimeMS());
    }
    m_httpPauseMs = m_httpBackOff.PauseMs();
}

// A group without a recorded failure may go at once, and so may one already given up: holding that
// one would leave its request without an answer. In between, the group waits for its own pause,
// and an HTTP request also for the pause of HTTP as a whole.
bool CaskNetWorkerThread::MayRequestNow(const CaskWorkerRequestMessage& request, uint64_t now) const {
    if (request.overHTTP && !m_httpBackOff.Ready(now)) return false;
    const auto failed = m_checkFailures.find(GroupKey(uint32_t(request.archive), uint32_t(request.group)));
    return failed == m_checkFailures.end() || failed->second.GivenUp() || failed->second.Ready(now);
}

// The strings come in the order primary, HTTP, secondary. Members change only after all three were
// read, so a malformed message leaves the previous addresses in use.
bool CaskNetWorkerThread::ReadAddresses(Packet& packet) {
    const std::string primary = packet.gStringNoConversion(false);
    const std::string http = packet.gStringNoConversion(false);
    const std::string secondary = packet.gStringNoConversion(false);
    if (!packet.Ok()) return false;
    m_primaryAddress = primary;
    m_httpBase = http;
    m_secondaryAddress = secondary;
    m_addressIndex = 0;
    UpdateConnection();
    return true;
}

// After the addresses come a mode byte, a 16-bit handshake length, the handshake itself and a
// 16-bit count of reply words. The handshake is kept uninterpreted and written as it is by
// ServiceConnected.
bool CaskNetWorkerThread::Initialize(Packet& packet) {
    LOG_DEBUG("CaskWorkerThread: Initialising...");
    if (!ReadAddresses(packet)) return false;
    m_modeGame = packet.g1();
    const uint16_t length = packet.g2();
    // The length is the sender's word, so it is compared with what remains before a packet is
    // built from the raw pointer.
    if (!packet.Ok() || length > packet.GetSpace()) return false;
    m_handshake = Packet(packet.GetDataPtr() + packet.GetPos(), length);
    packet.Skip(length);
    m_replyWords = packet.g2();
    // A repeated set-up message must not create a second bucket.
    if (!m_bucketMade) {
        // Room for the worker's larger blocks of its own; the task's thread
        // table is in place by the time a message arrives.
        BucketManager::CreateBucket(WORKER_BUCKET_SLOT_SIZE, WORKER_BUCKET_SLOTS, WORKER_BUCKET_ALIGNMENT);
        m_bucketMade = true;
    }
    return packet.Ok();
}

// The HTTP queue takes its base address when constructed, which is why new addresses need new
// queues rather than a changed setting.
void CaskNetWorkerThread::UpdateConnection() {
    m_currentAddress = m_addressIndex == 0 ? m_primaryAddress : m_secondaryAddress;
    m_net = std::make_unique<CaskNetQueue>();
    m_http = std::make_unique<CaskHTTPQueue>(m_httpBase);
    m_connectNeeded = true;
    m_handshakeState = 0;
}

// Leaves the old stream alone: OnInterval calls this for a closed one, and ServiceReconnect then
// releases or replaces it in the same interval.
void CaskNetWorkerThread::RotateConnectMethods() {
    // The same store at its other address: the queues keep what they hold,
    // since a request dropped here would never be answered, and are asked
    // again on the next connection.
    m_addressIndex ^= 1;
    m_currentAddress = m_addressIndex == 0 ? m_primaryAddress : m_secondaryAddress;
    m_connectNeeded = true;
    m_handshakeState = 0;
}

// Leaves m_connectNeeded to the caller, who sets it after a failure to get a new connection and
// leaves it unset after an idle close.
void CaskNetWorkerThread::DropStream() {
    if (m_stream) m_stream->Close();
    m_stream.reset();
    m_hasStream = false;
    m_handshakeState = 0;
}

// Reads from the first byte whatever position or error state the packet arrives with.
void CaskNetWorkerThread::OnMessage(Packet& packet) {
    packet.SetPos(0);
    packet.ClearError();
    const uint8_t type = packet.g1();
    switch (type) {
        case WORKER_INITIALISE:
            if (!Initialize(packet)) {
                LOG_ERROR("CaskWorkerThread: malformed set-up message of %llu bytes",
                          static_cast<unsigned long long>(packet.GetSize()));
            }
            SetInterval(INTERVAL_MS);
            break;
        case WORKER_CHANGE_URLS:
            if (!ReadAddresses(packet)) LOG_ERROR("CaskWorkerThread: malformed address message");
            break;
        case WORKER_MASTER_INDEX:
            RequestMasterIndex();
            break;
        case WORKER_HTTP_MASTER_INDEX:
            RequestMasterIndexOverHTTP();
            break;
        case WORKER_INDEX: {
            const uint32_t archive = packet.g1();
            const uint32_t crc = packet.g4();
            uint8_t digest[64] = {};
            packet.gArrayBuffer(digest, 0, sizeof(digest));
            if (!packet.Ok()) {
                SendIndexFailure(archive, INDEX_MISSING_DATA);
                break;
            }
            RequestIndex(archive, crc, digest);
            break;
        }
        case WORKER_GROUP: {
            CaskWorkerRequestMessage request;
            if (!request.Deserialize(packet)) {
                LOG_ERROR("CaskWorkerThread: malformed group request");
                break;
            }
            RequestGroup(request);
            break;
        }
        default:
            LOG_ERROR("Unhandled CaskWorker event: %d", int(type));
            break;
    }
}

// A stream that is neither connected nor closed is still being opened and is left alone, while
// held requests and HTTP are serviced regardless.
void CaskNetWorkerThread::OnInterval(float, uint64_t) {
    // m_connecting stays set until the handshake is finished, so a close in the middle of it
    // counts as a failed attempt too and moves on to the other address. The failure is counted
    // once per stream, since ServiceReconnect lets go of the closed one below.
    if (m_connecting && m_stream && m_stream->GetConnectionStatus() == ClientStream::STATUS_CLOSED) {
        RotateConnectMethods();
        ConnectionFailed();
        ReportConnection(++m_failedAttempts, -1);
    }
    // A connection the queue holds goes to it even once closed: the queue
    // reads what came before the end and says whether that was a loss.
    const bool handedOver = m_stream && m_handshakeState.load() == 3;
    if (handedOver || (m_stream && m_stream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED)) {
        ServiceConnected();
    } else if (!m_stream || m_stream->GetConnectionStatus() == ClientStream::STATUS_CLOSED) {
        ServiceReconnect();
    }
    ServiceHeldRequests();
    m_http->Service();
    m_heldReplyBytes = m_net->GetHeldReplyBytes();
}

// Due requests are moved out before any is started, because RequestGroup may append to
// m_heldRequests again and must not do so while the list is being walked.
void CaskNetWorkerThread::ServiceHeldRequests() {
    if (m_heldRequests.empty()) return;
    const uint64_t now = SystemTimer::GetTimeMS();
    std::vector<CaskWorkerRequestMessage> due;
    for (auto it = m_heldRequests.begin(); it != m_heldRequests.end();) {
        if (MayRequestNow(*it, now)) {
            due.push_back(std::move(*it));
            it = m_heldRequests.erase(it);
        } else {
            ++it;
        }
    }
    for (const CaskWorkerRequestMessage& request : due) RequestGroup(request);
}

// Reached with no stream or a closed one. While the pause runs, or when nobody needs a connection,
// it just releases the closed stream.
void CaskNetWorkerThread::ServiceReconnect() {
    const uint64_t now = SystemTimer::GetTimeMS();
    if (m_connectNeeded && m_backOff.Ready(now)) {
        LOG_DEBUG("CaskWorker: Initiating connection to CASK server at %s...", m_currentAddress.c_str());
        // The stream may still be connecting after this; later intervals poll its status, and the
        // checks below merely log.
        m_stream = make_shared<ClientStream>(m_currentAddress.c_str(), CIRCULAR_RCV_BUFFER_SIZE,
                                             CIRCULAR_SND_BUFFER_SIZE, SOCKET_RCV_BUFFER_SIZE, SOCKET_SND_BUFFER_SIZE,
                                             true);
        m_hasStream = true;
        m_connectNeeded = false;
        m_connecting = true;
        m_handshakeState = 0;
        if (m_stream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED) {
            LOG_DEBUG("CaskWorker: Connected!");
        } else if (m_stream->GetConnectionStatus() == ClientStream::STATUS_CLOSED) {
            LOG_DEBUG("CaskWorker: Closed immediately!");
        }
    } else if (m_stream) {
        m_stream.reset();
        m_hasStream = false;
        m_handshakeState = 0;
    }
}

// Takes one step per call, so reaching state 3 needs at least three intervals, more if the
// server's bytes are slow to come.
void CaskNetWorkerThread::ServiceConnected() {
    switch (m_handshakeState.load()) {
        case 0:
            if (m_handshake.GetSize() != 0) {
                m_stream->Write(m_handshake.GetDataPtr(), size_t(m_handshake.GetSize()));
                m_stream->Flush();
            }
            m_handshakeState = 1;
            break;
        case 1: {
            uint8_t status = 0;
            // Nothing has arrived yet, so the state stays at 1 and the next interval looks again.
            if (m_stream->GetAvailable() == 0 || m_stream->Read(&status, 1) != 1) break;
            if (status == 0) {
                m_handshakeState = 2;
                break;
            }
            LOG_WARN("CaskWorkerThread: Server response not 0: %d", int(status));
            // A refusal keeps the current address, unlike a stream that closes by itself, which
            // makes OnInterval switch to the other one.
            DropStream();
            m_connectNeeded = true;
            ConnectionFailed();
            ReportConnection(++m_failedAttempts, status);
            break;
        }
        case 2: {
            // Waits until the words have arrived in full, then throws them away so that the
            // queue's first read starts at a block header. With m_replyWords at 100 that is 400
            // bytes, taken as 256 and then 144.
            const size_t words = 4 * size_t(m_replyWords);
            if (m_stream->GetAvailable() < words) break;
            uint8_t discard[256];
            for (size_t left = words; left != 0;) left -= m_stream->Read(discard, std::min(left, sizeof(discard)));
            m_net->ProvideConnection(m_stream, false);
            // The request methods accept work for the queues only in this state.
            m_handshakeState = 3;
            m_connectNeeded = false;
            m_connecting = false;
            // The count of attempts starts afresh here, but the back-off does not; that waits for
            // GoodReply.
            m_failedAttempts = 0;
            ReportConnection(0, 0);
            break;
        }
        default:
            if (!m_net->Service()) {
                // The queue dropped the connection over a bad reply, or lost it
                // with requests outstanding (the peer closed it, or it fell
                // silent): a new one after the pause, on which they are asked
                // again.
                DropStream();
                // m_connecting is already false, so OnInterval neither reports this loss as a
                // failed attempt nor changes the address.
                m_connectNeeded = true;
                ConnectionFailed();
            } else if (!m_net->HasConnection()) {
                // Closed with nothing waiting: the next request connects.
                DropStream();
            }
            break;
    }
}

// The type tells the provider whether this answers the TCP or the HTTP request. Null data gives a
// length of 0, meaning not fetched, and so does a reply of 65536 bytes, while one of 65535 still
// travels. The bytes are passed on as received, neither checked nor unpacked.
void CaskNetWorkerThread::SendMasterIndex(uint8_t type, const Packet* data) {
    // The master index travels with a 16-bit length; one that does not fit
    // is reported as not fetched.
    const uint64_t length = data != nullptr && data->GetSize() <= 0xFFFF ? data->GetSize() : 0;
    auto packet = make_shared<Packet>(3 + length);
    packet->p1(type);
    packet->p2(static_cast<uint16_t>(length));
    if (length != 0) {
        packet->pArrayBuffer(data->GetDataPtr(), 0, length);
        GoodReply();
    }
    Response(packet);
}

// Without a finished handshake the request is answered as not fetched and is not remembered; it
// merely makes the next interval connect.
void CaskNetWorkerThread::RequestMasterIndex() {
    if (m_handshakeState.load() != 3) {
        m_connectNeeded = true;
        SendMasterIndex(WORKER_MASTER_INDEX, nullptr);
        return;
    }
    const bool queued = m_net->RequestData(
        MASTER_ARCHIVE, MASTER_ARCHIVE, 0, true,
        [this](uint32_t, uint32_t, Packet& data, Packet&, bool) { SendMasterIndex(WORKER_MASTER_INDEX, &data); },
        Packet(), &Priority::LOW);
    // A full queue will not run the callback, so the answer has to be given here.
    if (!queued) SendMasterIndex(WORKER_MASTER_INDEX, nullptr);
}

// Waits for the TCP handshake as well, although the request itself goes through m_http. The second
// callback answers a failed fetch, so the provider hears of either outcome.
void CaskNetWorkerThread::RequestMasterIndexOverHTTP() {
    if (m_handshakeState.load() != 3) {
        m_connectNeeded = true;
        SendMasterIndex(WORKER_HTTP_MASTER_INDEX, nullptr);
        return;
    }
    const bool queued = m_http->RequestData(
        MASTER_ARCHIVE, MASTER_ARCHIVE, 0, 0, 0, true,
        [this](uint32_t, uint32_t, Packet& data, Packet&, bool) { SendMasterIndex(WORKER_HTTP_MASTER_INDEX, &data); },
        [this](uint32_t, uint32_t, bool) { SendMasterIndex(WORKER_HTTP_MASTER_INDEX, nullptr); });
    if (!queued) SendMasterIndex(WORKER_HTTP_MASTER_INDEX, nullptr);
}

// Ends after the code, with no length field; a successful answer from IndexDownloaded has the same
// three bytes and then goes on.
void CaskNetWorkerThread::SendIndexFailure(uint32_t archive, CaskWorkerGetIndexResponseType code) {
    auto packet = make_shared<Packet>(3);
    packet->p1(WORKER_INDEX);
    packet->p1(static_cast<uint8_t>(archive));
    packet->p1(code);
    Response(packet);
}

// The extra packet holds the CRC at offset 0, a presence flag at 4 and the digest, if any, at 5.
// VerifyIndex depends on exactly this layout.
void CaskNetWorkerThread::RequestIndex(uint32_t archive, uint32_t crc, const uint8_t* digest) {
    bool present = false;
    // A digest of 64 zero bytes counts as none given, and then the CRC is the sole check.
    for (int i = 0; i < 64; ++i) present |= digest[i] != 0;
    Packet extra(4 + 1 + (present ? 64 : 0));
    extra.p4(crc);
    extra.p1(present ? 1 : 0);
    if (present) extra.pArrayBuffer(digest, 0, 64);
    if (m_handshakeState.load() != 3) {
        m_connectNeeded = true;
        SendIndexFailure(archive, INDEX_MISSING_DATA);
        return;
    }
    // The wanted archive is sent as the group, so the callback hands its group on as the archive.
    // The footer is 0, which lets VerifyIndex take the CRC over the whole reply.
    const bool queued = m_net->RequestData(
        MASTER_ARCHIVE, archive, 0, true,
        [this](uint32_t, uint32_t group, Packet& data, Packet& verification, bool) {
            IndexDownloaded(group, data, verification);
        },
        extra, &Priority::HIGHEST);
    if (!queued) SendIndexFailure(archive, INDEX_MISSING_DATA);
}

// CRC and digest both cover the container as received, so they come before decompression, and a
// damaged reply never reaches the decoder. The index is left in out, which holds nothing usable
// unless INDEX_SUCCESS is returned.
CaskWorkerGetIndexResponseType CaskNetWorkerThread::VerifyIndex(uint32_t archive, Packet& data, Packet& extra,
                                                                Packet& out) {
    extra.SetPos(0);
    extra.ClearError();
    const uint32_t crc = extra.g4();
    const bool present = extra.g1() == 1;
    if (!extra.Ok()) return INDEX_MISSING_DATA;
    if (CRC32(data.GetDataPtr(), size_t(data.GetSize())) != crc) return INDEX_INCORRECT_CRC;
    // Five bytes of extra have been read by now, which is also where the digest starts.
    if (present && (extra.GetSpace() < 64 || !DigestMatches(data.GetDataPtr(), data.GetSize(), extra.GetDataPtr() + 5))) {
        return INDEX_INCORRECT_WHIRLPOOL;
    }
    data.SetPos(0);
    CaskCompression::CASKDecompressionResult result = CaskCompression::DECOMPRESSION_SUCCEEDED;
    out = CaskCompression::Decompress(data, result);
    if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Error decompressing index: archive=%i, packet=%s", int(archive), data.ToString().c_str());
        return INDEX_MISSING_DATA;
    }
    return INDEX_SUCCESS;
}

void CaskNetWorkerThread::IndexDownloaded(uint32_t archive, Packet& data, Packet& extra) {
    Packet index;
    const CaskWorkerGetIndexResponseType code = VerifyIndex(archive, data, extra, index);
    if (code != INDEX_SUCCESS) {
        SendIndexFailure(archive, code);
        return;
    }
    GoodReply();
    // Seven bytes come before the index: type, archive, code and a 32-bit length. An index of 100
    // bytes makes a packet of 107.
    auto packet = make_shared<Packet>(7 + index.GetSize());
    packet->p1(WORKER_INDEX);
    packet->p1(static_cast<uint8_t>(archive));
    packet->p1(INDEX_SUCCESS);
    packet->p4(static_cast<uint32_t>(index.GetSize()));
    packet->pArrayBuffer(index.GetDataPtr(), 0, index.GetSize());
    Response(packet);
}

// Ends in one of three ways: the request is held with no answer yet, it is answered as not
// downloaded, or it is queued and answered by a callback. The pauses are tested first, so a held
// request stays held even while there is no connection.
void CaskNetWorkerThread::RequestGroup(const CaskWorkerRequestMessage& request) {
    if (!MayRequestNow(request, SystemTimer::GetTimeMS())) {
        m_heldRequests.push_back(request);
        return;
    }
    const bool digest = request.digest.size() == 64;
    // Offsets: file count 0, encoding 4, HTTP flag 5, CRC 6, flags 10, digest 11, making 11 bytes
    // without a digest and 75 with one. VerifyGroup reads these fields in this order and
    // GroupDownloaded reads byte 5 directly, so a change here must be made in both.
    Packet extra(4 + 1 + 1 + 4 + 1 + (digest ? 64 : 0));
    extra.p4(static_cast<uint32_t>(request.fileCount));
    extra.p1(static_cast<uint8_t>(request.encodeType->id));
    extra.p1(request.overHTTP ? 1 : 0);
    extra.p4(static_cast<uint32_t>(request.crc));
    // Bit 1 says that a digest follows and bit 2 that the disk keeps the server's container; a
    // request with both gives 3.
    extra.p1((digest ? 1 : 0) | (request.diskFormat == CaskDiskCacheFormat::SERVER_COMPRESSED ? 2 : 0));
    if (digest) extra.pArrayBuffer(request.digest.data(), 0, 64);
    const uint32_t archive = static_cast<uint32_t>(request.archive);
    const uint32_t group = static_cast<uint32_t>(request.group);
    // The state can still be 3 on a closed stream until the queue has been serviced, so the
    // stream's own status is asked as well.
    const bool connected = m_stream && m_stream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED;
    if (m_handshakeState.load() != 3 || !connected) {
        m_connectNeeded = true;
        GroupNotDownloaded(archive, group, request.urgent);
        return;
    }
    auto done = [this](uint32_t a, uint32_t g, Packet& data, Packet& verification, bool urgent) {
        GroupDownloaded(a, g, data, verification, urgent);
    };
    bool queued;
    if (request.overHTTP) {
        queued = m_http->RequestData(
            archive, group, request.crc, request.version, GROUP_FOOTER, request.urgent, done,
            [this](uint32_t a, uint32_t g, bool urgent) {
                // Recorded before the answer goes out, so that a repeated request already meets
                // the pause.
                HTTPReplied(false);
                GroupNotDownloaded(a, g, urgent);
            },
            extra, request.priority);
    } else {
        queued = m_net->RequestData(archive, group, GROUP_FOOTER, request.urgent, done, extra, request.priority);
    }
    if (!queued) GroupNotDownloaded(archive, group, request.urgent);
}

// Eight bytes: type, archive, group, urgency and code. SendGroup begins with the same eight, so a
// reader can look at the code before expecting any data.
void CaskNetWorkerThread::GroupNotDownloaded(uint32_t archive, uint32_t group, bool urgent,
                                             CaskWorkerGetGroupResponseType code) {
    auto packet = make_shared<Packet>(8);
    packet->p1(WORKER_GROUP);
    packet->p1(static_cast<uint8_t>(archive));
    packet->p4(group);
    packet->p1(urgent ? 1 : 0);
    packet->p1(code);
    Response(packet);
}

// The disk copy follows the eight common bytes with its own 32-bit length, then the unpacked copy
// likewise if there is one. With 1000 and 3000 bytes the packet is 8 + 4 + 1000 + 4 + 3000 = 4016.
// No field announces the second copy; it is present exactly when the urgent byte is 1, because
// GroupDownloaded passes it only then.
void CaskNetWorkerThread::SendGroup(uint32_t archive, uint32_t group, bool urgent, const Packet& disk,
                                    const Packet* unpacked) {
    auto packet = make_shared<Packet>(8 + 4 + disk.GetSize() + (unpacked != nullptr ? 4 + unpacked->GetSize() : 0));
    packet->p1(WORKER_GROUP);
    packet->p1(static_cast<uint8_t>(archive));
    packet->p4(group);
    packet->p1(urgent ? 1 : 0);
    packet->p1(GROUP_SUCCESS);
    packet->p4(static_cast<uint32_t>(disk.GetSize()));
    packet->pArrayBuffer(disk.GetDataPtr(), 0, disk.GetSize());
    if (unpacked != nullptr) {
        packet->p4(static_cast<uint32_t>(unpacked->GetSize()));
        packet->pArrayBuffer(unpacked->GetDataPtr(), 0, unpacked->GetSize());
    }
    Response(packet);
}

void CaskNetWorkerThread::GroupDownloaded(uint32_t archive, uint32_t group, Packet& data, Packet& extra,
                                          bool urgent) {
    Packet disk, unpacked;
    // Taken straight from offset 5, since VerifyGroup may return before it has parsed extra.
    const bool overHTTP = extra.GetSize() > 5 && extra.GetDataPtr()[5] != 0;
    const CaskWorkerGetGroupResponseType code = VerifyGroup(archive, group, data, extra, urgent, disk, unpacked);
    // A reply that arrived over HTTP but failed verification counts against HTTP just like a
    // failed fetch.
    if (overHTTP) HTTPReplied(code == GROUP_SUCCESS);
    // GROUP_MISSING_DATA is left out of the count: it stands for a reply that is too short or an
    // unusable extra packet, not for a copy that was checked and found bad.
    if (code != GROUP_SUCCESS && code != GROUP_MISSING_DATA) {
        // A copy that fails its check and one that does not decode are
        // paced alike: asked again after the group's own pause, given up at
        // the fifth.
        const CaskCheckRetry::Verdict verdict = m_checkFailures[GroupKey(archive, group)].Fail(SystemTimer::GetTimeMS());
        if (verdict == CaskCheckRetry::RETRY) {
            // Asked again by the provider; the request waits for the pause.
            GroupNotDownloaded(archive, group, urgent, GROUP_MISSING_DATA);
            return;
        }
        static_assert(MAX_CHECK_FAILURES == 5, "the report names the count");
        const bool check = code == GROUP_INCORRECT_CRC || code == GROUP_INCORRECT_WHIRLPOOL;
        if (verdict == CaskCheckRetry::GIVE_UP && check) {
            LOG_ERROR("group %d of archive %d failed its check 5 times", int(group), int(archive));
        }
    }
    // Once the retries are used up, the provider gets the real reason instead of
    // GROUP_MISSING_DATA.
    if (code != GROUP_SUCCESS) {
        GroupNotDownloaded(archive, group, urgent, code);
        return;
    }
    // One good copy wipes the group's record, so a later failure starts counting from the
    // beginning.
    m_checkFailures.erase(GroupKey(archive, group));
    GoodReply();
    SendGroup(archive, group, urgent, disk, urgent ? &unpacked : nullptr);
}

// On success disk holds what is to be stored. unpacked holds the contents, except for a prefetched
// group in the server's format, where it stays empty.
CaskWorkerGetGroupResponseType CaskNetWorkerThread::VerifyGroup(uint32_t archive, uint32_t group, Packet& data,
                                                                Packet& extra, bool urgent, Packet& disk,
                                                                Packet& unpacked) {
    // A reply exactly as long as the footer has an empty container and is refused too, so
    // containerSize below is at least 1.
    if (data.GetSize() <= GROUP_FOOTER) {
        LOG_ERROR("Data received from server for group too small");
        // Answered all the same, so that the provider asks again instead of
        // waiting for ever.
        return GROUP_MISSING_DATA;
    }
    extra.SetPos(0);
    extra.ClearError();
    const uint32_t fileCount = extra.g4();
    const uint8_t encodeId = extra.g1();
    extra.g1();  // over HTTP
    const uint32_t crc = extra.g4();
    const uint8_t flags = extra.g1();
    // The encoding id is bounded here because it indexes enumArray below, and the digest's 64
    // bytes are confirmed before DigestMatches reads them.
    if (!extra.Ok() || encodeId >= EncodeType::ENUM_SIZE || ((flags & 1) && extra.GetSpace() < 64)) {
        return GROUP_MISSING_DATA;
    }
    const EncodeType* encode = &EncodeType::enumArray[encodeId];
    const bool serverCompressed = (flags & 2) != 0;
    const uint64_t containerSize = data.GetSize() - GROUP_FOOTER;
    // The queue appends the footer itself, so it takes no part in the CRC or the digest.
    if (CRC32(data.GetDataPtr(), size_t(containerSize)) != crc) return GROUP_INCORRECT_CRC;
    if ((flags & 1) && !DigestMatches(data.GetDataPtr(), containerSize, extra.GetDataPtr() + extra.GetPos())) {
        return GROUP_INCORRECT_WHIRLPOOL;
    }
    if (encode == &EncodeType::PNG_MIPPED && serverCompressed) {
        // Decoded images cannot be stored as the server's container.
        LOG_ERROR("CaskWorkerThread: png mipped group %u, %u configured as server compressed", archive, group);
        return GROUP_PNG_DECODE_FAILURE;
    }
    // A prefetched group that is stored as received needs no decompression. disk takes the whole
    // reply, footer included.
    if (!urgent && serverCompressed) {
        data.SetPos(0);
        disk = data;
        return GROUP_SUCCESS;
    }
    // The decoder gets the container without the footer.
    Packet container(data.GetDataPtr(), containerSize);
    CaskCompression::CASKDecompressionResult result = CaskCompression::DECOMPRESSION_SUCCEEDED;
    unpacked = CaskCompression::Decompress(container, result);
    if (result != CaskCompression::DECOMPRESSION_SUCCEEDED) {
        LOG_ERROR("Error decompressing packet: archive=%i, group=%i, packet=%s", int(archive), int(group),
                  container.ToString().c_str());
        return GROUP_DECOMPRESSION_FAILURE;
    }
    // Only a group with one file can reach the PNG step; several files are rearranged instead, and
    // the result replaces unpacked so that the disk copy and the urgent answer agree.
    if (fileCount > 1) {
        Packet stored;
        if (!CaskDiskFileFormat::DechunkGroupFiles(stored, unpacked, 0, uint32_t(unpacked.GetSize()), fileCount)) {
            LOG_ERROR("CaskWorkerThread: group %u, %u does not hold its %u files", archive, group, fileCount);
            return GROUP_DECOMPRESSION_FAILURE;
        }
        unpacked = std::move(stored);
    } else if (encode == &EncodeType::PNG_MIPPED) {
        unpacked.SetPos(0);
        if (!CaskCompression::DecodePNG(unpacked)) return GROUP_PNG_DECODE_FAILURE;
    }
    unpacked.SetPos(0);
    // An urgent group in the server's format yields two different copies, the container with its
    // footer for the disk and the contents for immediate use. In the remaining cases the disk gets
    // the contents, and an urgent answer then carries them twice.
    if (urgent && serverCompressed) {
        data.SetPos(0);
        disk = data;
    } else {
        disk = unpacked;
    }
    return GROUP_SUCCESS;
}

}  // namespace tvk
