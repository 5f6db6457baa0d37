/*
 * Connects a TCP socket in the constructor, then moves bytes both ways through two buffers.
 * Received bytes go from the socket through a scratch array into the ring, and Read takes them
 * from there; buffered writes gather in a vector until Flush sends them. Failures end in one of
 * two ways: Close empties both buffers, while Drop shuts the socket but leaves the ring readable.
 * The streams also share one pinger, made by the first that connects and stopped by the last
 * destroyed, under a static mutex, and a set of process-wide counters.
 */
#include "clientstream/client_stream.h"

#include <algorithm>
#include <chrono>

#include "hal/ping/ping.h"
#include "logger/logger.h"

namespace tvk {

std::atomic<uint64_t> ClientStream::m_LastAvailable{0};
std::atomic<uint64_t> ClientStream::m_ReadsFromClient{0};
std::atomic<uint64_t> ClientStream::m_WritesFromClient{0};
std::atomic<uint64_t> ClientStream::m_TotalBytesRead{0};
std::atomic<uint64_t> ClientStream::m_TotalBytesWritten{0};
std::atomic<uint64_t> ClientStream::m_SendTime{0};
std::mutex ClientStream::m_connectionPingMutex;
shared_ptr<network::Ping> ClientStream::m_connectionPing;
int ClientStream::m_liveStreams = 0;

namespace {
// Enough for the counters, as no other data is published through them; values loaded together may
// come from slightly different moments.
constexpr auto RELAXED = std::memory_order_relaxed;
}

ClientStream::ClientStream(const char* address, int inBufferSize, int outBufferSize, int recvBufferSize,
                           int sendBufferSize, bool bufferWrites)
    : m_inBuffer(static_cast<size_t>(std::max(inBufferSize, 0))),
      m_readScratch(new uint8_t[static_cast<size_t>(std::max(inBufferSize, 0))]),
      m_readScratchSize(static_cast<size_t>(std::max(inBufferSize, 0))),
      m_outCapacity(static_cast<size_t>(std::max(outBufferSize, 0))),
      m_bufferWrites(bufferWrites) {
    {
        // Counted before the connect and in a block of its own: a stream still connecting already
        // keeps the pinger alive, and the lock is not held while Connect blocks. A failed connect
        // is counted too, which balances the decrement in the destructor.
        std::lock_guard<std::mutex> lock(m_connectionPingMutex);
        ++m_liveStreams;
    }
    // Write never lets the vector grow past this capacity, so collecting bytes does not
    // reallocate.
    m_outBuffer.reserve(m_outCapacity);
    if (!m_socket.Connect(address, &m_error, recvBufferSize, sendBufferSize)) {
        Close();
        return;
    }
    if (!m_socket.IsOpen()) {
        return;
    }
    m_connectionStatus = STATUS_CONNECTED;
    m_socket.SetSocketSendTimeOut(SEND_TIMEOUT_MS);
    std::lock_guard<std::mutex> lock(m_connectionPingMutex);
    if (!m_connectionPing) {
        m_connectionPing = make_shared<network::Ping>(PING_TIMEOUT_MS);
    }
    network::PingResult result;
    m_connectionPing->Get(result, m_socket.GetIPAddress());  // starts the first measurement
}

// Does not flush: bytes still collected are lost with the stream.
ClientStream::~ClientStream() {
    std::lock_guard<std::mutex> lock(m_connectionPingMutex);
    // The pinger serves every stream; only the last one to go stops it.
    if (--m_liveStreams == 0 && m_connectionPing) {
        m_connectionPing->Shutdown();
        m_connectionPing.reset();
    }
}

size_t ClientStream::Read(uint8_t* out, size_t n) {
    m_ReadsFromClient.fetch_add(1, RELAXED);
    const size_t capacity = m_inBuffer.Capacity();
    if (capacity == 0) {
        return 0;
    }
    // With a capacity of 100 and 95 held, 5 * 10 is not above 100, so a request for 10 is served
    // without touching the socket; with 89 held, 110 is, and the ring is topped up first. A
    // request larger than the ring gets at most one ring's worth.
    if (m_inBuffer.Size() < n || m_inBuffer.Free() * 10 > capacity) {
        Service();
    }
    const size_t got = m_inBuffer.Take(out, n);
    if (m_connectionStatus == STATUS_CLOSED && m_inBuffer.Size() == 0) {
        m_inBuffer.Reset();
    }
    m_TotalBytesRead.fetch_add(got, RELAXED);
    return got;
}

void ClientStream::Service() {
    if (!m_socket.IsOpen()) {
        return;
    }
    // Clears what an earlier call left, so that the check below speaks for this one alone.
    m_error.SetCode(0);
    const size_t readable = m_socket.Available(&m_error);
    m_LastAvailable.store(readable, RELAXED);
    if (m_error.IsError()) {
        LOG_DEBUG("ClientStream socket error: %s", m_error.GetErrorString().c_str());
        Close();
        return;
    }
    if (readable == 0 && DropIfEnded()) {
        return;
    }
    // A full ring takes nothing now; the bytes wait in the socket.
    const size_t wanted = std::min({readable, m_inBuffer.Free(), m_readScratchSize});
    // Must return before the read: a read of 0 bytes counts as a failure below and would close a
    // stream whose ring is merely full or whose peer is quiet.
    if (wanted == 0) {
        return;
    }
    const size_t got = m_socket.Read(m_readScratch.get(), wanted, &m_error);
    if (got == 0) {
        LOG_DEBUG("ClientStream socket error: %s", m_error.GetErrorString().c_str());
        Close();
        return;
    }
    // All of it fits, since the request was limited to the ring's free space.
    m_inBuffer.Append(m_readScratch.get(), got);
}

// Moves nothing into the ring. After an error the sum is 0, because Close has emptied the ring;
// after a drop it is what the ring still holds.
size_t ClientStream::GetAvailable() {
    size_t onSocket = 0;
    if (m_socket.IsOpen()) {
        m_error.SetCode(0);
        onSocket = m_socket.Available(&m_error);
        if (m_error.IsError()) {
            LOG_ERROR("Socket error (%s) : %s", m_socket.GetRawAddress().c_str(), m_error.GetErrorString().c_str());
            Close();
            onSocket = 0;
        } else if (onSocket == 0) {
            DropIfEnded();
        }
    }
    return onSocket + m_inBuffer.Size();
}

bool ClientStream::DropIfEnded() {
    // FIONREAD reports no bytes both for a quiet connection and for one that
    // has ended: only a read tells them apart.
    m_error.SetCode(0);
    if (!m_socket.HasEnded(&m_error)) {
        return false;
    }
    LOG_ERROR("Error reading from ClientStream: %s",
              m_error.IsError() ? m_error.GetErrorString().c_str() : "connection closed by the peer");
    // What arrived before the end is still the peer's to read.
    Drop();
    return true;
}

size_t ClientStream::Write(const uint8_t* data, size_t n) {
    if (m_connectionStatus == STATUS_CLOSED) {
        return 0;
    }
    if (m_bufferWrites) {
        // The subtraction cannot wrap, as the size never exceeds the capacity. With a capacity of
        // 16 and 10 held, 7 more are refused whole, so a message is never collected in part.
        if (m_outCapacity - m_outBuffer.size() < n) {
            return 0;
        }
        m_outBuffer.insert(m_outBuffer.end(), data, data + n);
        return n;
    }
    m_error.SetCode(0);
    const size_t sent = m_socket.Write(data, n, &m_error);
    m_TotalBytesWritten.fetch_add(sent, RELAXED);
    // Nothing keeps the unsent rest in this mode, so any short send, a time-out included, ends the
    // stream; the caller still learns how many bytes went out.
    if (sent < n) {
        LOG_ERROR("Error writing to ClientStream: %s", m_error.GetErrorString().c_str());
        Close();
    }
    return sent;
}

void ClientStream::Flush() {
    if (m_connectionStatus != STATUS_CLOSED && !m_outBuffer.empty()) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        m_error.SetCode(0);
        const size_t sent = m_socket.Write(m_outBuffer.data(), m_outBuffer.size(), &m_error);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // A short send (interrupted, or a send time-out) keeps the rest, in
        // order, for the next Flush.
        m_outBuffer.erase(m_outBuffer.begin(), m_outBuffer.begin() + static_cast<std::ptrdiff_t>(sent));
        // A send that moved some bytes leaves the stream open even if it ran out of time. Only one
        // that moved none and reports an error closes it.
        if (sent == 0 && m_error.IsError()) {
            LOG_ERROR("Error flushing ClientStream: %s", m_error.GetErrorString().c_str());
            Close();
        }
        m_WritesFromClient.fetch_add(1, RELAXED);
        m_TotalBytesWritten.fetch_add(sent, RELAXED);
        m_SendTime.fetch_add(static_cast<uint64_t>(took), RELAXED);
    }
    // Tested again because the send above may have closed the stream.
    if (m_socket.IsOpen()) {
        std::lock_guard<std::mutex> lock(m_connectionPingMutex);
        if (m_connectionPing) {
            UpdatePingLocked();
        }
    }
}

// A failed or missing measurement replaces an earlier good time with -1.
void ClientStream::UpdatePingLocked() {
    network::PingResult result;
    if (m_connectionPing->Get(result, m_socket.GetIPAddress()) && !result.failed) {
        m_ping = result.ms;
    } else {
        m_ping = -1;
    }
}

// Once the socket is closed this returns the last value stored.
int32_t ClientStream::GetPing() {
    if (m_socket.IsOpen()) {
        std::lock_guard<std::mutex> lock(m_connectionPingMutex);
        if (!m_connectionPing) {
            m_connectionPing = make_shared<network::Ping>(PING_TIMEOUT_MS);
        }
        UpdatePingLocked();
    }
    return m_ping;
}

void ClientStream::Close() {
    // The error that led here stays readable through GetError.
    m_socket.Close(nullptr);
    m_inBuffer.Reset();
    m_outBuffer.clear();
    m_connectionStatus = STATUS_CLOSED;
}

// Leaves collected output in place too, but Flush sends nothing once the status is closed.
void ClientStream::Drop() {
    m_socket.Close(nullptr);
    m_connectionStatus = STATUS_CLOSED;
}

void ClientStream::GetProfiling(uint32_t* lastAvailable, uint32_t* reads, uint32_t* writes, uint64_t* sendTimeMS,
                                uint64_t* averageSendTimeMS, uint32_t* sixth, uint32_t* totalBytesRead,
                                uint32_t* totalBytesWritten) {
    // Loaded once, so that the average agrees with the count and time handed out beside it. The
    // count is of flushes that had bytes to send; unbuffered writes add to the byte total only.
    const uint64_t writeCount = m_WritesFromClient.load(RELAXED);
    const uint64_t sendTime = m_SendTime.load(RELAXED);
    if (lastAvailable != nullptr) {
        *lastAvailable = static_cast<uint32_t>(m_LastAvailable.load(RELAXED));
    }
    if (reads != nullptr) {
        *reads = static_cast<uint32_t>(m_ReadsFromClient.load(RELAXED));
    }
    if (writes != nullptr) {
        *writes = static_cast<uint32_t>(writeCount);
    }
    if (sendTimeMS != nullptr) {
        *sendTimeMS = sendTime;
    }
    if (averageSendTimeMS != nullptr) {
        *averageSendTimeMS = writeCount == 0 ? 0 : sendTime / writeCount;
    }
    if (sixth != nullptr) {
        *sixth = 0;
    }
    if (totalBytesRead != nullptr) {
        *totalBytesRead = static_cast<uint32_t>(m_TotalBytesRead.load(RELAXED));
    }
    if (totalBytesWritten != nullptr) {
        *totalBytesWritten = static_cast<uint32_t>(m_TotalBytesWritten.load(RELAXED));
    }
}

// The caller's copy keeps the object alive after the last stream has gone, though by then it is
// shut down.
shared_ptr<network::Ping> ClientStream::GetConnectionPing() {
    std::lock_guard<std::mutex> lock(m_connectionPingMutex);
    return m_connectionPing;
}

}  // namespace tvk
