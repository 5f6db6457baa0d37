#pragma once
// One player's high-score record for client scripts: the overall rank and
// experience, per-skill ranks and experience and per-activity ranks and
// scores. A lookup goes through the game server (client message 42, answered
// by server message 118) or over HTTP to the plain-text endpoint of the web
// services; one lookup is outstanding at a time, and a late reply to an
// older one is ignored. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bytepacking/packet.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk {
class ErrorCapture;
namespace http {
class HTTPRequest;
}
}  // namespace tvk

namespace tvk::quellmark {

class Client;

struct HiscoresEntry {
    int32_t m_rank = -1;
    int64_t m_value = -1;  // experience or score
    bool operator==(const HiscoresEntry& other) const { return m_rank == other.m_rank && m_value == other.m_value; }
};

// The high-score tables (game modes), by index.
enum class HiscoresInstance : int32_t {
    NORMAL = 0,
    VUDIVAD,
    HARDCORE_VUDIVAD,
    LASTLIGHT,
    SEASONAL,
    ULTIMATE,
    TOURNAMENT,
    GIM,
    HARDCORE_GIM,
    FRESH_START,
    COUNT
};
// The id the game server knows the table by: the index below 2, index + 1 from 2 on.
int32_t HiscoresInstanceToID(HiscoresInstance instance);
// The table's name in the HTTP address; "" outside the tables.
const char* HiscoresInstanceName(HiscoresInstance instance);

// 0 the game server, 1 the plain-text HTTP endpoint, any other the JSON
// endpoint (not provided by the web services).
using HiscoresDataSource = int32_t;

class HiscoresManager {
public:
    enum Status : int32_t { STATUS_NONE = 0, STATUS_PENDING = 1, STATUS_READY = 2, STATUS_ERROR = 3 };
    static constexpr int32_t REQUEST_MESSAGE = shared::ClientProt::HISCORES_REQUEST;
    static constexpr int32_t SKILL_LINES = 23;
    static const HiscoresEntry NULL_ENTRY;

    explicit HiscoresManager(Client& client);
    ~HiscoresManager();
    HiscoresManager(const HiscoresManager&) = delete;
    HiscoresManager& operator=(const HiscoresManager&) = delete;

    // Drops the outstanding lookup and starts this one.
    void RequestHiscoresData(const std::string& name, HiscoresInstance instance);
    void RequestFromP2PService(const std::string& name, HiscoresInstance instance);
    void RequestFromHTTP(const std::string& name, HiscoresInstance instance);
    // Once per game-loop tick: takes a finished HTTP reply.
    void ServiceHTTPRequests();
    // Server message 118. A reply that cannot be read raises the capture (the
    // client treats that as a protocol error) besides the manager's error.
    void UnpackHiscoresPacket(BucketPacket& packet, ErrorCapture& capture);
    // The plain-text reply; false (the error raised, nothing kept) when a
    // line is malformed.
    bool UnpackLiteResponse(std::string_view body);

    void GetSkillEntry(HiscoresEntry& entry, int32_t index) const { entry = Find(m_skills, index); }
    void GetActivityEntry(HiscoresEntry& entry, int32_t index) const { entry = Find(m_activities, index); }
    void GetSkillEntry(HiscoresEntry& entry, const std::string& name) const;
    void GetActivityEntry(HiscoresEntry& entry, const std::string& name) const;
    void GetOverallRank(HiscoresEntry& entry) const { entry = m_overall; }
    void GetErrorString(std::string& text) const { text = m_errorText; }
    Status GetStatus() const;
    void Reset();
    // The plain-text endpoint's address under the web services' base address.
    static std::string MakeLiteUrl(const std::string& base, HiscoresInstance instance, const std::string& name);
    void SetDataSource(HiscoresDataSource source) { m_dataSource = source; }
    uint8_t GetRequestCounter() const { return m_requestCounter; }

private:
    using Entries = std::unordered_map<int32_t, HiscoresEntry>;
    static HiscoresEntry Find(const Entries& entries, int32_t index) {
        const auto found = entries.find(index);
        return found != entries.end() ? found->second : NULL_ENTRY;
    }
    void DropRequest();
    void RaiseError(const std::string& text);
    void RaiseCriticalError(ErrorCapture& capture, const std::string& text);
    // Reads count entries of 10 bytes; false when fewer bytes are left.
    static bool ReadEntries(BucketPacket& packet, int32_t count, Entries& into);

    Client& m_client;
    Entries m_skills;
    Entries m_activities;
    HiscoresEntry m_overall;
    std::unordered_map<std::string, int32_t> m_skillNames;
    std::unordered_map<std::string, int32_t> m_activityNames;
    bool m_error = false;
    std::string m_errorText;
    bool m_serverRequest = false;
    uint8_t m_requestCounter = 0;
    std::unique_ptr<http::HTTPRequest> m_httpRequest;
    HiscoresDataSource m_dataSource = 0;
};

}  // namespace tvk::quellmark
