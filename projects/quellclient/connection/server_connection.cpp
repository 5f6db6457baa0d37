#include "quellclient/connection/server_connection.h"

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "core/assert.h"
#include "hal/notifications/local_notifications.h"
#include "logger/logger.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"
#include "quellmark/torvik3/shared/login_reply.h"
#include "quellmark/torvik3/shared/server_message_reader.h"

namespace tvk::quellmark {

namespace {

constexpr int CLOSE_POLL_MS = 100;

// The game socket as the readers of the login replies and of the server
// messages see it.
class SocketWire final : public shared::ByteWire {
public:
    explicit SocketWire(torvik3::BufferedSocket& socket) : m_socket(socket) {}
    bool Read(uint8_t* destination, uint32_t length, Error* error) override {
        return m_socket.Read(destination, length, error);
    }
    bool Write(const uint8_t* data, uint32_t length, Error* error) override {
        return m_socket.Write(data, length, error);
    }

private:
    torvik3::BufferedSocket& m_socket;
};

// ": <the system's text>" for a socket error, nothing without one.
std::string Because(const Error& error) {
    if (!error.IsError()) return {};
    return ": " + error.GetErrorString();
}

}  // namespace

ServerConnection::ServerConnection() : m_setNotificationUserId(&notifications::SetNotificationUserID) {}

ServerConnection::~ServerConnection() {
    EndAndJoin();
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

void ServerConnection::FreeItems(WorkItem* list) {
    while (list != nullptr) {
        WorkItem* next = list->m_next;
        // The login item and the end report are members, never freed.
        if (list->m_kind == WorkItem::MESSAGE_TO_SERVER || list->m_kind == WorkItem::MESSAGE_FROM_SERVER) delete list;
        list = next;
    }
}

void ServerConnection::JoinReader() {
    std::lock_guard<std::mutex> lock(m_readerLock);
    if (m_readerThread.Joinable()) m_readerThread.Join();
}

// ---- Logic thread ----

void ServerConnection::BeginGameSession(const std::array<int, 4>& seeds) {
    m_dropping = false;
    m_dropReason = nullptr;
    m_outgoingIsaac.Init(seeds);
    m_incomingIsaac.Init({seeds[0] + 50, seeds[1] + 50, seeds[2] + 50, seeds[3] + 50});
    m_noTimeOutTicks = 0;
    m_endQueued = false;
    m_connectionState = CONNECTED;
}

void ServerConnection::BeginAsyncConnectionWork(std::unique_ptr<LoginState>&& state) {
    if (m_connectionState != DISCONNECTED && m_connectionState != CONNECTING_IDLE) return;
    if (!TVK_VERIFY(state != nullptr)) return;
    const int32_t step = state->m_loginProgress;
    if (!TVK_VERIFY_MSG(step == LOGIN_STEP_PREPARE || step == LOGIN_STEP_SEND_LOGIN_PACKET ||
                            step == LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN,
                        "login step %d", step))
        return;
    if (step == LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN) state->m_loginProgress = LOGIN_STEP_READ_REPLY;
    m_connectionState = CONNECTING_BUSY;
    m_loginWanted = true;
    m_connectionRequest.m_state = std::move(state);
    m_writerQueue.PushHead(&m_connectionRequest);
    m_writerSignal.RaiseSignal();
    if (!m_writerThread.Joinable()) m_writerThread.Start("ServerConnection Writer", nullptr, [this] { Writer_Run(); });
}

std::unique_ptr<LoginState> ServerConnection::ConsumeUpdatedLoginState() {
    if (m_connectionState != CONNECTING_BUSY) return nullptr;
    AdvanceWorkerQueueToPacket();
    if (m_connectionState == CONNECTING_BUSY) return nullptr;
    return std::move(m_connectionRequest.m_state);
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
        item->m_next = nullptr;
        switch (item->m_kind) {
            case WorkItem::LOGIN: {
                TVK_ASSERT(item == &m_connectionRequest);
                if (m_connectionState != CONNECTING_BUSY || !m_connectionRequest.m_state) break;
                LoginState& state = *m_connectionRequest.m_state;
                switch (state.m_loginProgress) {
                    case LOGIN_STEP_SEND_LOGIN_PACKET:
                    case LOGIN_STEP_GET_ONE_TIME_LOGIN_TOKEN:
                    case LOGIN_STEP_PENDING_TRANSACTIONS:
                        m_connectionState = CONNECTING_IDLE;
                        break;
                    case LOGIN_STEP_LOGGED_IN:
                    case LOGIN_STEP_RECONNECTED:
                        m_connectionState = CONNECTED;
                        break;
                    case LOGIN_STEP_WAIT_HOP:
                    case LOGIN_STEP_SERVER_MESSAGE:
                        m_connectionState = DISCONNECTED;
                        break;
                    default:
                        // Only a failure carries any other step, and a failure
                        // carries its error; anything else is a fault of the
                        // exchange and fails the attempt all the same.
                        TVK_ASSERT_MSG(state.m_error.IsError(), "login step %d without an error",
                                       state.m_loginProgress);
                        state.m_loginProgress = LOGIN_STEP_FAILED;
                        m_connectionState = DISCONNECTED;
                        break;
                }
                break;
            }
            case WorkItem::MESSAGE_TO_SERVER:
                // A sent message comes back to be freed here: its buffer
                // returns to the logic thread's pools.
                delete item;
                break;
            case WorkItem::DISCONNECTED_REPORT:
                m_connectionState = DISCONNECTED;
                JoinReader();
                // A session without a socket is ended by whoever queued the
                // report: the server's side, as far as this side knows.
                NoteEnd(END_CLOSED_BY_SERVER);
                LOG_INFO("The game connection ended: %s", m_dropReason.load());
                break;
            default:
                break;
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
    m_incomingCount.fetch_sub(1);
    m_incomingBytes.fetch_sub(QueuedCost(out.p));
    return true;
}

void ServerConnection::SendClientMessage(shared::ClientMessage&& message) {
    if (m_connectionState != CONNECTED || m_dropping.load()) return;
    const int64_t cost = QueuedCost(message.p);
    if (m_outgoingCount.load() + 1 > MAX_QUEUED_MESSAGES || m_outgoingBytes.load() + cost > MAX_QUEUED_CLIENT_BYTES) {
        LOG_WARN("Client messages past the queue's bound (%u messages, %lld bytes unsent): closing the connection",
                 unsigned(m_outgoingCount.load()), static_cast<long long>(m_outgoingBytes.load()));
        Drop(END_QUEUE_BOUND);
        return;
    }
    m_outgoingCount.fetch_add(1);
    m_outgoingBytes.fetch_add(cost);
    m_bytesSent += static_cast<int64_t>(message.p.GetPos());
    m_writerQueue.PushHead(new MessageToServer(std::move(message)));
    if (m_writerThread.Joinable()) m_writerSignal.RaiseSignal();
}

void ServerConnection::Drop(const char* reason) {
    if (m_dropping.exchange(true)) return;
    NoteEnd(reason);
    bool readerRuns;
    {
        std::lock_guard<std::mutex> lock(m_readerLock);
        readerRuns = m_readerThread.Joinable();
    }
    // The reader ends on the woken read and reports the end as for any
    // broken stream.
    if (m_socket.IsOpen()) m_socket.Interrupt();
    if (!readerRuns) QueueDisconnected();
}

std::vector<shared::ClientMessage> ServerConnection::TakeOutgoingMessages() {
    std::vector<shared::ClientMessage> messages;
    // Once the writer runs, the queue is its own.
    if (!TVK_VERIFY(!m_writerThread.Joinable())) return messages;
    for (WorkItem* item = Reverse(m_writerQueue.TakeStack()); item != nullptr;) {
        WorkItem* next = item->m_next;
        messages.push_back(std::move(static_cast<MessageToServer*>(item)->message));
        m_outgoingCount.fetch_sub(1);
        m_outgoingBytes.fetch_sub(QueuedCost(messages.back().p));
        delete item;
        item = next;
    }
    return messages;
}

bool ServerConnection::QueueServerMessage(shared::ServerMessage&& message) {
    const int64_t cost = QueuedCost(message.p);
    if (m_incomingCount.load() + 1 > MAX_QUEUED_MESSAGES || m_incomingBytes.load() + cost > MAX_QUEUED_SERVER_BYTES) {
        if (!m_dropping.load()) {
            LOG_WARN("Server messages past the queue's bound (%u messages, %lld bytes waiting): closing the connection",
                     unsigned(m_incomingCount.load()), static_cast<long long>(m_incomingBytes.load()));
        }
        Drop(END_QUEUE_BOUND);
        return false;
    }
    m_incomingCount.fetch_add(1);
    m_incomingBytes.fetch_add(cost);
    m_bytesReceived.fetch_add(static_cast<int64_t>(message.p.GetSize()));
    m_workerResults.PushHead(new MessageFromServer(std::move(message)));
    return true;
}

void ServerConnection::QueueDisconnected() {
    if (!m_endQueued.exchange(true)) m_workerResults.PushHead(&m_disconnectedItem);
}

void ServerConnection::Close() {
    if (m_connectionState == CONNECTING_BUSY) {
        // The step is waited for; a proof-of-work search stops at once, reads
        // within their time-outs.
        m_loginWanted = false;
        while (!ConsumeUpdatedLoginState()) std::this_thread::sleep_for(std::chrono::milliseconds(CLOSE_POLL_MS));
        // A step that logged in has started the reader: the session then ends
        // as any other, through the reader's end report.
        if (m_connectionState != CONNECTED) m_connectionState = CONNECTING_IDLE;
    }
    if (m_connectionState != CONNECTING_IDLE && m_connectionState != CONNECTED) return;
    bool readerRuns;
    {
        std::lock_guard<std::mutex> lock(m_readerLock);
        readerRuns = m_readerThread.Joinable();
    }
    // Wakes the reader's blocked read; the reader closes the socket as it
    // ends. Without a reader the next connect closes it. Sends that fail
    // from here on are this close's, not a fault to report.
    if (m_connectionState == CONNECTED && !m_dropping.load()) NoteEnd(END_CLOSED_BY_CLIENT);
    m_dropping = true;
    if (m_socket.IsOpen()) m_socket.Interrupt();
    // A session without a socket has no reader to report its end.
    if (m_connectionState == CONNECTED && !readerRuns) QueueDisconnected();
}

void ServerConnection::EndAndJoin() {
    Close();
    m_running = false;
    m_loginWanted = false;
    m_writerSignal.RaiseSignal();
    JoinReader();
    const bool writerRan = m_writerThread.Joinable();
    if (writerRan) m_writerThread.Join();
    // No thread uses the socket now; a step that ended without an error
    // (a hop, the server's lines) left it open.
    m_socket.Close();
    WorkItem* queued = m_writerQueue.TakeStack();
    // The writer read the cleared running flag before its last round, so
    // that round took all that was queued before the end.
    TVK_ASSERT(!writerRan || queued == nullptr);
    FreeItems(queued);
    FreeItems(m_takenResults);
    m_takenResults = nullptr;
    FreeItems(m_workerResults.TakeStack());
    m_outgoingCount = 0;
    m_outgoingBytes = 0;
    m_incomingCount = 0;
    m_incomingBytes = 0;
}

// ---- Writer thread ----

void ServerConnection::Writer_Run() {
    for (;;) {
        // The flag is read before the queue is taken: whatever was queued
        // before the end was asked is then handled in this round, and the
        // end finds the queue empty.
        const bool running = m_running.load();
        for (WorkItem* item = Reverse(m_writerQueue.TakeStack()); item != nullptr;) {
            WorkItem* next = item->m_next;
            item->m_next = nullptr;
            if (item->m_kind == WorkItem::MESSAGE_TO_SERVER) {
                const shared::ClientMessage& message = static_cast<MessageToServer*>(item)->message;
                m_outgoingCount.fetch_sub(1);
                m_outgoingBytes.fetch_sub(QueuedCost(message.p));
                Error error;
                if (!m_dropping.load() && m_socket.IsOpen() &&
                    !m_socket.Write(message.p.GetDataPtr(), static_cast<uint32_t>(message.p.GetPos()), &error) &&
                    !m_dropping.load()) {
                    // The reader may be waiting on a server that still sends:
                    // the stream is ended here, not left to the reader.
                    const bool timedOut = error.GetCode() == ETIMEDOUT;
                    LOG_WARN("Sending to the server %s: closing the connection",
                             timedOut ? "timed out" : "failed");
                    Drop(timedOut ? END_SEND_TIME_OUT : END_SEND_FAILED);
                }
                m_workerResults.PushHead(item);
            } else if (item->m_kind == WorkItem::LOGIN) {
                Writer_ConnectAndLogin();
            }
            item = next;
        }
        if (!running) return;
        m_writerSignal.WaitForAndLowerSignal();
    }
}

void ServerConnection::Writer_Prepare(LoginState& state) {
    m_socket.Close();
    m_socket.Initialize();
    m_socket.SetConnectTimeOut(CONNECT_TIME_OUT_MS);
    m_socket.SetReadTimeOut(-1);
    m_socket.SetSendTimeOut(m_sendTimeOutMs);
    if (!m_socket.Connect(state.m_address.c_str(), &state.m_error)) {
        state.m_failure = state.m_error.GetCode() == CONNECTION_ERROR_UNRESOLVED
                              ? "the world's address " + state.m_address + " does not resolve"
                              : "no connection to " + state.m_address + Because(state.m_error);
        if (!state.m_error.IsError()) state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return;
    }
    // The receive time-out stays for the whole game connection.
    m_socket.SetReadTimeOut(m_receiveTimeOutMs);
    const uint8_t opening = shared::LoginPhaseProt::OPENING;
    if (!m_socket.Write(&opening, 1, &state.m_error)) {
        state.m_failure = "the opening byte could not be sent" + Because(state.m_error);
        if (!state.m_error.IsError()) state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return;
    }
    uint8_t status = 0;
    if (!m_socket.Read(&status, 1, &state.m_error)) {
        if (!state.m_error.IsError()) {
            state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
            state.m_loginResponse = 23;
        }
        return;
    }
    if (status != 0) {
        state.m_failure = "the server answered the opening with the status " + std::to_string(status);
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return;
    }
    uint8_t* nonce = m_loginBuffer.GetDataPtr();
    if (!m_socket.Read(nonce, 8, &state.m_error)) {
        // The socket's own error goes into the words: the code becomes the
        // exchange's.
        state.m_failure = "the server's nonce did not come" + Because(state.m_error);
        state.m_error.SetCode(CONNECTION_ERROR_EXCHANGE);
        return;
    }
    m_loginBuffer.SetPos(0);
    state.m_serverNonce = static_cast<int64_t>(m_loginBuffer.g8());
    state.m_loginProgress = LOGIN_STEP_SEND_LOGIN_PACKET;
}

void ServerConnection::Writer_ConnectAndLogin() {
    LoginState& state = *m_connectionRequest.m_state;
    state.m_error = Error();
    state.m_failure.clear();
    SocketWire wire(m_socket);
    LoginReplyContext replies{wire,           m_incomingIsaac,      m_loginBuffer,
                              &m_loginWanted, m_proofOfWorkTimeOut, m_setNotificationUserId};
    for (bool more = true; more;) {
        switch (state.m_loginProgress) {
            case LOGIN_STEP_PREPARE:
                Writer_Prepare(state);
                more = false;
                break;
            case LOGIN_STEP_SEND_LOGIN_PACKET: {
                const std::array<int, 4>& seeds = state.m_seeds;
                m_outgoingIsaac.Init(seeds);
                m_incomingIsaac.Init({seeds[0] + 50, seeds[1] + 50, seeds[2] + 50, seeds[3] + 50});
                const core::SuperPacket& packet = state.m_loginMessage.p;
                if (!m_socket.Write(packet.GetDataPtr(), static_cast<uint32_t>(packet.GetPos()), &state.m_error)) {
                    state.m_failure = "the login packet could not be sent" + Because(state.m_error);
                    state.m_loginProgress = LOGIN_STEP_FAILED;
                    more = false;
                } else {
                    state.m_loginProgress = LOGIN_STEP_READ_REPLY;
                }
                break;
            }
            case LOGIN_STEP_READ_REPLY: {
                const int32_t next = ReadLoginReply(replies, state);
                state.m_loginProgress = next;
                // After a proof-of-work answer the next reply is read; after a
                // first retry request the exchange starts again from the
                // connect, and the logic thread builds a packet for the new
                // nonce.
                more = next == LOGIN_STEP_READ_REPLY || next == LOGIN_STEP_PREPARE;
                break;
            }
            default:
                more = false;
                break;
        }
    }
    if (state.m_loginProgress == LOGIN_STEP_PREPARE && state.m_error.IsError())
        state.m_loginProgress = LOGIN_STEP_FAILED;
    if (state.m_loginProgress == LOGIN_STEP_FAILED && !state.m_error.IsError())
        state.m_error.SetCode(CONNECTION_ERROR_REFUSED);
    if (state.m_error.IsError()) m_socket.Close();
    const bool startReader =
        state.m_loginProgress == LOGIN_STEP_LOGGED_IN || state.m_loginProgress == LOGIN_STEP_RECONNECTED;
    // The reader starts behind the handed-back item, so the logic thread
    // takes the login's end before any message of the session.
    std::lock_guard<std::mutex> lock(m_readerLock);
    if (startReader) {
        m_endQueued = false;
        m_dropping = false;
        m_dropReason = nullptr;
    }
    m_workerResults.PushHead(&m_connectionRequest);
    if (startReader) m_readerThread.Start("ServerConnection Reader", nullptr, [this] { Reader_Run(); });
}

// ---- Reader thread ----

void ServerConnection::Reader_Run() {
    SocketWire wire(m_socket);
    while (m_running) {
        shared::ServerMessage message;
        Error error;
        const shared::ReadResult result =
            shared::ReadServerMessage(wire, m_incomingIsaac, m_headerBuffer, message, &error);
        if (result == shared::ReadResult::BAD_TYPE) {
            LOG_WARN("Server message type out of range: closing the connection");
            NoteEnd(END_BAD_TYPE);
        } else if (result == shared::ReadResult::READ_FAILED) {
            // A drop or a close of this side has its reason already.
            NoteEnd(error.GetCode() == ETIMEDOUT ? END_RECEIVE_TIME_OUT : END_CLOSED_BY_SERVER);
        }
        if (result != shared::ReadResult::OK) break;
        if (!QueueServerMessage(std::move(message))) break;
    }
    m_socket.Close();
    QueueDisconnected();
}

}  // namespace tvk::quellmark
