#pragma once
// One ICMP echo exchange: the 64-byte request, the reply check and the timed
// send and wait. Pings go out on unprivileged ICMP datagram sockets, whose
// replies carry no IP header and whose identifier the kernel replaces with its
// own; a reply read from a raw socket starts with the IP header.
#include <cstddef>
#include <cstdint>

#include "hal/network/ip_address.h"

namespace tvk::network::icmp {

constexpr size_t ECHO_REQUEST_SIZE = 64;
constexpr size_t MAX_REPLY_SIZE = 192;
constexpr size_t ICMP_HEADER_SIZE = 8;
constexpr uint8_t TYPE_ECHO_REPLY = 0;
constexpr uint8_t TYPE_ECHO_REQUEST = 8;

// The Internet checksum (RFC 1071) of the bytes, as a big-endian word value.
uint16_t InternetChecksum(const uint8_t* data, size_t size);

// Type 8, code 0, checksum, identifier and sequence in the host's byte order,
// then 56 zero bytes.
void BuildEchoRequest(uint8_t (&out)[ECHO_REQUEST_SIZE], uint16_t identifier, uint16_t sequence);

enum class ReplyCheck {
    MATCH,
    OTHER,  // a well-formed message that is not our reply: keep waiting
    SHORT,  // too short to hold an ICMP header
};

// Checks a received message against the request sent. The sequence must
// match; the identifier is only compared when the message starts with an IP
// header, since a datagram socket's kernel rewrites it.
ReplyCheck CheckEchoReply(const uint8_t* message, size_t size, uint16_t identifier, uint16_t sequence);

// Sends one request to the IPv4 address on the open ICMP socket fd and waits
// for its reply, at most timeoutMS for each message. Milliseconds or -1.
int32_t EchoExchange(int fd, uint32_t networkOrderAddress, uint16_t identifier, uint16_t sequence, int timeoutMS);

// One echo to an IPv4 address on a fresh datagram socket: milliseconds, or -1
// when the socket cannot be made, the send fails or no reply comes in time.
int32_t UnixPing(const IPAddress& address, int timeoutMS);

}  // namespace tvk::network::icmp
