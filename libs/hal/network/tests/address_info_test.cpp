/*
 * Checks how "host:port" text becomes endpoints, through the AddressInfo list and through the
 * AddressBase vector. The cases use numeric loopback addresses, a null host or a malformed name,
 * so the results need no name server. Where log lines matter, the LogCapture is constructed before
 * the call under test, because resolving writes them, in AddressInfo's case already from the
 * constructor.
 */
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <vector>

#include "hal/network/address_info.h"
#include "log_capture.h"

namespace tvk::sock {
namespace {

// The port sits in a family-specific structure and in network order, hence the cast by family and
// the ntohs before comparing with plain numbers.
uint16_t PortOf(const addrinfo* entry) {
    if (entry->ai_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_port);
}

TEST(AddressInfo, ResolvesHostAndPortToStreamEndpoints) {
    test::LogCapture log;
    AddressInfo info("127.0.0.1:4321");
    ASSERT_FALSE(info.IsEmpty());
    for (const addrinfo* entry = info.GetList(); entry != nullptr; entry = entry->ai_next) {
        EXPECT_EQ(entry->ai_socktype, SOCK_STREAM);
        EXPECT_EQ(PortOf(entry), 4321);
    }
    EXPECT_TRUE(log.Contains("Found potential IPV4 Address: 127.0.0.1"));
}

TEST(AddressInfo, NullHostListsTheLoopbackAddresses) {
    test::LogCapture log;
    AddressInfo info;
    ASSERT_TRUE(info.Resolve(nullptr, "80"));
    ASSERT_FALSE(info.IsEmpty());
    // The prefix stops before the version digit, so an IPv4 or an IPv6 loopback entry satisfies
    // it, whichever the machine offers.
    EXPECT_GE(log.Count("Found potential IPV"), 1u);
}

TEST(AddressInfo, TextWithoutPortResolvesWithEmptyService) {
    AddressInfo info("127.0.0.1");
    ASSERT_FALSE(info.IsEmpty());
    EXPECT_EQ(PortOf(info.GetList()), 0);
}

TEST(AddressInfo, InvalidPortIsLoggedAndResolutionContinues) {
    struct Case {
        const char* address;
        const char* line;
    };
    // Zero and 70000 lie outside 1 to 65535 and are logged as given; "http" is not a number and is
    // logged as 0.
    const Case cases[] = {
        {"127.0.0.1:0", "Invalid port specified: 0"},
        {"127.0.0.1:70000", "Invalid port specified: 70000"},
        {"127.0.0.1:http", "Invalid port specified: 0"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        AddressInfo info(c.address);
        EXPECT_TRUE(log.Contains(c.line)) << c.address;
    }
    test::LogCapture log;
    // 65535 is the largest 16-bit port, so it must pass without the log line.
    AddressInfo valid("127.0.0.1:65535");
    EXPECT_FALSE(log.Contains("Invalid port"));
}

TEST(AddressInfo, UnknownHostLeavesTheListEmpty) {
    // The empty label makes the name invalid, so the lookup fails without
    // asking any name server.
    AddressInfo info("no-such..host:80");
    EXPECT_TRUE(info.IsEmpty());
    EXPECT_FALSE(info.Resolve("no-such..host", "80"));
}

TEST(AddressInfo, MoveHandsTheListOver) {
    AddressInfo a("127.0.0.1:80");
    const addrinfo* list = a.GetList();
    AddressInfo b(std::move(a));
    // The same pointer, not just equal contents, shows that the list changed owner instead of
    // being copied; the source must then be empty.
    EXPECT_EQ(b.GetList(), list);
    EXPECT_TRUE(a.IsEmpty());
}

TEST(AddressBase, ResolveAppendsEveryEndpointWithTheWholeText) {
    test::LogCapture log;
    std::vector<AddressBase> out;
    Error error;
    ASSERT_TRUE(AddressBase::Resolve("127.0.0.1:8080", out, &error));
    ASSERT_FALSE(out.empty());
    // One address can be listed once per socket type, so a single TCP stream entry among the
    // results is enough.
    bool sawStream = false;
    for (const AddressBase& endpoint : out) {
        EXPECT_EQ(endpoint.name, "127.0.0.1:8080");
        EXPECT_EQ(endpoint.ip.asString(), "127.0.0.1");
        EXPECT_EQ(endpoint.port, 8080);
        sawStream |= endpoint.socketType == SOCK_STREAM && endpoint.protocol == IPPROTO_TCP;
    }
    EXPECT_TRUE(sawStream);
    EXPECT_TRUE(log.Contains("Found potential IPV4 Address: 127.0.0.1"));

    AddressBase copy = out.front();
    copy.Clear();
    EXPECT_TRUE(copy.name.empty());
    EXPECT_EQ(copy.port, 0);
}

// Unlike AddressInfo, which logs a bad port and carries on, this path gives up: it returns false,
// sets EADDRNOTAVAIL and appends nothing.
TEST(AddressBase, InvalidPortFailsWithAddressNotAvailable) {
    for (const char* address : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:-5"}) {
        test::LogCapture log;
        std::vector<AddressBase> out;
        Error error;
        EXPECT_FALSE(AddressBase::Resolve(address, out, &error)) << address;
        EXPECT_EQ(error.GetCode(), EADDRNOTAVAIL) << address;
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(log.Contains("Invalid port specified: ")) << address;
    }
    // Without an error object it fails all the same.
    std::vector<AddressBase> out;
    EXPECT_FALSE(AddressBase::Resolve("127.0.0.1:70000", out, nullptr));
    EXPECT_TRUE(out.empty());
}

TEST(AddressBase, LookupFailureIsLoggedAsWarning) {
    test::LogCapture log;
    std::vector<AddressBase> out;
    Error error;
    // The empty label makes the name invalid, so the lookup fails without
    // asking any name server.
    EXPECT_FALSE(AddressBase::Resolve("no-such..host", out, &error));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains("Failed to DNS lookup no-such..host - error: "));
}

TEST(AddressBase, HostWithoutPortGivesPortZero) {
    std::vector<AddressBase> out;
    ASSERT_TRUE(AddressBase::Resolve("127.0.0.1", out, nullptr));
    for (const AddressBase& endpoint : out) {
        EXPECT_EQ(endpoint.port, 0);
    }
}

}  // namespace
}  // namespace tvk::sock
