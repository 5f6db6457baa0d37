/*
 * Checks that IPAddress values built from text, from a raw IPv4 number and from eight IPv6 words
 * print, compare and sort as expected. FromText turns literals into addresses through getaddrinfo,
 * and some tests set its results against those of CreateV4. The tests share no state, so their
 * order does not matter.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netdb.h>

#include <cstring>
#include <sstream>
#include <string>

#include "hal/network/ip_address.h"

namespace tvk::network {
namespace {

IPAddress FromText(const char* text) {
    addrinfo hints = {};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* list = nullptr;
    // AI_NUMERICHOST limits getaddrinfo to numeric literals, so no name server is asked. A literal
    // that does not parse records a failure here and still returns a default address, which lets
    // the calling test go on.
    EXPECT_EQ(getaddrinfo(text, nullptr, &hints, &list), 0) << text;
    if (list == nullptr) {
        return IPAddress();
    }
    IPAddress ip = IPAddress::CreateFromAddrInfo(list);
    freeaddrinfo(list);
    return ip;
}

TEST(IPAddress, TextFormRoundTripsThroughTheResolver) {
    struct Case {
        const char* text;
        bool v6;
    };
    const Case cases[] = {
        {"127.0.0.1", false},
        {"10.1.2.3", false},
        {"255.255.255.255", false},
        {"::1", true},
        {"2001:db8::ff00:42:8329", true},
        {"fe80::1:2", true},
    };
    for (const Case& c : cases) {
        const IPAddress ip = FromText(c.text);
        EXPECT_EQ(ip.isV6(), c.v6) << c.text;
        EXPECT_EQ(ip.asString(), c.text);
        std::ostringstream stream;
        stream << ip;
        EXPECT_EQ(stream.str(), c.text);
    }
}

TEST(IPAddress, V4IsStoredInNetworkOrderInTheFirstFourBytes) {
    // inet_addr already returns network order, so the bytes lie as 192, 168, 1, 20 whatever the
    // host's byte order.
    const IPAddress ip = IPAddress::CreateV4(inet_addr("192.168.1.20"));
    const uint8_t expected[4] = {192, 168, 1, 20};
    EXPECT_EQ(std::memcmp(ip.address, expected, 4), 0);
    EXPECT_EQ(ip.asString(), "192.168.1.20");
    EXPECT_EQ(ip, FromText("192.168.1.20"));
}

TEST(IPAddress, V6FromWordsAndClear) {
    const uint16_t words[8] = {htons(0x2001), htons(0xdb8), 0, 0, 0, 0, 0, htons(1)};
    IPAddress ip = IPAddress::CreateV6(words);
    EXPECT_EQ(ip.asString(), "2001:db8::1");
    ip.Clear();
    EXPECT_EQ(ip.asString(), "::");
}

TEST(IPAddress, EqualityComparesTypeAndOnlyTheBytesOfThatType) {
    IPAddress a = IPAddress::CreateV4(inet_addr("1.2.3.4"));
    IPAddress b = a;
    b.address[5] = 0xBEEF;  // beyond the four bytes of an IPv4 address
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b || b < a);

    // Same bytes, different types.
    IPAddress v6 = a;
    v6.type = IPAddress::TYPE_V6;
    EXPECT_NE(a, v6);
    // Both addresses are all zero bits, so only the type can tell them apart.
    EXPECT_NE(FromText("::"), IPAddress::CreateV4(0));
}

TEST(IPAddress, OrderingPutsV4FirstThenComparesV6WordByWord) {
    const IPAddress v4 = FromText("255.255.255.255");
    const IPAddress low = FromText("1::ffff:ffff");
    const IPAddress high = FromText("2::");
    EXPECT_TRUE(v4 < low);
    EXPECT_FALSE(low < v4);
    // The first word decides whatever the later words hold.
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_FALSE(low < low);
}

TEST(IPAddress, V4OrderIsTheFirst32BitsAsStored) {
    const IPAddress a = IPAddress::CreateV4(inet_addr("1.0.0.2"));
    const IPAddress b = IPAddress::CreateV4(inet_addr("2.0.0.1"));
    uint32_t wa = 0;
    uint32_t wb = 0;
    std::memcpy(&wa, a.address, 4);
    std::memcpy(&wb, b.address, 4);
    EXPECT_EQ(a < b, wa < wb);
    EXPECT_EQ(b < a, wb < wa);
}

}  // namespace
}  // namespace tvk::network
