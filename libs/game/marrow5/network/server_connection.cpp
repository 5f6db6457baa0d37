/*
 * Carries a game session over one ClientStream. Outgoing messages wait in a list until a flush
 * hands them to the stream from the front, and a running total of unsent bytes falls with each
 * write. Incoming data is polled: the caller checks that enough bytes are there, reads them into
 * the one reused buffer, then reports the message as finished or still loading. Closing flushes
 * before it lets the stream go, while dropping sets the stream aside without writing anything.
 */
#include "game/marrow5/network/server_connection.h"

#include <algorithm>
#include <string>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {

const weak_ptr<ServerConnection> ServerConnection::NullConnection;

ServerConnection::ServerConnection() : m_readBuffer(READ_BUFFER_SIZE) {}

// Nothing is flushed here: messages still queued are released unwritten, so call CloseConnection
// first when they matter.
ServerConnection::~ServerConnection() = default;

void ServerConnection::OpenConnection(const char* address, uint16_t port, bool /*flag*/) {
    if (!TVK_VERIFY_MSG(!m_clientStream, "ServerConnection: Tried to open an already open connection")) return;
    // Cleared only after the check above, so a refused open leaves the running ISAAC streams in
    // place.
    m_incomingIsaac.reset();
    m_outgoingIsaac.reset();
    LOG_DEBUG("ServerConnection: Opening connection to: %s:%u", address, unsigned(port));
    const std::string target = std::string(address) + ":" + std::to_string(port);
    m_clientStream = make_shared<ClientStream>(target.c_str(), CIRCULAR_RCV_BUFFER_SIZE, CIRCULAR_SND_BUFFER_SIZE,
                                               SOCKET_RCV_BUFFER_SIZE, SOCKET_SND_BUFFER_SIZE, true);
    // A stream still connecting without an error is kept. A reported error closes it, which also
    // discards messages queued before the open.
    if (m_clientStream->GetConnectionStatus() != ClientStream::STATUS_CONNECTED &&
        m_clientStream->GetError().IsError()) {
        LOG_DEBUG("Error connecting to %s (%s)", target.c_str(), m_clientStream->GetError().GetErrorString().c_str());
        CloseConnection();
    }
}

void ServerConnection::SetIsaacStreams(std::unique_ptr<Isaac> incoming, std::unique_ptr<Isaac> outgoing) {
    m_incomingIsaac = std::move(incoming);
    m_outgoingIsaac = std::move(outgoing);
}

void ServerConnection::CloseConnection() {
    if (m_clientStream) {
        LOG_DEBUG("Server connection: Close requested");
        // The flush needs the stream and the queue intact, so it comes before both are given up.
        // Whatever it could not write is discarded below.
        FlushClientMessages();
        FinishPacket();
        m_clientStream->Close();
        m_clientStream.reset();
        m_clientMessages.clear();
        m_clientMessagesTotalData = 0;
        m_frontMessageWritten = 0;
    }
    m_bytesWritten = 0;
}

void ServerConnection::DropConnection() {
    // A message begun on the dropped stream cannot be finished on another.
    if (m_frontMessageWritten > 0 && !m_clientMessages.empty()) {
        // Written bytes have already left the total, so only the rest comes off: with 10240 of
        // 30000 bytes written, 19760 are subtracted.
        const size_t size = size_t(m_clientMessages.front()->GetEndPosition());
        m_clientMessagesTotalData -= int(size - m_frontMessageWritten);
        m_clientMessages.pop_front();
        m_frontMessageWritten = 0;
    }
    m_droppedStream = std::move(m_clientStream);
    m_clientStream.reset();
}

bool ServerConnection::IsConnected() const {
    return m_clientStream && m_clientStream->GetConnectionStatus() == ClientStream::STATUS_CONNECTED;
}

bool ServerConnection::IsConnecting() const {
    return m_clientStream && m_clientStream->GetConnectionStatus() == ClientStream::STATUS_CONNECTING;
}

bool ServerConnection::CheckBytesAvailable(size_t n) {
    if (!m_clientStream) return false;
    // Bytes already buffered count even after the connection has gone, so they can still be read.
    // The stream is asked for more only while connected.
    if (m_clientStream->GetInBufferSize() >= n) return true;
    return IsConnected() && m_clientStream->GetAvailable() >= n;
}

Packet& ServerConnection::ReadBytes(size_t n) {
    m_readBuffer.SetPos(0);
    // An oversized request reads nothing and hands back the buffer at position 0 with its earlier
    // contents.
    if (!TVK_VERIFY_MSG(n <= size_t(READ_BUFFER_SIZE), "ServerConnection: Read of %zu bytes is larger than the buffer",
                        n)) {
        return m_readBuffer;
    }
    const size_t got = m_clientStream ? m_clientStream->Read(m_readBuffer, n) : 0;
    TVK_ASSERT_MSG(got == n,
                   "ServerConnection: Read bytes read less than requested - make sure you check availability before "
                   "reading");
    m_readBuffer.SetPos(0);
    return m_readBuffer;
}

void ServerConnection::FinishPacket() {
    // A call between messages, such as one from CloseConnection, must not overwrite the last type
    // with -1.
    if (m_currentPacketType != -1) m_lastPacketType = m_currentPacketType;
    m_currentPacketType = -1;
    m_loadingCycles = 0;
    m_warned = false;
}

void ServerConnection::PacketStillLoading() {
    ++m_loadingCycles;
    if (m_loadingCycles >= SLOW_MESSAGE_CYCLES && !m_warned) {
        m_warned = true;
        LOG_ERROR("Still loading packet type %d after %u cycles!", m_currentPacketType, m_loadingCycles);
    }
}

void ServerConnection::SendClientMessage(const shared_ptr<TcpConnectionMessageBase>& message, MessageType type) {
    if (!TVK_VERIFY(message)) return;
    if (m_messageCallback) m_messageCallback(type);
    m_clientMessages.push_back(message);
    Packet& packet = message->GetPacket();
    // The position is taken as the size, so it must still stand at the end of the written bytes
    // when the message is queued.
    const int size = int(packet.GetPos());
    message->SetEndPosition(size);
    packet.SetPos(0);
    m_clientMessagesTotalData += size;
}

bool ServerConnection::FlushClientMessages() {
    if (!m_clientStream) return false;
    if (m_clientMessages.empty()) return true;
    if (!IsConnected()) return false;
    while (!m_clientMessages.empty()) {
        const shared_ptr<TcpConnectionMessageBase>& message = m_clientMessages.front();
        const size_t size = size_t(message->GetEndPosition());
        // A message already begun must continue in parts even if its size would fit, or its first
        // bytes would be sent twice.
        if (m_frontMessageWritten == 0 && size <= m_clientStream->GetWriteCapacity()) {
            // A message that fits goes whole or waits for the next flush.
            if (m_clientStream->Write(message->GetPacket().GetDataPtr(), size) != size) break;
            AccountWritten(size);
        } else if (!WriteInParts(*message, size)) {
            break;
        }
        m_frontMessageWritten = 0;
        m_clientMessages.pop_front();
    }
    // Also reached after a break, so what was collected still goes out. The result is true even
    // with messages left, so the queue count tells whether all were written.
    m_clientStream->Flush();
    return true;
}

bool ServerConnection::WriteInParts(TcpConnectionMessageBase& message, size_t size) {
    // Larger than the stream's whole buffer, it could never be taken at
    // once: it goes in the buffer's worth at a time, each sent before the
    // next. It is left part-written (and first in the queue) once the socket
    // stops taking bytes.
    const uint8_t* bytes = message.GetPacket().GetDataPtr();
    while (m_frontMessageWritten < size) {
        const size_t space = m_clientStream->GetWriteSpace();
        if (space == 0) {
            m_clientStream->Flush();
            if (!IsConnected() || m_clientStream->GetWriteSpace() == 0) return false;
            continue;
        }
        // With 10240 bytes free each time, a message of 30003 bytes goes as 10240, 10240 and 9523.
        const size_t part = std::min(space, size - m_frontMessageWritten);
        if (m_clientStream->Write(bytes + m_frontMessageWritten, part) != part) return false;
        // Progress is kept in the member, so a later flush resumes at this byte.
        m_frontMessageWritten += part;
        AccountWritten(part);
    }
    return true;
}

void ServerConnection::AccountWritten(size_t bytes) {
    m_bytesWritten += bytes;
    m_clientMessagesTotalData -= int(bytes);
    TVK_ASSERT(m_clientMessagesTotalData >= 0);
}

}  // namespace tvk::game
