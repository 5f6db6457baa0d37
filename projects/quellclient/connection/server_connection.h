#pragma once
// The client's connection to a game world, as far as the game loop uses it:
// the connection state, the two ISAAC streams that mask message types, the
// queue of client messages for the writer and the queue of results (server
// messages and the end of the connection) for the logic thread, and the
// keep-alive tick counter.
//
// Both queues are lock-free stacks of work items: any thread pushes, one
// consumer takes the whole stack and puts it back into arrival order. The
// socket side (the login exchange and the reader and writer threads) is not
// part of this connection yet: the outgoing queue is held until whoever
// serves the socket takes it (TakeOutgoingMessages), and server messages and
// the end report are pushed by whoever reads it (QueueServerMessage,
// QueueDisconnected). Tests stand in that place.
#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "encryption/isaac.h"
#include "quellclient/client/client_message_sink.h"
#include "quellmark/torvik3/cask/lock_free_stack.h"
#include "quellmark/torvik3/shared/client_message.h"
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

    // Logic thread. A completed login: both streams seeded (the incoming one
    // with each seed plus 50) and the state CONNECTED.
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

    // The writer's side: every queued client message, in the order queued.
    std::vector<shared::ClientMessage> TakeOutgoingMessages();
    // The reader's side (any thread).
    void QueueServerMessage(shared::ServerMessage&& message);
    // At most once per session; later calls do nothing.
    void QueueDisconnected();

    // Ticks since the last keep-alive message.
    void IncrementNoTimeOutTickCounter() { ++m_noTimeOutTicks; }
    int64_t GetTicksSinceNoTimeOutPacket() const { return m_noTimeOutTicks; }
    void ResetNoTimeOutTickCounter() { m_noTimeOutTicks = 0; }

    int64_t GetBytesSent() const { return m_bytesSent; }
    int64_t GetBytesReceived() const { return m_bytesReceived.load(); }

    // Ends the game session: the state becomes DISCONNECTED once the end
    // report has been consumed. In DISCONNECTED nothing happens.
    void Close();

private:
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
    void FreeTaken();

    torvik3::LockFreeStack<WorkItem> m_workerResults;
    WorkItem* m_takenResults = nullptr;  // logic thread only, arrival order
    torvik3::LockFreeStack<WorkItem> m_writerQueue;
    WorkItem m_disconnectedItem {WorkItem::DISCONNECTED_REPORT};
    int32_t m_connectionState = DISCONNECTED;
    Isaac m_incomingIsaac {{0, 0, 0, 0}};
    Isaac m_outgoingIsaac {{0, 0, 0, 0}};
    int64_t m_bytesSent = 0;
    std::atomic<int64_t> m_bytesReceived {0};
    // The end report is one item: it is queued at most once per session.
    std::atomic<bool> m_endQueued {false};
    int64_t m_noTimeOutTicks = 0;
};

}  // namespace tvk::quellmark
