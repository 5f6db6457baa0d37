#pragma once
// Reports client errors to the web services' error endpoint, at most once
// each when filtering is asked for. The facts of a report (where to send it,
// the client token, the user ...) come from a source the owner supplies.
//
// A report is a form POST to "<world address>/vyrclienterror.ws". Only the
// time and the version numbers travel in the address; the token, user,
// client id and "vyr" value go in the form body beside the report, and the
// address must be https (plain http only to a loopback host), so that none
// of them is sent in the clear or kept in a server's access log.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "bytepacking/packet.h"

namespace tvk::callstack {
class Callstack;
class TvkException;
}  // namespace tvk::callstack

namespace tvk::game {

class ClientErrorSource {
public:
    // The web services' base address; empty when there is none.
    virtual std::string GetWorldAddress() = 0;
    virtual std::string GetClientToken() = 0;
    virtual std::string GetVyrValue() = 0;
    virtual int32_t GetClientID() = 0;
    virtual std::string GetUser() = 0;
    // Written last in the report.
    virtual uint16_t GetTrailerNumber() = 0;
    // Any bytes, up to 65535, written into the packet from its start.
    virtual void WriteExtraData(Packet& packet) = 0;
    // Written after the call stack; may be empty.
    virtual std::string GetExtraText() = 0;

protected:
    ~ClientErrorSource() = default;
};

class ClientError {
public:
    // Flags of ReportError.
    static constexpr uint8_t INCLUDE_STACK = 1;
    static constexpr uint8_t LOG = 2;
    static constexpr uint8_t FILTER = 4;
    // Repeats of one error logged while filtering; later ones are silent.
    static constexpr uint32_t MAX_REPEATS_SHOWN = 100;

    explicit ClientError(ClientErrorSource& source) : m_source(&source) {}

    // Blocks for the HTTP request; its answer and any failure are ignored.
    void ReportError(const char* message, const callstack::Callstack* stack, uint8_t flags);
    // The exception's own message when message is null, with its call stack.
    void ReportError(const callstack::TvkException& exception, const char* message, uint8_t flags);

    // Counts the error; true when it was reported before, false (and it is
    // remembered) when it is new.
    bool FilterError(const char* message, const callstack::Callstack* stack);
    static uint32_t GetErrorCRC(const char* message, const callstack::Callstack* stack);

    // The report body as sent before its form encoding (for tests of the layout).
    Packet BuildReport(const char* message, const callstack::Callstack* stack, uint8_t flags);
    // Whether reports may go to the address: https, or http to a loopback host.
    static bool IsAllowedAddress(const std::string& address);

private:
    ClientErrorSource* m_source;
    std::set<uint32_t> m_reported;
    std::map<uint32_t, uint32_t> m_counts;
};

}  // namespace tvk::game
