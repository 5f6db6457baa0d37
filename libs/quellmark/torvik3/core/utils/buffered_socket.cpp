/*
 * Connects, reads through a buffer and writes directly to the socket. The buffer and its two
 * indexes belong to the reading thread and take no lock, while m_open, m_stopped and m_writing
 * change under m_lock. A write claims m_writing, sends unlocked, then clears the flag and signals
 * m_writeEnded, on which both the next writer and Close wait.
 */
#include "quellmark/torvik3/core/utils/buffered_socket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/assert.h"
#include "hal/network/address_info.h"

namespace tvk::quellmark::torvik3 {

BufferedSocket::BufferedSocket(uint32_t bufferSize) : m_bufferSize(bufferSize) {}

bool BufferedSocket::Initialize() {
    if (m_buffer.size() != m_bufferSize) m_buffer.set_max_size(m_bufferSize, Array<uint8_t>::UNINITIALISED);
    return true;
}

bool BufferedSocket::Connect(const char* address, Error* error) {
    if (IsStopped()) {
        if (error != nullptr) error->SetCode(ECANCELED);
        return false;
    }
    sock::AddressInfo info(address);
    if (info.IsEmpty()) {
        if (error != nullptr) error->SetCode(-4);
        return false;
    }
    // Bytes held from an earlier connection must not be delivered on the new one.
    m_readPos = 0;
    m_filled = 0;
    Initialize();
    // Runs without m_lock, so that Stop can take the lock and call StopConnecting meanwhile.
    if (!m_socket.Connect(info, error, -1, -1)) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    // A stop between the connect's end and here found nothing open to
    // interrupt: the connection is given up now instead.
    if (m_stopped) {
        m_socket.Close(nullptr);
        if (error != nullptr) error->SetCode(ECANCELED);
        return false;
    }
    // Set under the same lock as the check above, so a Stop comes either before the check or after
    // the socket counts as open and can be interrupted.
    m_open.store(true, std::memory_order_release);
    return true;
}

void BufferedSocket::Close() {
    std::unique_lock<std::mutex> lock(m_lock);
    // Cleared before the wait, so a queued writer gives up instead of starting when the current
    // one ends.
    m_open.store(false, std::memory_order_release);
    if (m_writing) {
        // A send in progress fails at once on the shut-down stream; its
        // descriptor is released once it has.
        m_socket.Interrupt(nullptr);
        // The wait releases the lock, which the ending write needs to clear m_writing.
        m_writeEnded.wait(lock, [this] { return !m_writing; });
    }
    m_socket.Close(nullptr);
}

void BufferedSocket::Interrupt() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_open.load(std::memory_order_relaxed)) m_socket.Interrupt(nullptr);
}

void BufferedSocket::Stop() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stopped = true;
    m_socket.StopConnecting();
    if (m_open.load(std::memory_order_relaxed)) m_socket.Interrupt(nullptr);
}

bool BufferedSocket::IsStopped() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stopped;
}

bool BufferedSocket::Write(const uint8_t* data, uint32_t length, Error* error) {
    if (length == 0) return true;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // One write at a time, so that whole requests never interleave; the
        // wait is bounded by the other write's time-out.
        m_writeEnded.wait(lock, [this] { return !m_writing || !m_open.load(std::memory_order_relaxed); });
        if (!m_open.load(std::memory_order_relaxed)) return false;
        // From here until it is cleared, this flag keeps Close from releasing the descriptor.
        m_writing = true;
    }
    const int timeOutMs = m_sendTimeOutMs.load(std::memory_order_relaxed);
    // One deadline covers the whole write, however many partial sends it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeOutMs, 0));
    bool ok = true;
    while (length != 0) {
        if (timeOutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                     std::chrono::steady_clock::now());
            // Time already overrun is clamped to 0, since a negative value stands for waiting
            // without limit.
            const int ready = m_socket.WaitWritable(int(std::max<int64_t>(left.count(), 0)), error);
            if (ready <= 0) {
                if (ready == 0 && error != nullptr) error->SetCode(ETIMEDOUT);
                ok = false;
                break;
            }
        }
        // With a time-out the send takes only what fits, so that it never
        // blocks past the deadline.
        Error sendError;
        const size_t sent = m_socket.Write(data, length, &sendError, timeOutMs >= 0);
        if (sent == 0) {
            if (timeOutMs >= 0 && sendError.GetCode() == ETIMEDOUT) continue;  // no room after all; wait again
            if (error != nullptr) *error = sendError;
            ok = false;
            break;
        }
        data += sent;
        length -= uint32_t(sent);
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_writing = false;
    }
    // Wakes all waiters, because Close and other writers share this condition.
    m_writeEnded.notify_all();
    return ok;
}

bool BufferedSocket::Read(uint8_t* destination, uint32_t length, Error* error) {
    if (!IsOpen()) return false;
    if (length == 0) return true;
    TVK_ASSERT_MSG(destination != nullptr, "readDest != nullptr");
    if (destination == nullptr) return false;
    // Empties the buffer before refilling it, so length may exceed the buffer size. With 4 bytes
    // held and 10 wanted, it copies 4, fills, then copies 6.
    for (;;) {
        if (m_readPos < m_filled) {
            const uint32_t held = m_filled - m_readPos;
            if (held >= length) {
                std::memcpy(destination, m_buffer.data() + m_readPos, length);
                m_readPos += length;
                return true;
            }
            std::memcpy(destination, m_buffer.data() + m_readPos, held);
            destination += held;
            length -= held;
            m_readPos = m_filled;
        }
        if (!Fill(error)) return false;
    }
}

bool BufferedSocket::Fill(Error* error) {
    if (m_readTimeOutMs >= 0) {
        // The time-out starts afresh with each fill: it bounds the gap between arrivals, not a
        // whole Read.
        const int ready = m_socket.WaitReadable(m_readTimeOutMs, error);
        if (ready < 0) return false;
        if (ready == 0) {
            if (error != nullptr) error->SetCode(ETIMEDOUT);
            return false;
        }
    }
    const size_t got = m_socket.Read(m_buffer.data(), m_bufferSize, error);
    if (got == 0) return false;
    m_readPos = 0;
    m_filled = static_cast<uint32_t>(got);
    return true;
}

bool BufferedSocket::PeekByte(uint8_t* destination, Error* error) {
    if (!Read(destination, 1, error)) return false;
    // A successful one-byte Read took its byte from the buffer at m_readPos - 1, so stepping back
    // is enough.
    --m_readPos;
    return true;
}

bool BufferedSocket::Held(const uint8_t** data, uint32_t* size, Error* error) {
    if (!IsOpen()) return false;
    // Fills only when nothing is held, as a fill overwrites the buffer from its start.
    if (m_readPos == m_filled && !Fill(error)) return false;
    *data = m_buffer.data() + m_readPos;
    *size = m_filled - m_readPos;
    return true;
}

void BufferedSocket::Consume(uint32_t n) {
    // m_readPos must not pass m_filled; the unsigned differences here and in Held depend on it.
    TVK_ASSERT_MSG(n <= m_filled - m_readPos, "consumed more than the socket holds");
    m_readPos += n;
}

}  // namespace tvk::quellmark::torvik3
