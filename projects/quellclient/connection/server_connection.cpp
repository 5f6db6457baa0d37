#include "quellclient/connection/server_connection.h"

#include <utility>

#include "core/assert.h"

namespace tvk::quellmark {

ServerConnection::ServerConnection() = default;

ServerConnection::~ServerConnection() {
    FreeTaken();
    m_takenResults = Reverse(m_workerResults.TakeStack());
    FreeTaken();
    for (WorkItem* item = m_writerQueue.TakeStack(); item != nullptr;) {
        WorkItem* next = item->m_next;
        delete item;
        item = next;
    }
}

void ServerConnection::BeginGameSession(const std::array<int, 4>& seeds) {
    m_outgoingIsaac.Init(seeds);
    m_incomingIsaac.Init({seeds[0] + 50, seeds[1] + 50, seeds[2] + 50, seeds[3] + 50});
    m_noTimeOutTicks = 0;
    m_endQueued = false;
    m_connectionState = CONNECTED;
}

ServerConnection::WorkItem* ServerConnection::Reverse(WorkItem* item) {
    WorkItem* reversed = nullptr;
    while (item != nullptr) {
        WorkItem* next = item->m_next;
        item->m_next = reversed;
        reversed = item;
        item = next;
    }
    return reversed;
}

void ServerConnection::FreeTaken() {
    while (m_takenResults != nullptr) {
        WorkItem* item = m_takenResults;
        m_takenResults = item->m_next;
        // The end report is a member, never freed.
        if (item != &m_disconnectedItem) delete item;
    }
}

bool ServerConnection::AdvanceWorkerQueueToPacket() {
    for (;;) {
        if (m_takenResults == nullptr) {
            WorkItem* taken = m_workerResults.TakeStack();
            if (taken == nullptr) return false;
            m_takenResults = Reverse(taken);
        }
        WorkItem* item = m_takenResults;
        if (item->m_kind == WorkItem::MESSAGE_FROM_SERVER) return true;
        m_takenResults = item->m_next;
        if (item->m_kind == WorkItem::DISCONNECTED_REPORT) {
            m_connectionState = DISCONNECTED;
        } else {
            // A sent message comes back to be freed here: its buffer returns
            // to the logic thread's pools.
            delete item;
        }
    }
}

bool ServerConnection::GetNextServerMessage(shared::ServerMessage& out) {
    if (m_connectionState != CONNECTED) return false;
    if (!AdvanceWorkerQueueToPacket()) return false;
    WorkItem* item = m_takenResults;
    m_takenResults = item->m_next;
    out = std::move(static_cast<MessageFromServer*>(item)->message);
    delete item;
    return true;
}

void ServerConnection::SendClientMessage(shared::ClientMessage&& message) {
    if (m_connectionState != CONNECTED) return;
    m_bytesSent += static_cast<int64_t>(message.p.GetPos());
    m_writerQueue.PushHead(new MessageToServer(std::move(message)));
}

std::vector<shared::ClientMessage> ServerConnection::TakeOutgoingMessages() {
    std::vector<shared::ClientMessage> messages;
    for (WorkItem* item = Reverse(m_writerQueue.TakeStack()); item != nullptr;) {
        WorkItem* next = item->m_next;
        messages.push_back(std::move(static_cast<MessageToServer*>(item)->message));
        delete item;
        item = next;
    }
    return messages;
}

void ServerConnection::QueueServerMessage(shared::ServerMessage&& message) {
    m_bytesReceived.fetch_add(static_cast<int64_t>(message.p.GetSize()));
    m_workerResults.PushHead(new MessageFromServer(std::move(message)));
}

void ServerConnection::QueueDisconnected() {
    if (!m_endQueued.exchange(true)) m_workerResults.PushHead(&m_disconnectedItem);
}

void ServerConnection::Close() {
    // The reader reports its end when the socket closes; the state follows
    // once that report is consumed, behind the messages still waiting.
    if (m_connectionState == CONNECTED) QueueDisconnected();
}

}  // namespace tvk::quellmark
