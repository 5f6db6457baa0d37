/*
 * Times one ICMP echo over IPv4. UnixPing opens a socket for each call and passes it to
 * EchoExchange, which sends the message from BuildEchoRequest and reads until CheckEchoReply finds
 * a match or a short message, or until poll or recv gives nothing. Failures come back as -1, so 0
 * is a real time of under a millisecond.
 */
#include "hal/ping/icmp_echo.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "hal/file/error.h"
#include "hal/ping/ping.h"
#include "logger/logger.h"

namespace tvk::network::icmp {

uint16_t InternetChecksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2) {
        sum += static_cast<uint32_t>(data[i]) << 8 | data[i + 1];
    }
    if (i < size) {
        // An odd last byte counts as the high half of a word whose low half is zero.
        sum += static_cast<uint32_t>(data[i]) << 8;
    }
    // Adds the carries back into the low 16 bits. One pass may carry again: 0x1FFFF becomes
    // 0x10000, then 1.
    while ((sum >> 16) != 0) {
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t (&out)[ECHO_REQUEST_SIZE], uint16_t identifier, uint16_t sequence) {
    std::memset(out, 0, sizeof(out));
    out[0] = TYPE_ECHO_REQUEST;
    out[1] = 0;
    // Copied as it lies in memory, and CheckEchoReply reads it back the same way, so no byte swap
    // is needed.
    std::memcpy(out + 4, &identifier, sizeof(identifier));
    std::memcpy(out + 6, &sequence, sizeof(sequence));
    // Computed last, over the finished message with its own field still zero. With identifier and
    // sequence 0 the sum is 0x0800, so the bytes stored are F7 and FF.
    const uint16_t checksum = InternetChecksum(out, sizeof(out));
    out[2] = static_cast<uint8_t>(checksum >> 8);
    out[3] = static_cast<uint8_t>(checksum);
}

ReplyCheck CheckEchoReply(const uint8_t* message, size_t size, uint16_t identifier, uint16_t sequence) {
    size_t offset = 0;
    // An ICMP message never starts with 0x4_ (no type 64..79 exists), an IPv4
    // header always does.
    const bool withIPHeader = size > 0 && (message[0] >> 4) == 4;
    if (withIPHeader) {
        // The low four bits give the header length in 4-byte words: 0x45 means 5 * 4 = 20, so at
        // least 28 bytes are needed.
        offset = static_cast<size_t>(message[0] & 0x0F) * 4;
    }
    if (size < offset + ICMP_HEADER_SIZE) {
        return ReplyCheck::SHORT;
    }
    const uint8_t* reply = message + offset;
    uint16_t replyIdentifier = 0;
    uint16_t replySequence = 0;
    std::memcpy(&replyIdentifier, reply + 4, sizeof(replyIdentifier));
    std::memcpy(&replySequence, reply + 6, sizeof(replySequence));
    if (reply[0] != TYPE_ECHO_REPLY || replySequence != sequence) {
        return ReplyCheck::OTHER;
    }
    if (withIPHeader && replyIdentifier != identifier) {
        return ReplyCheck::OTHER;
    }
    return ReplyCheck::MATCH;
}

int32_t EchoExchange(int fd, uint32_t networkOrderAddress, uint16_t identifier, uint16_t sequence, int timeoutMS) {
    uint8_t request[ECHO_REQUEST_SIZE];
    BuildEchoRequest(request, identifier, sequence);
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = 0;
    target.sin_addr.s_addr = networkOrderAddress;

    using Clock = std::chrono::steady_clock;
    const Clock::time_point sent = Clock::now();
    if (sendto(fd, request, sizeof(request), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) < 0) {
        return -1;
    }
    for (;;) {
        pollfd entry = {fd, POLLIN, 0};
        const int ready = poll(&entry, 1, timeoutMS);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        // 0 means the time ran out, a negative value that poll failed.
        if (ready <= 0) {
            return -1;
        }
        uint8_t reply[MAX_REPLY_SIZE];
        const ssize_t received = recv(fd, reply, sizeof(reply), 0);
        if (received < 0) {
            return -1;
        }
        switch (CheckEchoReply(reply, static_cast<size_t>(received), identifier, sequence)) {
            case ReplyCheck::MATCH:
                // Rounded down to whole milliseconds: 1999999 ns gives 1.
                return static_cast<int32_t>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - sent).count() / 1000000);
            case ReplyCheck::SHORT:
                return -1;
            case ReplyCheck::OTHER:
                break;  // not ours: wait again
        }
    }
}

int32_t UnixPing(const IPAddress& address, int timeoutMS) {
    const int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        LOG_WARN("Cannot make socket for ping (%s)", Error(errno).GetErrorString().c_str());
        return -1;
    }
    // A new sequence for each ping tells late replies to earlier ones apart, as the identifier is
    // not compared on this kind of socket.
    const uint16_t sequence = Ping::TakeICMPSequence();
    const uint16_t identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
    uint32_t networkOrderAddress = 0;
    // The first four address bytes are taken as they stand, already in network order.
    std::memcpy(&networkOrderAddress, address.address, sizeof(networkOrderAddress));
    const int32_t ms = EchoExchange(fd, networkOrderAddress, identifier, sequence, timeoutMS);
    close(fd);
    return ms;
}

}  // namespace tvk::network::icmp
