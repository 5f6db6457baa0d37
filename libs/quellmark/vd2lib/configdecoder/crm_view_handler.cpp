/*
 * Follows a web content request to its end and turns the action it describes into things the
 * client can use. SetURL and SetFromJSON feed the base class, and Service polls its request state
 * and reports the finish. After that the action is read either as a server trigger
 * (GetServerTarget, GeneratePayloadData and then GetPayload) or as an address to open
 * (GetEndpointURL).
 */
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"

#include <strings.h>

#include <variant>

#include "logger/logger.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"

namespace tvk::quellmark::vd2lib {

namespace {

// Service reports a change to a state above this one as finished.
constexpr int32_t STATE_REQUESTING = 1;

// Every byte but the unreserved ones as %XX, so a payload text cannot add a
// path, query or host of its own to the address.
std::string PercentEncode(const std::string& text) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        // A plain char may be signed, and a negative value shifted right would index before HEX.
        // The cast keeps both halves in 0 to 15: a space, 0x20, becomes %20.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

bool IsHttpsOnTrustedHost(const std::string& url) {
    // The length test demands at least one character after the eight of the scheme.
    return url.size() > 8 && strncasecmp(url.c_str(), "https://", 8) == 0 && http::IsWebURL(url) &&
           javapal::RadiZeved::IsTrustedHost(url);
}

}  // namespace

bool CRMViewHandler::SetURL(const std::string& url, const ClientDataProvider* provider) {
    return Request(url, provider);
}

bool CRMViewHandler::SetFromJSON(const std::string& json) {
    // m_lastState is left alone here, so the next Service call still sees the change and
    // HasSuccessfulResponse does not follow until then.
    CRMData::SetFromJSON(json);
    return static_cast<int32_t>(GetCRMRequestState()) > 0;
}

bool CRMViewHandler::Service() {
    // Requests are advanced before the state is read, so a reply handled in this call is reported
    // by it. Each change is reported once: going from 1 to 2 returns true, and the next call,
    // still at 2, returns false.
    ServiceRequests();
    const auto state = static_cast<int32_t>(GetCRMRequestState());
    if (state == m_lastState) return false;
    m_lastState = state;
    return state > STATE_REQUESTING;
}

int32_t CRMViewHandler::GetFontID(int32_t fontIndex) const {
    const auto it = m_fonts.find(fontIndex);
    return it == m_fonts.end() ? 0 : it->second;
}

int32_t CRMViewHandler::GetServerTarget() const {
    if (m_crmServerTargets.empty()) {
        LOG_ERROR("No server targets set for CRMView component - use cc_setcrm_servertargets");
        return -1;
    }
    const std::string& target = GetActionInfo().endpoint;
    const auto it = m_crmServerTargets.find(target);
    if (it == m_crmServerTargets.end()) {
        LOG_WARN("Server target ID not found for string %s", target.c_str());
        return -1;
    }
    return it->second;
}

bool CRMViewHandler::GeneratePayloadData() {
    // Clears the slots so that an action with fewer integers does not show an earlier one's
    // values. After a false return they may hold the integers met so far.
    m_payload.fill(0);
    int count = 0;
    for (const PayloadEntry& entry : GetActionInfo().payload) {
        if (const int32_t* value = std::get_if<int32_t>(&entry.value)) {
            // Counting goes on past the last slot without writing, so five integers fill three
            // slots and the error below can report 5.
            if (count < MAX_ACTION_PAYLOADS) m_payload[static_cast<size_t>(count)] = *value;
            ++count;
            continue;
        }
        // This text entry is tolerated but takes no slot, so the integers after it do not shift.
        if (entry.key == "user_id") continue;
        LOG_ERROR("Could not generate server trigger payload for CRMView - invalid payload type for '%s'",
                  entry.key.c_str());
        return false;
    }
    if (count > MAX_ACTION_PAYLOADS) {
        LOG_ERROR("Could not generate server trigger payload for CRMView - expected up to %d payload names but received %d",
                  MAX_ACTION_PAYLOADS, count);
        return false;
    }
    return true;
}

int32_t CRMViewHandler::GetPayload(int index) const {
    return index >= 0 && index < MAX_ACTION_PAYLOADS ? m_payload[static_cast<size_t>(index)] : 0;
}

std::string CRMViewHandler::GetEndpointURL() const {
    std::string url = GetActionInfo().endpoint;
    for (const PayloadEntry& entry : GetActionInfo().payload) {
        const std::string placeholder = "%" + entry.key + "%";
        std::string value;
        if (const int32_t* number = std::get_if<int32_t>(&entry.value)) {
            value = std::to_string(*number);
        } else if (const std::string* text = std::get_if<std::string>(&entry.value)) {
            value = PercentEncode(*text);
        } else {
            LOG_ERROR("Could not open action URL - invalid payload type for '%s'", entry.key.c_str());
            return {};
        }
        // With an entry id = 7, "%id%" becomes "7"; an entry without a placeholder in the address
        // is ignored. The host check comes after the replacements so that it judges the final
        // address.
        const size_t at = url.find(placeholder);
        if (at != std::string::npos) url.replace(at, placeholder.size(), value);
    }
    // The address is opened for the player: only our own hosts, and only
    // over an encrypted connection.
    if (!IsHttpsOnTrustedHost(url)) {
        LOG_WARN("Refusing a CRMView action address that is not https on a trusted host: '%s'",
                 http::UrlForLog(url.c_str()).c_str());
        return {};
    }
    return url;
}

}  // namespace tvk::quellmark::vd2lib
