#pragma once
// A buffered TCP client connection for protocols that poll: it connects at
// construction, fills a fixed ring of received bytes from the socket only when
// a reader needs more, sends writes at once or collects them for Flush, and
// reports the round-trip time to its server through one pinger shared by all
// streams. Every socket error closes the stream after one log line; a stream
// belongs to one thread.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "clientstream/byte_ring.h"
#include "hal/file/error.h"
#include "hal/network/client_socket.h"
#include "tvl/shared_ptr.h"

namespace tvk {

namespace network {
class Ping;
}
template <class ArrayT>
class PacketT;

class ClientStream {
public:
    static constexpr int32_t STATUS_CLOSED = 0;
    static constexpr int32_t STATUS_CONNECTING = 1;
    static constexpr int32_t STATUS_CONNECTED = 2;
    static constexpr int PING_TIMEOUT_MS = 1000;
    // A send that finds no room for this long means the peer has stopped
    // reading: the stream closes rather than wait for ever.
    static constexpr int SEND_TIMEOUT_MS = 10000;

    // Connects to "host:port" at once (blocking). Socket buffer sizes of -1
    // keep the system's defaults.
    ClientStream(const char* address, int inBufferSize, int outBufferSize, int recvBufferSize, int sendBufferSize,
                 bool bufferWrites);
    ~ClientStream();
    ClientStream(const ClientStream&) = delete;
    ClientStream& operator=(const ClientStream&) = delete;

    int32_t GetConnectionStatus() const { return m_connectionStatus; }
    // Bytes held in the input ring.
    size_t GetInBufferSize() const { return m_inBuffer.Size(); }
    const Error& GetError() const { return m_error; }

    // Copies up to n buffered bytes, first topping the ring up from the socket
    // when it holds fewer than n or more than a tenth of it is free.
    size_t Read(uint8_t* out, size_t n);
    // Reads into the packet at its position (at most its free space) and
    // advances the position.
    template <class ArrayT>
    size_t Read(PacketT<ArrayT>& packet, size_t n) {
        n = static_cast<size_t>(std::min<uint64_t>(n, packet.GetSpace()));
        const uint64_t pos = packet.GetPos();
        const size_t got = Read(packet.GetDataPtr() + pos, n);
        packet.SetPos(pos + got);
        return got;
    }
    // Moves what the socket has ready (as far as the ring has room) into the
    // ring. A connection the peer closed, reset or lost drops the stream
    // (received bytes stay readable).
    void Service();
    // Bytes readable on the socket plus bytes held. Notices an ended
    // connection as Service does.
    size_t GetAvailable();
    // Replaces SEND_TIMEOUT_MS for this stream (0: sends wait for ever).
    void SetSendTimeOut(int ms) { m_socket.SetSocketSendTimeOut(ms); }

    // With buffered writes all n bytes are collected or, when they do not fit,
    // none; otherwise they are sent at once. Returns the bytes accepted; 0
    // when closed.
    size_t Write(const uint8_t* data, size_t n);
    template <class ArrayT>
    size_t Write(const PacketT<ArrayT>& packet) {
        return Write(packet.GetDataPtr(), static_cast<size_t>(packet.GetSize()));
    }
    // With buffered writes: the most one Write can collect, and the room left
    // until the next Flush. Without, no limit (SIZE_MAX).
    size_t GetWriteCapacity() const { return m_bufferWrites ? m_outCapacity : SIZE_MAX; }
    size_t GetWriteSpace() const { return m_bufferWrites ? m_outCapacity - m_outBuffer.size() : SIZE_MAX; }
    // Sends the collected bytes (one send); what the socket did not take stays
    // collected for the next Flush. Then refreshes the ping time.
    void Flush();

    // Last round-trip time to the server in milliseconds, -1 while unknown.
    int32_t GetPing();

    // Closes the socket and empties both buffers.
    void Close();
    // Closes the socket and keeps the received bytes for reading.
    void Drop();

    // Process-wide traffic counters; any output may be null. The sixth output
    // is always 0.
    static void GetProfiling(uint32_t* lastAvailable, uint32_t* reads, uint32_t* writes, uint64_t* sendTimeMS,
                             uint64_t* averageSendTimeMS, uint32_t* sixth, uint32_t* totalBytesRead,
                             uint32_t* totalBytesWritten);
    // The pinger the streams share; empty when no stream has made one.
    static shared_ptr<network::Ping> GetConnectionPing();

private:
    // Under m_connectionPingMutex.
    void UpdatePingLocked();
    // With nothing readable: drops the stream (one log line) when the
    // connection has ended. True when it did.
    bool DropIfEnded();

    int32_t m_connectionStatus = STATUS_CONNECTING;
    ClientSocket m_socket;
    ByteRing m_inBuffer;
    int32_t m_ping = -1;
    // Uninitialised, like the ring: only what a read wrote is copied out.
    std::unique_ptr<uint8_t[]> m_readScratch;
    size_t m_readScratchSize;
    std::vector<uint8_t> m_outBuffer;
    size_t m_outCapacity;
    bool m_bufferWrites;
    Error m_error;

    // Profiling only; relaxed atomics so streams on several threads do not race.
    static std::atomic<uint64_t> m_LastAvailable;
    static std::atomic<uint64_t> m_ReadsFromClient;
    static std::atomic<uint64_t> m_WritesFromClient;
    static std::atomic<uint64_t> m_TotalBytesRead;
    static std::atomic<uint64_t> m_TotalBytesWritten;
    static std::atomic<uint64_t> m_SendTime;

    // Guards the shared pinger and the count of streams alive: the pinger ends
    // with the last stream.
    static std::mutex m_connectionPingMutex;
    static shared_ptr<network::Ping> m_connectionPing;
    static int m_liveStreams;
};

}  // namespace tvk
