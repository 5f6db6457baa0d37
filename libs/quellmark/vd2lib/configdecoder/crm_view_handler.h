#pragma once
// The content behind a web-content view component: the description fetched
// from a web endpoint (images, text labels and one click action), with the
// fonts and server targets that scripts assign and the action's integer
// payload. Owner thread only; the view services it once a loop.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "hal/http/crm_data.h"

namespace tvk::quellmark::vd2lib {

class CRMViewHandler : public http::CRMData {
public:
    static constexpr int MAX_ACTION_PAYLOADS = 3;
    bool SetURL(const std::string& url, const ClientDataProvider* provider);
    // True when the description was accepted.
    bool SetFromJSON(const std::string& json);
    // True when the request state changed to finished (well or badly).
    bool Service();
    bool HasSuccessfulResponse() const { return m_lastState == static_cast<int32_t>(http::CRMRequestState::ENDPOINT_REPLY_RECEIVED); }

    void AssignFont(int32_t fontIndex, int32_t fontId) { m_fonts[fontIndex] = fontId; }
    // 0 for an index never assigned.
    int32_t GetFontID(int32_t fontIndex) const;
    void AssignServerTarget(const std::string& name, int32_t id) { m_crmServerTargets[name] = id; }
    // The id assigned to the action's target, or -1 (logged).
    int32_t GetServerTarget() const;

    // The action's integer payload into the three slots; false (logged) for
    // a string entry other than "user_id" or more than three integers.
    bool GeneratePayloadData();
    // 0 outside 0 to 2.
    int32_t GetPayload(int index) const;
    // The action's address with each "%name%" replaced by its payload value
    // (percent-encoded); empty when a value cannot be placed or the address
    // is not https on one of the client's trusted configuration hosts.
    std::string GetEndpointURL() const;
    const Bounds& GetClickBounds() const { return GetActionInfo().clickBounds; }

private:
    int32_t m_lastState = static_cast<int32_t>(http::CRMRequestState::NOT_REQUESTED);
    std::unordered_map<int32_t, int32_t> m_fonts;
    std::unordered_map<std::string, int32_t> m_crmServerTargets;
    std::array<int32_t, MAX_ACTION_PAYLOADS> m_payload {};
};

}  // namespace tvk::quellmark::vd2lib
