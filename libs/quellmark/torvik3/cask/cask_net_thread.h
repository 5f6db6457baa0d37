#pragma once
// The download thread ("CaskNetThread"): connects to the first asset server
// that answers the handshake, receives responses in 512-byte blocks (an
// urgent response may preempt a longer one at any block boundary, ten deep
// at most), checks each group's CRC and hands it to the disk cache, which
// passes it on to the loader's result stack. The logic thread writes the
// 4-byte requests itself, a tick's worth in one write; after a reconnection
// this thread sends again every request still awaiting its response. While a request is outstanding, a
// server that sends nothing for the receive time-out loses the connection,
// as on any read error; an idle connection never times out. A round over
// the servers in which none connects and answers the handshake holds the
// next round back by the asset store's back-off (250 ms, doubling to 16 s,
// until a handshake succeeds), so a server that is down costs one round of
// attempts, and of their lines, per step.
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cask/store/cask_back_off.h"
#include "hal/thread/thread.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"
#include "quellmark/torvik3/cask/cask_response_parser.h"
#include "quellmark/torvik3/core/utils/buffered_socket.h"
#include "quellmark/torvik3/core/utils/thread_signal.h"

namespace tvk::quellmark::torvik3 {

// One server address; a list ends with a null address.
struct CaskRemoteServerInfo {
    const char* m_address = nullptr;
    // No scheme (no ':' followed by '/'), or the scheme "quellmark".
    bool IsQuellmark() const;
};

// Hands a request that leaves this scope unanswered to the result stack with
// the error code (default -1).
class RAII_RequestFailureHandler {
public:
    RAII_RequestFailureHandler(LockFreeStack<CaskRemoteRequestData>& results, CaskRemoteRequestData* request,
                               int code = -1)
        : m_results(results), m_request(request), m_code(code) {}
    ~RAII_RequestFailureHandler();
    void Clear() { m_request = nullptr; }
    void SetCode(int code) { m_code = code; }

private:
    LockFreeStack<CaskRemoteRequestData>& m_results;
    CaskRemoteRequestData* m_request;
    int m_code;
};

class CaskNetThread {
public:
    static constexpr uint8_t HANDSHAKE_TYPE = 15;
    static constexpr uint32_t PROTOCOL_VERSION = 216;
    static constexpr uint32_t READ_BUFFER_SIZE = 0x80000;
    static constexpr int DEFAULT_RECEIVE_TIMEOUT_MS = 30000;
    // The error of a response that fails its CRC check; the connection stays up.
    static constexpr int CHECK_FAILED = -3;

    CaskNetThread(LockFreeStack<CaskRemoteRequestData>& results, CaskLocalCache& cache);
    ~CaskNetThread();
    CaskNetThread(const CaskNetThread&) = delete;
    CaskNetThread& operator=(const CaskNetThread&) = delete;

    // Keeps the usable servers; true when there is at least one.
    bool Initialize(const CaskRemoteServerInfo* servers, bool connectNow);
    const std::vector<std::string>& GetServers() const { return m_servers; }
    void SetWantConnection(bool want);
    // Logic thread: hands record over for its response and queues its
    // request for the next SendRequests; error -1 to the result stack when
    // there is no connection.
    void RequestGroup(CaskRemoteRequestData& record);
    // Logic thread: every queued request in one write, so a tick's requests
    // cost one system call and leave in as few segments as they fit.
    void SendRequests();
    // From the call on no connection is made: an attempt or a handshake in
    // progress ends at once and quietly (the stop is no server's failure),
    // as does the wait for a response; then the thread ends.
    void EndAndJoin();
    // Any thread; 0 or less waits for ever. Applies from the next wait.
    void SetReceiveTimeOut(int ms) { m_receiveTimeOutMs.store(ms, std::memory_order_relaxed); }
    int GetReceiveTimeOut() const { return m_receiveTimeOutMs.load(std::memory_order_relaxed); }
    // The pause before the next round of connection attempts, 0 after a
    // successful handshake.
    uint64_t GetConnectPauseMs() const { return m_connectPauseMs.load(std::memory_order_relaxed); }

private:
    void Run();
    bool Run_MakeConnection();
    // Receives one response, or a chain of responses each preempting the one
    // before: 0, or the error that ends the connection.
    int Run_ReceivePacket();
    // One response of a chain from its header on (whose first byte may be
    // in the parser already): 0, kPreempted when another response follows
    // in its place, or the error that ends the connection.
    int Run_ReceiveResponse();
    static constexpr int kPreempted = 1;
    // Feeds the parser the received bytes where the socket holds them, up to
    // its next event, keeping progress's received count; false when a read
    // fails.
    bool Run_Feed(CaskResponseParser::Event* event, CaskRemoteRequestData* progress, Error* error);
    // 0 once the next response's first byte is readable, or the error that
    // ends the connection. Waits for ever while no request is outstanding.
    int Run_WaitForResponse();
    // The code to end the connection with after a failed read: ETIMEDOUT,
    // logged, for the receive time-out, otherwise code.
    int Run_ReadFailed(const Error& error, int code);
    // The receive time-out as a read time-out for the socket.
    int ReadTimeOut() const;
    // The awaiting record of key after taking over what the logic thread
    // handed over; null when no request asked for it.
    CaskRemoteRequestData* Run_AdoptRequestFromMain(const CaskRequestKey& key);
    void TakeHandOver();
    // Files record as awaiting its response (replacing an earlier record
    // of its key), in a map node kept from an earlier response when there
    // is one.
    void Await(CaskRemoteRequestData* record);
    void PushStatus(int error);
    bool ResendAwaiting();

    LockFreeStack<CaskRemoteRequestData>& m_results;
    std::vector<std::string> m_servers;
    CaskLocalCache& m_cache;
    BufferedSocket m_socket{READ_BUFFER_SIZE};
    CaskResponseParser m_parser;
    Thread m_thread;
    ThreadSignal m_signal;
    LockFreeStack<CaskRemoteRequestData> m_handOver;
    using AwaitingMap = std::unordered_map<CaskRequestKey, CaskRemoteRequestData*, CaskRequestKeyHash>;
    AwaitingMap m_awaiting;
    std::vector<AwaitingMap::node_type> m_spareAwaiting;
    std::vector<uint8_t> m_outgoing;  // logic thread: requests not yet written
    size_t m_serverIndex = 0;
    std::atomic<bool> m_isConnected{false};
    std::atomic<bool> m_wantConnection{false};
    std::atomic<bool> m_quit{false};
    std::atomic<int> m_receiveTimeOutMs{DEFAULT_RECEIVE_TIMEOUT_MS};
    CaskBackOff m_connectBackOff;  // this thread's
    std::atomic<uint64_t> m_connectPauseMs{0};
};

}  // namespace tvk::quellmark::torvik3
