#pragma once
// The network side of the resource provider's worker task: it connects to the
// asset server (primary address, or the secondary after a failed attempt),
// performs the handshake, keeps the TCP and HTTP request queues, verifies
// every index and group it receives (CRC-32 and, where the index gives one,
// the Whirlpool digest), unpacks and decodes them, and answers the provider
// with ready-to-use bytes. A failed connect, a refused handshake, a bad
// reply or a connection lost with requests outstanding (closed by the peer
// or silent) holds the next connection back by the back-off's pause (250 ms,
// doubling to 16 s); a good reply ends the pause. Outstanding requests stay
// queued through failed attempts and address switches and are asked again
// on the next connection. A group whose copy fails its CRC or digest check
// or does not unpack or decode is answered as not fetched, so the provider
// asks again, and that request waits for the group's own pause (250 ms,
// doubling); the fifth bad copy is reported with its failure, and only a
// new request asks again. Group requests over HTTP wait likewise
// after a failed or bad HTTP reply (250 ms, doubling to 16 s, until a good
// one). Install() makes the provider's network constructor use it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytepacking/packet.h"
#include "cask/store/cask_back_off.h"
#include "cask/store/cask_check_retry.h"
#include "cask/store/cask_http_queue.h"
#include "cask/store/cask_net_queue.h"
#include "cask/store/cask_worker_request_message.h"
#include "cask/store/cask_worker_thread.h"

namespace tvk {

class ClientStream;

class CaskNetWorkerThread final : public CaskWorkerThread {
public:
    static constexpr int INTERVAL_MS = 5;
    static constexpr int CIRCULAR_RCV_BUFFER_SIZE = 4194304;
    static constexpr int CIRCULAR_SND_BUFFER_SIZE = 10240;
    static constexpr int SOCKET_RCV_BUFFER_SIZE = 1048576;
    static constexpr int SOCKET_SND_BUFFER_SIZE = 8192;
    // Zero bytes the queues keep after a group's container.
    static constexpr uint32_t GROUP_FOOTER = 2;
    static constexpr size_t WORKER_BUCKET_SLOT_SIZE = 16256;
    static constexpr size_t WORKER_BUCKET_SLOTS = 4;
    static constexpr size_t WORKER_BUCKET_ALIGNMENT = 64;
    // Bad copies of one group (failed checks or decodes) before it is given
    // up and reported.
    static constexpr uint32_t MAX_CHECK_FAILURES = CaskCheckRetry::MAX_FAILURES;

    // Makes CaskWorkerThread::Create build this worker.
    static void Install();

    CaskNetWorkerThread();
    ~CaskNetWorkerThread() override;

    bool HasClientStream() const override { return m_hasStream.load(); }
    bool IsCaskConnected() const { return m_handshakeState.load() == 3; }
    // The pause before the next connection, 0 once a good reply has come.
    uint64_t GetReconnectPauseMs() const { return m_reconnectPauseMs.load(); }
    // The pause before the next group request over HTTP, likewise.
    uint64_t GetHTTPPauseMs() const { return m_httpPauseMs.load(); }
    // The bytes the TCP queue's partial replies held after the last interval.
    uint64_t GetHeldReplyBytes() const { return m_heldReplyBytes.load(); }

    // Checks and unpacks what the server sent: data is the container as
    // received (groups: followed by the footer), extra the verification data
    // queued with the request. On success out is the index, or the group's
    // disk copy and, for urgent groups, its unpacked form.
    static CaskWorkerGetIndexResponseType VerifyIndex(uint32_t archive, Packet& data, Packet& extra, Packet& out);
    static CaskWorkerGetGroupResponseType VerifyGroup(uint32_t archive, uint32_t group, Packet& data, Packet& extra,
                                                      bool urgent, Packet& disk, Packet& unpacked);

protected:
    void OnMessage(Packet& packet) override;
    void OnInterval(float dtSeconds, uint64_t nowNS) override;

private:
    bool Initialize(Packet& packet);
    bool ReadAddresses(Packet& packet);
    void UpdateConnection();
    void RotateConnectMethods();
    void ServiceReconnect();
    void ServiceConnected();
    void DropStream();
    void ReportConnection(uint32_t attempts, int32_t status);
    // A failed connect or a bad reply: the next connection waits.
    void ConnectionFailed();
    void GoodReply();
    void HTTPReplied(bool good);
    bool MayRequestNow(const CaskWorkerRequestMessage& request, uint64_t now) const;

    void RequestMasterIndex();
    void RequestMasterIndexOverHTTP();
    void RequestIndex(uint32_t archive, uint32_t crc, const uint8_t* digest);
    void RequestGroup(const CaskWorkerRequestMessage& request);
    void SendMasterIndex(uint8_t type, const Packet* data);
    void SendIndexFailure(uint32_t archive, CaskWorkerGetIndexResponseType code);
    void GroupNotDownloaded(uint32_t archive, uint32_t group, bool urgent,
                            CaskWorkerGetGroupResponseType code = GROUP_MISSING_DATA);
    void SendGroup(uint32_t archive, uint32_t group, bool urgent, const Packet& disk, const Packet* unpacked);
    void IndexDownloaded(uint32_t archive, Packet& data, Packet& extra);
    void GroupDownloaded(uint32_t archive, uint32_t group, Packet& data, Packet& extra, bool urgent);
    // Requests whose group's pause after bad copies has run out go out.
    void ServiceHeldRequests();

    shared_ptr<ClientStream> m_stream;
    std::atomic<bool> m_hasStream{false};
    std::unique_ptr<CaskNetQueue> m_net;
    std::unique_ptr<CaskHTTPQueue> m_http;
    std::string m_currentAddress;
    std::string m_httpBase;
    std::string m_primaryAddress;
    std::string m_secondaryAddress;
    uint32_t m_addressIndex = 0;
    uint32_t m_modeGame = 0;
    Packet m_handshake;
    uint32_t m_replyWords = 0;
    bool m_bucketMade = false;
    bool m_connectNeeded = true;
    bool m_connecting = false;
    CaskBackOff m_backOff;
    // Per group (archive << 32 | group): the pause after bad copies, and
    // the requests held until it ends. A group given up is paced by the
    // provider, which asks again only after its long pause; a copy asked
    // for then goes at once, and its failure gives the group up again
    // without a second report.
    std::unordered_map<uint64_t, CaskCheckRetry> m_checkFailures;
    CaskBackOff m_httpBackOff;
    std::vector<CaskWorkerRequestMessage> m_heldRequests;
    std::atomic<uint64_t> m_reconnectPauseMs{0};
    std::atomic<uint64_t> m_httpPauseMs{0};
    std::atomic<uint64_t> m_heldReplyBytes{0};
    uint32_t m_failedAttempts = 0;
    std::atomic<int32_t> m_handshakeState{0};
};

}  // namespace tvk
