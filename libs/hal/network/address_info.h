#pragma once
// Host resolution on the system resolver. AddressInfo owns one resolver result
// list for the socket to try in order; AddressBase is one resolved endpoint as
// a value. Both take "host" or "host:port" (split at the first colon).
#include <cstdint>
#include <string>
#include <vector>

#include "hal/file/error.h"
#include "hal/network/ip_address.h"

struct addrinfo;

namespace tvk::sock {

class AddressInfo {
public:
    AddressInfo() = default;
    // Resolves the text at once; an unresolvable text leaves the list empty.
    explicit AddressInfo(const char* address);
    virtual ~AddressInfo();
    AddressInfo(AddressInfo&& other) noexcept;
    AddressInfo& operator=(AddressInfo&& other) noexcept;
    AddressInfo(const AddressInfo&) = delete;
    AddressInfo& operator=(const AddressInfo&) = delete;

    // Stream endpoints for "host" or "host:port". A port outside 1..65535 is
    // logged and the text is still handed to the resolver as given.
    bool Resolve(const char* address);
    // getaddrinfo(host, service) for stream sockets on configured families;
    // a null host names the loopback addresses. Replaces the current list.
    bool Resolve(const char* host, const char* service);

    const addrinfo* GetList() const { return m_list; }
    bool IsEmpty() const { return m_list == nullptr; }

private:
    void Free();

    addrinfo* m_list = nullptr;
};

class AddressBase {
public:
    // Appends every endpoint of "host" or "host:port" to `outAddresses`, which
    // must be empty. An out-of-range port fails with EADDRNOTAVAIL. Returns
    // whether anything was appended.
    static bool Resolve(const char* address, std::vector<AddressBase>& outAddresses, Error* error);

    void Clear();

    int32_t socketType = 0;
    int32_t protocol = 0;
    std::string name;
    network::IPAddress ip;
    uint16_t port = 0;  // host order
};

namespace internal {
// Splits "host:port" at the first colon. Returns false when there is no colon
// (host is the whole text). `port` is the port text converted, 0 when it is
// not a number; fatal for texts of 512 characters or more with a colon.
bool SplitHostPort(const char* address, std::string& host, std::string& portText, long& port);
constexpr bool IsValidPort(long port) {
    return port >= 1 && port <= 65535;
}
}  // namespace internal

}  // namespace tvk::sock
