#pragma once
// The client's one TCP connection to a game world. The logic thread never
// touches the socket: it hands work (login steps, client messages) to the
// "ServerConnection Writer" thread on a lock-free stack and takes results
// (login steps handed back, server messages read by the "ServerConnection
// Reader" thread, the end of the connection) from a second one, once per
// logic tick. Two ISAAC streams mask the message types, one per direction.
//
// A game session can also be opened without a socket (BeginGameSession):
// the outgoing queue is then held until taken (TakeOutgoingMessages) and
// server messages and the end report are pushed by the caller
// (QueueServerMessage, QueueDisconnected), which is how the game loop is
// tested on its own.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "encryption/isaac.h"
#include "hal/thread/thread.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/torvik3/cask/lock_free_stack.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/core/utils/buffered_socket.h"
#include "quellmark/torvik3/core/utils/thread_signal.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/login_state.h"
#include "quellmark/torvik3/shared/server_message.h"

namespace tvk::quellmark {

class ServerConnection final : public ClientMessageSink {
public:
    enum ConnectionState : int32_t {
        DISCONNECTED = 0,
        CONNECTING_BUSY = 1,
        CONNECTING_IDLE = 2,
        CONNECTED = 3,
    };

    static constexpr uint32_t RECEIVE_BUFFER_SIZE = 4096;
    static constexpr int CONNECT_TIME_OUT_MS = 3000;
    static constexpr int RECEIVE_TIME_OUT_MS = 15000;
    // A send that cannot finish within this ends the connection, as a
    // silent server does for the receive time-out.
    static constexpr int SEND_TIME_OUT_MS = 15000;
    // The queues between the threads are bounded, so that a server that
    // floods the client or stops reading costs bounded memory: a hundred
    // ticks' worth of messages (the game loop takes 100 a tick), and a tick's
    // worth of the largest message (a two-byte length from the server, the
    // 30000-byte class from the client). Past either bound the connection
    // is dropped, with the reason logged.
    static constexpr uint32_t MAX_QUEUED_MESSAGES = 100 * 100;
    static constexpr int64_t MAX_QUEUED_SERVER_BYTES = 100 * (65535 + 128);
    static constexpr int64_t MAX_QUEUED_CLIENT_BYTES = 100 * 30000;
    // What a queued message holds besides its bytes: the item, its buffer's
    // block and the stack links.
    static constexpr int64_t QUEUED_ITEM_COST = 128;

    // The common head of everything the queues carry.
    struct WorkItem {
        enum Kind : int32_t { LOGIN = 1, MESSAGE_TO_SERVER = 2, MESSAGE_FROM_SERVER = 3, DISCONNECTED_REPORT = 4 };
        explicit WorkItem(int32_t kind) : m_kind(kind) {}
        virtual ~WorkItem() = default;
        WorkItem* m_next = nullptr;
        int32_t m_kind;
    };

    ServerConnection();
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    int32_t GetConnectionState() const { return m_connectionState; }

    // Logic thread. Hands the attempt's next step (0, 1 or 5; 5 goes on as
    // 2) to the writer, starting the writer on first use. Ignored unless
    // DISCONNECTED or CONNECTING_IDLE.
    void BeginAsyncConnectionWork(std::unique_ptr<LoginState>&& state);
    // Logic thread, CONNECTING_BUSY only: the attempt once the writer has
    // handed it back (the state then follows its step), else empty.
    std::unique_ptr<LoginState> ConsumeUpdatedLoginState();

    // Logic thread. A game session without a socket: both streams seeded (the
    // incoming one with each seed plus 50) and the state CONNECTED.
    void BeginGameSession(const std::array<int, 4>& seeds);

    // Logic thread, CONNECTED only: the next server message in arrival order.
    // False when none is waiting; an end report met on the way leaves the
    // state DISCONNECTED.
    bool GetNextServerMessage(shared::ServerMessage& out);
    // Logic thread. Queues the finished message for the writer; dropped when
    // not CONNECTED.
    void SendClientMessage(shared::ClientMessage&& message) override;
    Isaac& GetOutgoingEncryption() override { return m_outgoingIsaac; }
    Isaac& GetIncomingEncryption() { return m_incomingIsaac; }

    // A session without a socket: every queued client message, in the order
    // queued (the writer takes them itself once it runs).
    std::vector<shared::ClientMessage> TakeOutgoingMessages();
    // The reader's side (any thread). False, with the message dropped and
    // the reason logged, when the incoming queue is past its bound: the
    // connection is then to end.
    bool QueueServerMessage(shared::ServerMessage&& message);
    // At most once per session; later calls do nothing.
    void QueueDisconnected();

    // Ticks since the last keep-alive message.
    void IncrementNoTimeOutTickCounter() { ++m_noTimeOutTicks; }
    int64_t GetTicksSinceNoTimeOutPacket() const { return m_noTimeOutTicks; }
    void ResetNoTimeOutTickCounter() { m_noTimeOutTicks = 0; }

    // Bytes of client messages queued and of server message payloads read.
    int64_t GetBytesSent() const { return m_bytesSent; }
    int64_t GetBytesReceived() const { return m_bytesReceived.load(); }

    // Bytes the queued, unsent client messages hold.
    int64_t GetUnsentBytes() const { return m_outgoingBytes.load(); }
    // Why the last session ended, or null while it runs: the first of the
    // END_ reasons below to happen. The logic thread logs it once, at INFO,
    // when it takes the session's end.
    static constexpr const char* END_CLOSED_BY_SERVER = "closed by the server";
    static constexpr const char* END_CLOSED_BY_CLIENT = "closed by the client";
    static constexpr const char* END_RECEIVE_TIME_OUT = "receive time-out";
    static constexpr const char* END_SEND_TIME_OUT = "send time-out";
    static constexpr const char* END_SEND_FAILED = "send failed";
    static constexpr const char* END_QUEUE_BOUND = "queue bound";
    static constexpr const char* END_BAD_TYPE = "bad type";
    const char* GetDropReason() const { return m_dropReason.load(); }
    // Sends and reads of later sessions give up after ms milliseconds
    // (tests shorten them).
    void SetSendTimeOut(int ms) { m_sendTimeOutMs = ms; }
    void SetReceiveTimeOut(int ms) { m_receiveTimeOutMs = ms; }
    int GetReceiveTimeOut() const { return m_receiveTimeOutMs; }

    // How long a proof-of-work search may take before the login fails.
    void SetProofOfWorkTimeOut(std::chrono::milliseconds timeOut) { m_proofOfWorkTimeOut = timeOut; }
    // Where the login's notification user id goes (the platform's
    // notifications by default).
    void SetNotificationUserIdHandler(void (*handler)(uint64_t)) { m_setNotificationUserId = handler; }

    // Logic thread. Ends the current login attempt or game session; the
    // threads stay. A login step under way is waited for (a proof-of-work
    // search is given up). A game session ends once the reader's end report
    // has been consumed, behind the messages still waiting.
    void Close();
    // Ends everything and joins both threads; the destructor calls it.
    void EndAndJoin();

private:
    struct LoginWorkItem : WorkItem {
        LoginWorkItem() : WorkItem(LOGIN) {}
        std::unique_ptr<LoginState> m_state;
    };
    struct MessageToServer : WorkItem {
        explicit MessageToServer(shared::ClientMessage&& m) : WorkItem(MESSAGE_TO_SERVER), message(std::move(m)) {}
        shared::ClientMessage message;
    };
    struct MessageFromServer : WorkItem {
        explicit MessageFromServer(shared::ServerMessage&& m) : WorkItem(MESSAGE_FROM_SERVER), message(std::move(m)) {}
        shared::ServerMessage message;
    };

    // Consumes results until a server message is first in line.
    bool AdvanceWorkerQueueToPacket();
    static WorkItem* Reverse(WorkItem* newestFirst);
    // Frees the message items of a list; the member items are left alone.
    void FreeItems(WorkItem* list);
    void JoinReader();

    void Writer_Run();
    void Writer_ConnectAndLogin();
    void Writer_Prepare(LoginState& state);
    void Reader_Run();
    // Records the reason and ends the session: the reader's read is woken
    // (or, without a socket, the end report queued). Once per session.
    void Drop(const char* reason);
    // The session's end reason, unless one is recorded already.
    void NoteEnd(const char* reason) {
        const char* none = nullptr;
        m_dropReason.compare_exchange_strong(none, reason);
    }
    static int64_t QueuedCost(const core::SuperPacket& p) { return int64_t(p.GetSize()) + QUEUED_ITEM_COST; }

    Thread m_readerThread;
    Thread m_writerThread;
    // The writer starts the reader while the logic thread may be joining an
    // earlier one: the handle is kept under this lock.
    std::mutex m_readerLock;
    torvik3::LockFreeStack<WorkItem> m_workerResults;
    WorkItem* m_takenResults = nullptr;  // logic thread only, arrival order
    torvik3::LockFreeStack<WorkItem> m_writerQueue;
    torvik3::ThreadSignal m_writerSignal;
    int32_t m_connectionState = DISCONNECTED;
    torvik3::BufferedSocket m_socket{RECEIVE_BUFFER_SIZE};
    LoginWorkItem m_connectionRequest;
    WorkItem m_disconnectedItem{WorkItem::DISCONNECTED_REPORT};
    core::SuperPacket m_loginBuffer{uint64_t(256)};
    core::SuperPacket m_headerBuffer{uint64_t(5000)};
    Isaac m_incomingIsaac{{0, 0, 0, 0}};
    Isaac m_outgoingIsaac{{0, 0, 0, 0}};
    std::atomic<bool> m_running{true};
    // Cleared by Close: a login step's proof-of-work search stops with it.
    std::atomic<bool> m_loginWanted{true};
    int64_t m_bytesSent = 0;
    std::atomic<int64_t> m_bytesReceived{0};
    // The end report is one item: it is queued at most once per session.
    std::atomic<bool> m_endQueued{false};
    int64_t m_noTimeOutTicks = 0;
    // What the queues hold: client messages not yet sent, server messages
    // not yet taken.
    std::atomic<uint32_t> m_outgoingCount{0};
    std::atomic<int64_t> m_outgoingBytes{0};
    std::atomic<uint32_t> m_incomingCount{0};
    std::atomic<int64_t> m_incomingBytes{0};
    std::atomic<const char*> m_dropReason{nullptr};
    std::atomic<bool> m_dropping{false};
    int m_sendTimeOutMs = SEND_TIME_OUT_MS;
    int m_receiveTimeOutMs = RECEIVE_TIME_OUT_MS;
    std::chrono::milliseconds m_proofOfWorkTimeOut{15000};
    void (*m_setNotificationUserId)(uint64_t) = nullptr;
};

}  // namespace tvk::quellmark
