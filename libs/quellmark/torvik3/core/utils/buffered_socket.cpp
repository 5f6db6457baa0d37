#include "quellmark/torvik3/core/utils/buffered_socket.h"

#include <cerrno>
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
    sock::AddressInfo info(address);
    if (info.IsEmpty()) {
        if (error != nullptr) error->SetCode(-4);
        return false;
    }
    m_readPos = 0;
    m_filled = 0;
    Initialize();
    const bool connected = m_socket.Connect(info, error, -1, -1);
    if (connected) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_open.store(true, std::memory_order_release);
    }
    return connected;
}

void BufferedSocket::Close() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_open.store(false, std::memory_order_release);
    m_socket.Close(nullptr);
}

void BufferedSocket::Interrupt() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_open.load(std::memory_order_relaxed)) m_socket.Interrupt(nullptr);
}

bool BufferedSocket::Write(const uint8_t* data, uint32_t length, Error* error) {
    if (length == 0) return true;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open.load(std::memory_order_relaxed)) return false;
    return m_socket.Write(data, length, error) == length;
}

bool BufferedSocket::Read(uint8_t* destination, uint32_t length, Error* error) {
    if (!IsOpen()) return false;
    if (length == 0) return true;
    TVK_ASSERT_MSG(destination != nullptr, "readDest != nullptr");
    if (destination == nullptr) return false;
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
    --m_readPos;
    return true;
}

bool BufferedSocket::Held(const uint8_t** data, uint32_t* size, Error* error) {
    if (!IsOpen()) return false;
    if (m_readPos == m_filled && !Fill(error)) return false;
    *data = m_buffer.data() + m_readPos;
    *size = m_filled - m_readPos;
    return true;
}

void BufferedSocket::Consume(uint32_t n) {
    TVK_ASSERT_MSG(n <= m_filled - m_readPos, "consumed more than the socket holds");
    m_readPos += n;
}

}  // namespace tvk::quellmark::torvik3
