/*
 * Converts between the socket API's address structures and a value made of a type tag and sixteen
 * raw bytes, and compares and prints such values. Addresses are copied bytewise and never swapped,
 * so they stay in network order throughout. The tag decides how many bytes count, and equality,
 * ordering and text all branch on it.
 */
#include "hal/network/ip_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "core/assert.h"

namespace tvk::network {

IPAddress IPAddress::CreateV4(uint32_t networkOrderAddress) {
    IPAddress ip;
    ip.type = TYPE_V4;
    std::memcpy(ip.address, &networkOrderAddress, sizeof(networkOrderAddress));
    return ip;
}

IPAddress IPAddress::CreateV6(const uint16_t words[8]) {
    IPAddress ip;
    ip.type = TYPE_V6;
    std::memcpy(ip.address, words, sizeof(ip.address));
    return ip;
}

IPAddress IPAddress::CreateFromAddrInfo(const addrinfo* info) {
    IPAddress ip;
    if (info->ai_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
        return CreateV4(v4->sin_addr.s_addr);
    }
    if (info->ai_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(info->ai_addr);
        ip.type = TYPE_V6;
        std::memcpy(ip.address, &v6->sin6_addr, sizeof(ip.address));
        return ip;
    }
    TVK_FATAL("Unknown IPAddress type");
    return ip;
}

// Keeps the type: a cleared IPv6 address prints as "::" and still differs from a cleared IPv4 one.
void IPAddress::Clear() {
    std::memset(address, 0, sizeof(address));
}

std::string IPAddress::asString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (type == TYPE_V4) {
        inet_ntop(AF_INET, address, text, sizeof(text));
    } else if (type == TYPE_V6) {
        inet_ntop(AF_INET6, address, text, sizeof(text));
    } else {
        TVK_FATAL("Unknow IP type");
    }
    return text;
}

bool IPAddress::operator==(const IPAddress& other) const {
    if (type != other.type) {
        return false;
    }
    // For IPv4 the last twelve bytes are ignored, as in operator<, so leftovers there cannot make
    // equal addresses differ.
    const size_t bytes = type == TYPE_V4 ? 4 : sizeof(address);
    return std::memcmp(address, other.address, bytes) == 0;
}

bool IPAddress::operator<(const IPAddress& other) const {
    if (type != other.type) {
        return type < other.type;
    }
    if (type == TYPE_V4) {
        // The first 32 bits as they lie in memory, not the numeric address.
        uint32_t a = 0;
        uint32_t b = 0;
        std::memcpy(&a, address, sizeof(a));
        std::memcpy(&b, other.address, sizeof(b));
        return a < b;
    }
    for (int i = 0; i < 8; ++i) {
        if (address[i] != other.address[i]) {
            return address[i] < other.address[i];
        }
    }
    return false;
}

std::ostream& operator<<(std::ostream& out, const IPAddress& ip) {
    return out << ip.asString();
}

}  // namespace tvk::network
