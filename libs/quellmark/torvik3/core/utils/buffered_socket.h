#pragma once
// A TCP client socket with a read buffer, read by one thread. Other threads
// may write whole requests to it at the same time. No lock is held across a
// send: a write registers itself and sends on its own, bounded by the send
// time-out, so closing and interrupting never wait behind a peer that has
// stopped reading. Close shuts the stream down first (a blocked send fails at
// once) and releases the descriptor only when no write uses it any more, so a
// write racing a close fails instead of touching a closed socket.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "hal/file/error.h"
#include "hal/network/client_socket.h"
#include "tvl/array.h"

namespace tvk::quellmark::torvik3 {

class BufferedSocket {
public:
    explicit BufferedSocket(uint32_t bufferSize);
    BufferedSocket(const BufferedSocket&) = delete;
    BufferedSocket& operator=(const BufferedSocket&) = delete;

    // Gives the read buffer its storage.
    bool Initialize();
    // "host:port"; error -4 when nothing was resolved, ECANCELED once
    // stopped. Reading thread only.
    bool Connect(const char* address, Error* error);
    // Reading thread only (no read may be in progress).
    void Close();
    // Wakes a read blocked in the reading thread; the reader then fails and
    // closes. Any thread.
    void Interrupt();
    // Any thread, for good: the connect in progress gives up at once (a
    // connection it made meanwhile is closed unused), every later one fails
    // before it begins, and a read is woken as by Interrupt. Each of them
    // fails quietly; IsStopped tells the caller why.
    void Stop();
    bool IsStopped() const;
    // True when length is 0 or all bytes went out; false when closed, on
    // error, or with ETIMEDOUT when the send time-out ran out first. Whole
    // writes of different threads do not interleave. Any thread.
    bool Write(const uint8_t* data, uint32_t length, Error* error);
    // Later writes give up after ms milliseconds without the room to finish;
    // negative waits for ever. Set before the writes it is to bound.
    void SetSendTimeOut(int ms) { m_sendTimeOutMs.store(ms, std::memory_order_relaxed); }
    // Later reads fail with ETIMEDOUT when no byte arrives for ms
    // milliseconds; negative waits for ever. Reading thread only.
    void SetReadTimeOut(int ms) { m_readTimeOutMs = ms; }
    // Later connects wait at most ms milliseconds. Reading thread only.
    void SetConnectTimeOut(int ms) { m_socket.SetSocketConnectTimeOut(ms); }
    // Exactly length bytes; false when closed, at the peer's end, on error or
    // on the read time-out.
    bool Read(uint8_t* destination, uint32_t length, Error* error);
    // The next byte, which the next Read delivers again.
    bool PeekByte(uint8_t* destination, Error* error);
    // The bytes received and not yet read, at least one (waiting for them as
    // Read does), so a reader can parse them where they lie instead of
    // copying them out first. They stay valid until the next read, Consume
    // or close; Consume(n) marks the first n of them read.
    bool Held(const uint8_t** data, uint32_t* size, Error* error);
    void Consume(uint32_t n);
    bool IsOpen() const { return m_open.load(std::memory_order_acquire); }

private:
    // Waits for bytes (within the read time-out) and reads what arrived into
    // the empty buffer; false as Read fails.
    bool Fill(Error* error);

    ClientSocket m_socket{65536};
    Array<uint8_t> m_buffer;
    uint32_t m_bufferSize;
    uint32_t m_readPos = 0;
    uint32_t m_filled = 0;
    int m_readTimeOutMs = -1;
    std::atomic<int> m_sendTimeOutMs{-1};
    // Guards m_open, m_stopped, the write in progress and the descriptor's
    // release; never held across a send.
    mutable std::mutex m_lock;
    std::condition_variable m_writeEnded;
    bool m_writing = false;
    bool m_stopped = false;
    std::atomic<bool> m_open{false};
};

}  // namespace tvk::quellmark::torvik3
