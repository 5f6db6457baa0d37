/*
 * Turns a host or host:port text into addresses through getaddrinfo. Both classes split the text
 * with SplitHostPort, then differ: AddressInfo keeps the resolver's own list and frees it when
 * replaced or destroyed, while AddressBase::Resolve turns the IP entries into values in a vector
 * and frees the list before it returns. On a bad port the first logs it and goes on, the second
 * logs it and fails before any lookup.
 */
#include "hal/network/address_info.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::sock {

namespace internal {

bool SplitHostPort(const char* address, std::string& host, std::string& portText, long& port) {
    const char* colon = std::strchr(address, ':');
    port = 0;
    if (colon == nullptr) {
        host = address;
        portText.clear();
        return false;
    }
    TVK_FATAL_IF(std::strlen(address) >= 512, "strlen(address) < 512");
    host.assign(address, colon);
    portText = colon + 1;
    char* end = nullptr;
    // strtol reports overflow through errno, which it does not reset itself. Text that does not
    // start with a number, or a number too large for long, leaves port at 0, which IsValidPort
    // refuses.
    errno = 0;
    const long value = std::strtol(portText.c_str(), &end, 10);
    if (end != portText.c_str() && errno == 0) {
        // Kept within int because callers log the port as one: with a 64-bit long, 5000000000
        // becomes 2147483647, still out of range.
        port = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value;
    }
    return true;
}

}  // namespace internal

namespace {

void LogFoundAddress(const addrinfo* entry) {
    if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) {
        return;
    }
    const network::IPAddress ip = network::IPAddress::CreateFromAddrInfo(entry);
    if (ip.isV6()) {
        LOG_INFO("Found potential IPV6 Address: %s", ip.asString().c_str());
    } else {
        LOG_INFO("Found potential IPV4 Address: %s", ip.asString().c_str());
    }
}

// Reads anything but AF_INET6 as an IPv4 address, so other families must be filtered out before
// the call.
uint16_t PortOf(const addrinfo* entry) {
    if (entry->ai_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_port);
}

}  // namespace

AddressInfo::AddressInfo(const char* address) {
    Resolve(address);
}

AddressInfo::~AddressInfo() {
    Free();
}

AddressInfo::AddressInfo(AddressInfo&& other) noexcept : m_list(other.m_list) {
    other.m_list = nullptr;
}

AddressInfo& AddressInfo::operator=(AddressInfo&& other) noexcept {
    if (this != &other) {
        // The list held so far is freed first, or it would leak; the check above keeps a self-move
        // from losing the list.
        Free();
        m_list = other.m_list;
        other.m_list = nullptr;
    }
    return *this;
}

void AddressInfo::Free() {
    if (m_list != nullptr) {
        freeaddrinfo(m_list);
        m_list = nullptr;
    }
}

bool AddressInfo::Resolve(const char* address) {
    std::string host;
    std::string portText;
    long port = 0;
    if (!internal::SplitHostPort(address, host, portText, port)) {
        return Resolve(address, "");
    }
    if (!internal::IsValidPort(port)) {
        LOG_ERROR("Invalid port specified: %d", static_cast<int>(port));
    }
    return Resolve(host.c_str(), portText.c_str());
}

bool AddressInfo::Resolve(const char* host, const char* service) {
    // Freed before the lookup, so a failed one leaves the object empty rather than on the old
    // host's addresses.
    Free();
    addrinfo hints = {};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list one address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, service, &hints, &list) != 0) {
        return false;
    }
    m_list = list;
    for (const addrinfo* entry = m_list; entry != nullptr; entry = entry->ai_next) {
        LogFoundAddress(entry);
    }
    return true;
}

bool AddressBase::Resolve(const char* address, std::vector<AddressBase>& outAddresses, Error* error) {
    TVK_FATAL_IF(!outAddresses.empty(), "outAddresses.empty()");
    std::string host;
    std::string portText;
    long port = 0;
    const bool hasPort = internal::SplitHostPort(address, host, portText, port);
    if (hasPort && !internal::IsValidPort(port)) {
        LOG_ERROR("Invalid port specified: %d", static_cast<int>(port));
        // Resolving on would hand out endpoints on a truncated port.
        if (error != nullptr) {
            error->SetCode(EADDRNOTAVAIL);
        }
        return false;
    }
    addrinfo* list = nullptr;
    // No hints are given, so the same address can come back once per socket type, each as an
    // endpoint of its own. A failed lookup shows in the return value and the log only; error stays
    // untouched.
    const int result = getaddrinfo(host.c_str(), hasPort ? portText.c_str() : nullptr, nullptr, &list);
    if (result != 0) {
        LOG_WARN("Failed to DNS lookup %s - error: %s", host.c_str(), gai_strerror(result));
        return false;
    }
    for (const addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) {
            continue;
        }
        LogFoundAddress(entry);
        AddressBase endpoint;
        endpoint.name = address;
        endpoint.ip = network::IPAddress::CreateFromAddrInfo(entry);
        endpoint.port = PortOf(entry);
        endpoint.socketType = entry->ai_socktype;
        endpoint.protocol = entry->ai_protocol;
        outAddresses.push_back(std::move(endpoint));
    }
    freeaddrinfo(list);
    return !outAddresses.empty();
}

void AddressBase::Clear() {
    name.clear();
    port = 0;
}

}  // namespace tvk::sock
