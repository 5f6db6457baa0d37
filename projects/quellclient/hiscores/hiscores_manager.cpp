#include "quellclient/hiscores/hiscores_manager.h"

#include <charconv>
#include <iterator>

#include "hal/http/http_headers.h"
#include "hal/http/http_request.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/client/client_message_sink.h"
#include "quellclient/hiscores/hiscores_instance_names.h"
#include "quellmark/clientlib/error/cp1252_url.h"
#include "quellmark/vd2lib/social/display_name_tools.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark {

namespace {

constexpr uint64_t ENTRY_BYTES = 10;
constexpr uint64_t OVERALL_BYTES = 12;
constexpr int32_t HTTP_OK = 200;

// One number of a reply line, after optional blanks (as a scanf field reads
// it); the cursor moves past it. False when there is no number or it does not fit.
template <class T>
bool ReadNumber(std::string_view& line, T& value) {
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t' || line[start] == '\r')) ++start;
    const char* first = line.data() + start;
    const char* last = line.data() + line.size();
    if (first != last && *first == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc()) return false;
    line.remove_prefix(size_t(end - line.data()));
    return true;
}

bool ReadComma(std::string_view& line) {
    if (line.empty() || line.front() != ',') return false;
    line.remove_prefix(1);
    return true;
}

// "rank,unused,value" when skip is set, else "rank,value"; what follows the
// fields is ignored.
bool ParseLine(std::string_view line, bool skip, HiscoresEntry& entry) {
    int32_t rank = 0;
    int64_t value = 0;
    if (!ReadNumber(line, rank) || !ReadComma(line)) return false;
    if (skip) {
        int64_t unused = 0;
        if (!ReadNumber(line, unused) || !ReadComma(line)) return false;
    }
    if (!ReadNumber(line, value)) return false;
    // Ranks are counted from 1 on the wire.
    entry.m_rank = rank > 0 ? rank - 1 : rank;
    entry.m_value = value;
    return true;
}

}  // namespace

const HiscoresEntry HiscoresManager::NULL_ENTRY {};

int32_t HiscoresInstanceToID(HiscoresInstance instance) {
    const int32_t index = int32_t(instance);
    return index < 2 ? index : index + 1;
}

const char* HiscoresInstanceName(HiscoresInstance instance) {
    const int32_t index = int32_t(instance);
    return index >= 0 && index < int32_t(HiscoresInstance::COUNT) ? typeToInstance[size_t(index)].c_str() : "";
}

namespace {
// Characters of a UTF-8 text: every byte that does not continue one.
int32_t CountCharacters(const std::string& text) {
    int32_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}
}  // namespace

HiscoresManager::HiscoresManager(Client& client) : m_client(client) {}

HiscoresManager::~HiscoresManager() { DropRequest(); }

void HiscoresManager::DropRequest() {
    if (m_httpRequest) m_httpRequest->Abort();
    m_httpRequest.reset();
    m_serverRequest = false;
}

void HiscoresManager::RequestHiscoresData(const std::string& name, HiscoresInstance instance) {
    DropRequest();
    if (m_dataSource != 0)
        RequestFromHTTP(name, instance);
    else
        RequestFromP2PService(name, instance);
}

void HiscoresManager::RequestFromP2PService(const std::string& name, HiscoresInstance instance) {
    // No player has a longer name: the server is not asked, and the lookup
    // ends at once instead of waiting for a reply that cannot come.
    if (CountCharacters(name) > vd2lib::social::DisplayNameTools::GetMaxLength(m_client.GetConfigDocument().GetNameSpace())) {
        RaiseError("Player name is too long");
        return;
    }
    ++m_requestCounter;
    m_serverRequest = true;
    ClientMessageSink* const sink = m_client.GetGameSession().GetMessageSink();
    if (sink == nullptr) return;
    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage(REQUEST_MESSAGE, sink->GetOutgoingEncryption());
    core::SuperPacket& p = message.p;
    p.p1(0);
    const uint64_t start = p.GetPos();
    p.p1(m_requestCounter);
    p.p1(HiscoresInstanceToID(instance));
    p.pStringUTF8ToCP1252(name, false);
    p.pSize1(static_cast<unsigned char>(p.GetPos() - start));
    sink->SendClientMessage(std::move(message));
}

void HiscoresManager::RequestFromHTTP(const std::string& name, HiscoresInstance instance) {
    m_httpRequest = std::make_unique<http::HTTPRequest>();
    http::ConfigureBasicHeader(*m_httpRequest, "application/x-www-form-urlencoded", "application/json");
    std::string url;
    if (m_dataSource == 1) {
        url = MakeLiteUrl(m_client.GetConfigDocument().GetBaseUrl("secure", true), instance, name);
    } else {
        LOG_ERROR("JSON endpoint for hiscores not yet implemented. Request will fail.");
    }
    m_httpRequest->Get(url);
}

std::string HiscoresManager::MakeLiteUrl(const std::string& base, HiscoresInstance instance, const std::string& name) {
    return base + "m=" + HiscoresInstanceName(instance) + "/index_lite.ws?player=" + cp1252::URLEncodeCP1252(name);
}

void HiscoresManager::ServiceHTTPRequests() {
    if (m_dataSource == 0 || !m_httpRequest || !m_httpRequest->IsRequestComplete()) return;
    m_error = false;
    if (m_httpRequest->GetResponseCode() == HTTP_OK) {
        Reset();
        if (m_dataSource == 1) {
            const std::vector<uint8_t>& body = m_httpRequest->GetData();
            UnpackLiteResponse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        } else {
            LOG_ERROR("JSON endpoint for hiscores not yet implemented.");
            RaiseError("No response received");
        }
        if (GetStatus() == STATUS_NONE) RaiseError("No data found");
    } else {
        RaiseError("An HTTP error has occurred");
    }
    m_httpRequest.reset();
    m_serverRequest = false;
}

bool HiscoresManager::UnpackLiteResponse(std::string_view body) {
    int32_t lineNumber = -1;  // the overall line, then skill lines from 0
    while (!body.empty()) {
        const size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        if (line.empty()) continue;
        HiscoresEntry entry;
        if (lineNumber < 0) {
            if (!ParseLine(line, true, entry)) {
                RaiseError("Overall rank data in response malformed");
                return false;
            }
            m_overall = entry;
        } else if (lineNumber < SKILL_LINES) {
            if (!ParseLine(line, true, entry)) {
                RaiseError("Skill rank data in response malformed");
                return false;
            }
            m_skills[lineNumber] = entry;
        } else {
            if (!ParseLine(line, false, entry)) {
                RaiseError("Game rank data in response malformed");
                return false;
            }
            m_activities[lineNumber - SKILL_LINES] = entry;
        }
        ++lineNumber;
    }
    return true;
}

bool HiscoresManager::ReadEntries(BucketPacket& packet, int32_t count, Entries& into) {
    if (packet.GetSpace() < uint64_t(count) * ENTRY_BYTES) return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = packet.g2();
        HiscoresEntry entry;
        entry.m_rank = packet.g4s();
        entry.m_value = int64_t(packet.g4());
        into[key] = entry;
    }
    return packet.Ok();
}

void HiscoresManager::UnpackHiscoresPacket(BucketPacket& packet, ErrorCapture& capture) {
    const uint8_t counter = packet.g1();
    if (!packet.Ok()) {
        RaiseCriticalError(capture, "Bad response from server");
        return;
    }
    if (counter != m_requestCounter) return;
    DropRequest();
    const int32_t status = packet.g1();
    if (status == 1) {
        const std::string text = packet.gStringCP1252ToUTF8(false);
        RaiseError(text);
        capture.Raise("%s", text.c_str());
        return;
    }
    if (status != 0 || !packet.Ok()) {
        RaiseCriticalError(capture, "Unknown server response");
        return;
    }
    const int32_t version = packet.g1();
    if (!packet.Ok() || version != 1) {
        RaiseCriticalError(capture, "Version mismatch from server");
        return;
    }
    Reset();
    const int32_t skillCount = packet.g1();
    bool read = packet.Ok() && ReadEntries(packet, skillCount, m_skills);
    if (read && packet.GetSpace() >= OVERALL_BYTES) {
        m_overall.m_rank = packet.g4s();
        m_overall.m_value = packet.g8s();
    } else {
        read = false;
    }
    if (read) {
        const int32_t activityCount = packet.g2();
        read = packet.Ok() && ReadEntries(packet, activityCount, m_activities);
    }
    if (!read) {
        RaiseCriticalError(capture, "Bad response from server");
        return;
    }
    if (GetStatus() == STATUS_NONE) RaiseError("No data found");
}

void HiscoresManager::GetSkillEntry(HiscoresEntry& entry, const std::string& name) const {
    const auto found = m_skillNames.find(name);
    entry = found != m_skillNames.end() ? Find(m_skills, found->second) : NULL_ENTRY;
}

void HiscoresManager::GetActivityEntry(HiscoresEntry& entry, const std::string& name) const {
    const auto found = m_activityNames.find(name);
    entry = found != m_activityNames.end() ? Find(m_activities, found->second) : NULL_ENTRY;
}

HiscoresManager::Status HiscoresManager::GetStatus() const {
    if ((m_httpRequest && !m_httpRequest->IsRequestComplete()) || m_serverRequest) return STATUS_PENDING;
    if (m_error) return STATUS_ERROR;
    if (!m_skills.empty() || !m_activities.empty()) return STATUS_READY;
    return STATUS_NONE;
}

void HiscoresManager::Reset() {
    m_skills.clear();
    m_activities.clear();
    m_skillNames.clear();
    m_activityNames.clear();
    m_overall = NULL_ENTRY;
    m_error = false;
    m_errorText.clear();
}

void HiscoresManager::RaiseError(const std::string& text) {
    Reset();
    m_error = true;
    m_errorText = text;
}

void HiscoresManager::RaiseCriticalError(ErrorCapture& capture, const std::string& text) {
    RaiseError(text);
    capture.Raise("%s", text.c_str());
}

}  // namespace tvk::quellmark
