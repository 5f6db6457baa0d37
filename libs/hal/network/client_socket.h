#pragma once
// A connecting TCP client socket: tries each resolved endpoint in turn, with
// optional buffer sizes and connect time-out, then reads and writes bytes.
// Used by one thread at a time; failures come back through tvk::Error.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "hal/file/error.h"
#include "hal/network/address_info.h"
#include "hal/network/ip_address.h"

namespace tvk {

namespace internal {
// The largest socket buffer the system grants, read from
// /proc/sys/net/core/rmem_max (receive) or wmem_max (send); -1 when unknown.
int GetMaxSocketBufferSize(bool receive);
}  // namespace internal

class ClientSocket {
public:
    explicit ClientSocket(unsigned unused = 0);
    virtual ~ClientSocket();
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    static void GlobalInit() {}
    void InitImpl() {}

    // Resolves `address` ("host:port") and connects to the first endpoint that
    // accepts. −1 for a buffer size keeps the system default.
    bool Connect(const char* address, Error* error, int recvBufferSize = -1, int sendBufferSize = -1);
    bool Connect(const sock::AddressInfo& info, Error* error, int recvBufferSize = -1, int sendBufferSize = -1);

    // One recv / send; the count moved, 0 on error. The socket must be connected.
    // A send that could move nothing before the send time-out fails with
    // ETIMEDOUT.
    size_t Read(uint8_t* buffer, size_t size, Error* error);
    // noWait: moves what fits now, failing with ETIMEDOUT when nothing does.
    size_t Write(const uint8_t* buffer, size_t size, Error* error, bool noWait = false);
    // Waits at most ms milliseconds (negative: for ever) until a Read would
    // not block: bytes, the peer's end, an error or an Interrupt. 1 then, 0
    // when the time ran out first, -1 when the wait itself failed.
    int WaitReadable(int ms, Error* error);
    // The same for a Write: room in the send buffer, the stream shut down or
    // an error.
    int WaitWritable(int ms, Error* error);
    // Without blocking: true when the connection has ended, either closed by
    // the peer (no error) or failed (the error is stored). False while it
    // stands, bytes waiting or not.
    bool HasEnded(Error* error);
    // Bytes readable without blocking; 0 on error or without a socket.
    size_t Available(Error* error);

    bool Close(Error* error);
    // shutdown(how); the descriptor is forgotten afterwards.
    bool Shutdown(int how, Error* error);
    // shutdown(SHUT_RDWR) keeping the descriptor: a read blocked in another
    // thread returns 0 at once; the owner still closes the socket.
    bool Interrupt(Error* error);

    // Any thread, for good: a Connect in progress gives up at once and every
    // later one before it begins, each failing with ECANCELED and without a
    // line. An open stream is left as it is (Interrupt ends its reads).
    void StopConnecting();

    // Later connects wait at most ms milliseconds per endpoint.
    void SetSocketConnectTimeOut(int ms);
    void SetSocketRecvTimeOut(int ms);
    // A send waits at most ms milliseconds for room (0: for ever).
    void SetSocketSendTimeOut(int ms);

    bool IsOpen() const { return m_socket != -1 && m_Connected; }
    const network::IPAddress& GetIPAddress() const { return m_address.ip; }
    const std::string& GetRawAddress() const { return m_addressText; }
    const sock::AddressBase& GetAddress() const { return m_address; }

private:
    // Waits for the poll events (see WaitReadable).
    int WaitFor(short events, int ms, Error* error);
    struct TimeOut {
        int32_t seconds = -1;
        int32_t microseconds = -1;
    };

    // Connects fd to the entry; returns 0 or the error number (ECANCELED
    // once StopConnecting was called).
    int ConnectOne(int fd, const void* address, unsigned addressLength);
    // Files fd as the one being connected, for StopConnecting to end; false
    // (and nothing filed) once stopped.
    bool BeginConnect(int fd);
    // Forgets the filed descriptor; true when StopConnecting came meanwhile.
    bool EndConnect();

    TimeOut m_connectTimeout;
    int m_socket = -1;
    sock::AddressBase m_address;
    std::string m_addressText;
    bool m_Connected = false;
    // Guards the two below, so that a stop never shuts down a descriptor
    // that the connecting thread has closed.
    std::mutex m_connectLock;
    int m_connecting = -1;
    bool m_connectStopped = false;
};

}  // namespace tvk
