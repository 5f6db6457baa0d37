#pragma once
// The engine library's connection to a game server: a polled ClientStream, the
// two ISAAC streams that mask message types, a queue of outgoing messages that
// are written in the order they were queued, and the read buffer through which
// an incoming message's bytes are taken once they are all there. It runs on
// the thread that owns it and starts no threads of its own.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>

#include "bytepacking/packet.h"
#include "clientstream/client_stream.h"
#include "encryption/isaac.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

// The id of a client message as its sender names it.
using MessageType = int32_t;

// An outgoing message: its packet and how many of its bytes to write.
class TcpConnectionMessageBase {
public:
    explicit TcpConnectionMessageBase(uint64_t capacity) : m_packet(capacity) {}

    Packet& GetPacket() { return m_packet; }
    const Packet& GetPacket() const { return m_packet; }
    int GetEndPosition() const { return m_endPosition; }
    void SetEndPosition(int endPosition) { m_endPosition = endPosition; }

private:
    Packet m_packet;
    int m_endPosition = 0;
};

class ServerConnection {
public:
    static constexpr int SOCKET_RCV_BUFFER_SIZE = 131072;
    static constexpr int SOCKET_SND_BUFFER_SIZE = 8192;
    static constexpr int CIRCULAR_RCV_BUFFER_SIZE = 1048576;
    static constexpr int CIRCULAR_SND_BUFFER_SIZE = 10240;
    static constexpr int READ_BUFFER_SIZE = 50000;
    // Logic cycles one message may wait for its remaining bytes before the
    // wait is logged (once per message).
    static constexpr uint32_t SLOW_MESSAGE_CYCLES = 500;

    // The handle that stands for no connection.
    static const weak_ptr<ServerConnection> NullConnection;

    using MessageCallback = std::function<void(MessageType)>;

    ServerConnection();
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    // Connects (blocking) to address:port. Opening an open connection is a
    // programming error and changes nothing. The ISAAC streams are cleared:
    // the login that follows installs new ones. `flag` is taken for callers of
    // the engine's interface and changes nothing here.
    void OpenConnection(const char* address, uint16_t port, bool flag);
    // Takes ownership of both streams.
    void SetIsaacStreams(std::unique_ptr<Isaac> incoming, std::unique_ptr<Isaac> outgoing);
    Isaac* GetIncomingIsaac() const { return m_incomingIsaac.get(); }
    Isaac* GetOutgoingIsaac() const { return m_outgoingIsaac.get(); }

    // Writes what is queued, then closes and drops the stream. The written
    // count starts again from 0 either way.
    void CloseConnection();
    // Keeps the stream alive but no longer uses it; a message it had taken
    // only part of is dropped.
    void DropConnection();

    bool IsConnected() const;
    bool IsConnecting() const;
    const shared_ptr<ClientStream>& GetClientStream() const { return m_clientStream; }

    // True when n bytes can be read now without waiting.
    bool CheckBytesAvailable(size_t n);
    // The read buffer holding the next n bytes at position 0. Call only after
    // CheckBytesAvailable(n).
    Packet& ReadBytes(size_t n);

    // The type of the message being read, -1 when none is.
    int GetCurrentPacketType() const { return m_currentPacketType; }
    void SetCurrentPacketType(int type) { m_currentPacketType = type; }
    int GetLastPacketType() const { return m_lastPacketType; }
    // The current message is done: it becomes the last one.
    void FinishPacket();
    // One more logic cycle spent waiting for the rest of the current message.
    void PacketStillLoading();
    uint32_t GetLoadingCycles() const { return m_loadingCycles; }

    // Queues a message whose packet position is at its end; the position is
    // reset to 0 and the callback, if set, hears of it first.
    void SendClientMessage(const shared_ptr<TcpConnectionMessageBase>& message, MessageType type);
    // Writes the queued messages in order; a message the stream cannot take
    // stays queued, with those after it, for the next flush. One larger than
    // the stream's buffer goes in parts, each sent before the next is
    // collected. False without a connected stream (an empty queue is true on
    // any open stream).
    bool FlushClientMessages();
    size_t GetQueuedMessageCount() const { return m_clientMessages.size(); }
    int GetClientMessagesTotalData() const { return m_clientMessagesTotalData; }
    uint64_t GetBytesWritten() const { return m_bytesWritten; }

    void SetMessageCallback(MessageCallback callback) { m_messageCallback = std::move(callback); }

private:
    // The rest of the first queued message, from m_frontMessageWritten; false
    // when the stream stopped taking bytes first.
    bool WriteInParts(TcpConnectionMessageBase& message, size_t size);
    void AccountWritten(size_t bytes);

    shared_ptr<ClientStream> m_clientStream;
    shared_ptr<ClientStream> m_droppedStream;  // kept alive until the next drop or the end
    int m_currentPacketType = -1;
    uint32_t m_loadingCycles = 0;
    bool m_warned = false;
    std::unique_ptr<Isaac> m_incomingIsaac;
    std::list<shared_ptr<TcpConnectionMessageBase>> m_clientMessages;
    int m_clientMessagesTotalData = 0;
    // Bytes of the first queued message already handed to the stream.
    size_t m_frontMessageWritten = 0;
    std::unique_ptr<Isaac> m_outgoingIsaac;
    Packet m_readBuffer;
    int m_lastPacketType = -1;
    uint64_t m_bytesWritten = 0;
    MessageCallback m_messageCallback;
};

}  // namespace tvk::game
