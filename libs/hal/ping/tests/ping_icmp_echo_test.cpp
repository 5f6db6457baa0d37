#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/filter.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "hal/ping/icmp_echo.h"
#include "hal/ping/ping.h"

namespace tvk::network::icmp {
namespace {

TEST(IcmpChecksum, MatchesKnownSums) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint16_t checksum;
    };
    const Case CASES[] = {
        {{0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7}, 0x220D},  // the worked example of RFC 1071
        {{}, 0xFFFF},
        {{0xFF, 0xFF}, 0x0000},
        {{0x12}, 0xEDFF},  // an odd byte is padded with zero on the right
        {{0x80, 0x00, 0x80, 0x00}, 0xFFFE},  // the carry folds back in
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(InternetChecksum(c.bytes.data(), c.bytes.size()), c.checksum) << c.bytes.size() << " bytes";
    }
}

TEST(IcmpEchoRequest, HasHeaderZeroPayloadAndValidChecksum) {
    uint8_t request[ECHO_REQUEST_SIZE];
    std::memset(request, 0xAB, sizeof(request));
    const uint16_t identifier = 0x1234;
    const uint16_t sequence = 0xBEEF;
    BuildEchoRequest(request, identifier, sequence);
    EXPECT_EQ(request[0], 8);
    EXPECT_EQ(request[1], 0);
    uint16_t id = 0;
    uint16_t seq = 0;
    std::memcpy(&id, request + 4, 2);
    std::memcpy(&seq, request + 6, 2);
    EXPECT_EQ(id, identifier);
    EXPECT_EQ(seq, sequence);
    for (size_t i = 8; i < ECHO_REQUEST_SIZE; ++i) {
        EXPECT_EQ(request[i], 0) << "payload byte " << i;
    }
    // A correct checksum makes the sum over the whole message come out as 0.
    EXPECT_EQ(InternetChecksum(request, sizeof(request)), 0);
}

// An echo reply as a socket hands it over: bare ICMP (datagram socket) or
// behind a 20-byte IPv4 header (raw socket).
std::vector<uint8_t> Reply(uint8_t type, uint16_t identifier, uint16_t sequence, bool withIPHeader) {
    std::vector<uint8_t> message;
    if (withIPHeader) {
        message.assign(20, 0);
        message[0] = 0x45;
    }
    uint8_t icmp[ECHO_REQUEST_SIZE];
    BuildEchoRequest(icmp, identifier, sequence);
    icmp[0] = type;
    message.insert(message.end(), icmp, icmp + sizeof(icmp));
    return message;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> message, size_t size) {
    message.resize(size);
    return message;
}

TEST(IcmpEchoReply, MatchesBySequenceAndIdentifierWhereKnown) {
    struct Case {
        const char* what;
        std::vector<uint8_t> message;
        ReplyCheck expected;
    };
    const uint16_t ID = 77;
    const uint16_t SEQ = 5;
    const Case CASES[] = {
        {"datagram reply", Reply(0, ID, SEQ, false), ReplyCheck::MATCH},
        {"datagram reply, identifier rewritten by the kernel", Reply(0, 4242, SEQ, false), ReplyCheck::MATCH},
        {"datagram reply to another sequence", Reply(0, ID, SEQ + 1, false), ReplyCheck::OTHER},
        {"raw reply", Reply(0, ID, SEQ, true), ReplyCheck::MATCH},
        {"raw reply of another process", Reply(0, 4242, SEQ, true), ReplyCheck::OTHER},
        {"raw copy of our own request", Reply(8, ID, SEQ, true), ReplyCheck::OTHER},
        {"destination unreachable", Reply(3, ID, SEQ, false), ReplyCheck::OTHER},
        {"shorter than an ICMP header", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0}, ReplyCheck::SHORT},
        {"IP header and a cut ICMP header", Cut(Reply(0, ID, SEQ, true), 27), ReplyCheck::SHORT},
        {"nothing", std::vector<uint8_t>{}, ReplyCheck::SHORT},
    };
    for (const Case& c : CASES) {
        EXPECT_EQ(CheckEchoReply(c.message.data(), c.message.size(), ID, SEQ), c.expected) << c.what;
    }
}

// The exchange itself against the loopback host, on a raw socket when this
// process may open one (the datagram socket is covered by the pinger's tests).
TEST(IcmpEchoExchange, MeasuresLoopbackOnRawSocket) {
    const int fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    if (fd < 0) {
        GTEST_SKIP() << "raw ICMP sockets need privileges this process lacks (" << std::strerror(errno) << ")";
    }
    const uint16_t identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
    const int32_t ms = EchoExchange(fd, htonl(INADDR_LOOPBACK), identifier, Ping::TakeICMPSequence(), 1000);
    close(fd);
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 1000);
}

// A request that gets no reply ends in -1 once the time-out has passed. The
// loopback host always answers, so the socket is given a filter that drops
// every incoming message: no echo ever leaves this machine.
TEST(IcmpEchoExchange, UnansweredRequestFailsAfterTheTimeOut) {
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0) {
        fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    }
    if (fd < 0) {
        GTEST_SKIP() << "no ICMP socket can be opened here (" << std::strerror(errno) << ")";
    }
    sock_filter dropAll[] = {{BPF_RET | BPF_K, 0, 0, 0}};
    const sock_fprog program = {1, dropAll};
    ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof(program)), 0) << std::strerror(errno);
    const uint16_t identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
    EXPECT_EQ(EchoExchange(fd, htonl(INADDR_LOOPBACK), identifier, Ping::TakeICMPSequence(), 100), -1);
    close(fd);
}

TEST(IcmpSequence, WrapsFrom65535ToZero) {
    const uint16_t saved = Ping::nextICMPSequence.load();
    Ping::nextICMPSequence = 65534;
    EXPECT_EQ(Ping::TakeICMPSequence(), 65534);
    EXPECT_EQ(Ping::TakeICMPSequence(), 65535);
    EXPECT_EQ(Ping::TakeICMPSequence(), 0);
    EXPECT_EQ(Ping::TakeICMPSequence(), 1);
    Ping::nextICMPSequence = saved;
}

}  // namespace
}  // namespace tvk::network::icmp
