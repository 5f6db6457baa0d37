#pragma once
// An IPv4 or IPv6 address as a value: eight 16-bit words in network byte
// order, an IPv4 address in the first four bytes. Ordered (IPv4 before IPv6)
// so it can key sorted containers.
#include <cstdint>
#include <ostream>
#include <string>

struct addrinfo;

namespace tvk::network {

class IPAddress {
public:
    static constexpr int32_t TYPE_V4 = 0;
    static constexpr int32_t TYPE_V6 = 1;

    IPAddress() = default;
    IPAddress(const IPAddress&) = default;
    IPAddress& operator=(const IPAddress&) = default;
    virtual ~IPAddress() = default;

    static IPAddress CreateV4(uint32_t networkOrderAddress);
    static IPAddress CreateV6(const uint16_t words[8]);
    // AF_INET or AF_INET6 only; any other family is fatal.
    static IPAddress CreateFromAddrInfo(const addrinfo* info);

    void Clear();
    bool isV6() const { return type == TYPE_V6; }
    // The standard text form ("127.0.0.1", "::1").
    std::string asString() const;

    bool operator==(const IPAddress& other) const;
    bool operator!=(const IPAddress& other) const { return !(*this == other); }
    bool operator<(const IPAddress& other) const;

    int32_t type = TYPE_V4;
    uint16_t address[8] = {};
};

std::ostream& operator<<(std::ostream& out, const IPAddress& ip);

}  // namespace tvk::network
