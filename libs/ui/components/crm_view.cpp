/*
 * Runs a remote message view from its definition to its click. Decoding stores the fonts, the
 * request name and the named server targets, and Setup starts a request and clears the results of
 * the last one. MainLogic then services the request on each update, builds the textures when it
 * completes and tests clicks, while MainDraw paints from the same data. Control hangs on comparing
 * m_lastState with the current request state, which lets completion and errors be handled on the
 * update where they happen.
 */
#include "ui/components/crm_view.h"

#include <strings.h>

#include <cmath>
#include <variant>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/http/form_encoding.h"
#include "hal/platform/web.h"
#include "hal/render/textures/texture_2d.h"
#include "logger/logger.h"
#include "ui/components/http_sprite_data.h"

namespace tvk::ui {

using graphics::GUIManager;

CRMView::~CRMView() = default;

// Names and target identifiers arrive as two parallel lists, each with its own count. Names beyond
// the last identifier get no target: with three names and two identifiers, the third is dropped.
bool CRMView::DecodeTypedComponentProperties(Packet& packet, int32_t) {
    SetEnabled(packet.g1() == 1);
    const uint16_t fontCount = packet.g2();
    m_fonts.clear();
    for (uint32_t i = 0; i < fontCount && packet.Ok(); ++i) m_fonts.push_back(int32_t(packet.g4()));
    m_requestName = packet.gStringCP1252ToUTF8(false);
    m_hideOnErrorMode = HideOnErrorMode(packet.g1());
    const uint16_t nameCount = packet.g2();
    std::vector<std::string> names;
    for (uint32_t i = 0; i < nameCount && packet.Ok(); ++i) names.push_back(packet.gStringCP1252ToUTF8(false));
    const uint16_t targetCount = packet.g2();
    // Must come before names is indexed: a packet that failed midway may have left fewer names
    // than nameCount says.
    if (!packet.Ok()) return false;
    if (targetCount > nameCount) {
        LOG_ERROR("CRMView: %u server target ids for %u names; the definition is refused", uint32_t(targetCount),
                  uint32_t(nameCount));
        return false;
    }
    for (uint32_t i = 0; i < targetCount; ++i) {
        const int32_t id = int32_t(packet.g4());
        // A name that is already in the map keeps its first identifier, since emplace does not
        // overwrite.
        if (packet.Ok()) m_serverTargets.emplace(names[i], id);
    }
    return packet.Ok();
}

std::optional<int32_t> CRMView::GetServerTarget(const std::string& name) const {
    const auto it = m_serverTargets.find(name);
    return it == m_serverTargets.end() ? std::nullopt : std::optional<int32_t>(it->second);
}

bool CRMView::Setup(const std::string& requestName, int32_t mode) {
    // A refused request returns before anything is reset, so the view keeps its mode, textures and
    // payload.
    if (!m_data.Request(requestName.empty() ? m_requestName : requestName, GetClientDataProvider())) return false;
    if (mode != -1) m_hideOnErrorMode = HideOnErrorMode(mode);
    m_payloadReady = false;
    m_clicked = false;
    m_serverTriggerID.reset();
    // ServiceRequests asserts that this list is empty when the new request completes.
    m_imageTextures.clear();
    m_payload = {};
    m_lastState = -1;
    return true;
}

void CRMView::ServiceRequests() {
    // The state is saved before the requests are serviced, so HasStateChanged tells whether this
    // very call moved it. Saving it afterwards would hide the change.
    m_lastState = GetState();
    m_data.ServiceRequests();
    if (!HasStateChanged() || !RequestsComplete()) return;
    TVK_ASSERT_MSG(m_imageTextures.empty(), "m_imageTextures.empty()");
    // An image without a request gets a null texture, which keeps both lists the same length for
    // MainDraw to index together.
    for (const http::CRMData::ImageElement& image : m_data.GetImageElements())
        m_imageTextures.push_back(image.request ? HTTPSpriteData::MakeTextureFromRequest(image.request.get())
                                                : shared_ptr<render::Texture2D>());
    // Has to follow the loop above, which still reads the requests.
    m_data.ClearImageDataRequests();
    // The endpoint doubles as a lookup name. If the definition lists it, a click prepares a server
    // trigger; if not, the endpoint is opened as an address.
    m_serverTriggerID = GetServerTarget(m_data.GetActionInfo().endpoint);
}

void CRMView::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool clicked, bool, bool,
                        bool) {
    // Cleared on each update, so WasClickedThisUpdate does not carry a click over to the next one.
    m_clicked = false;
    ServiceRequests();
    // State 4 counts as an error here and as complete in RequestsComplete, so such a view reports
    // the error yet still draws and takes clicks.
    if (HasStateChanged() && GetState() >= 3) OnRequestError();
    if (!IsEnabled() || !clicked || !RequestsComplete()) return;
    const http::CRMData::Bounds& c = m_data.GetActionInfo().clickBounds;
    const float w = float(GetCurrentWidth()), h = float(GetCurrentHeight());
    // Bounds are fractions in the order left, top, width, height. A view at x 100 and 200 wide
    // with 0.25 and 0.5 takes clicks from 150 to 250, edges included.
    const float left = float(x) + w * c[0], top = float(y) + h * c[1];
    const float px = dependencies.m_mouse.m_x, py = dependencies.m_mouse.m_y;
    if (px < left || px > left + w * c[2] || py < top || py > top + h * c[3]) return;
    m_clicked = true;
    if (m_serverTriggerID) {
        // Set before the call, because GenerateServerTriggerPayloadData can only clear the flag
        // when the payload is unusable.
        m_payloadReady = true;
        GenerateServerTriggerPayloadData();
    } else {
        OpenActionURL();
    }
}

void CRMView::GenerateServerTriggerPayloadData() {
    m_payload = {};
    int32_t n = 0;
    for (const http::CRMData::PayloadEntry& entry : m_data.GetActionInfo().payload) {
        if (const int32_t* value = std::get_if<int32_t>(&entry.value)) {
            // Counting goes on past the limit so that the error below can give the full number.
            // Five integers store the first three, then leave the payload not ready.
            if (n < MAX_PAYLOADS) m_payload[size_t(n)] = *value;
            ++n;
        } else if (entry.key != "user_id") {
            LOG_ERROR("Could not generate server trigger payload for CRMView - invalid payload type for '%s'",
                      entry.key.c_str());
            m_payloadReady = false;
        }
    }
    if (n > MAX_PAYLOADS) {
        LOG_ERROR("Could not generate server trigger payload for CRMView - expected up to %d payload names but "
                  "received %d",
                  MAX_PAYLOADS, n);
        m_payloadReady = false;
    }
}

// For each payload entry, the first %key% in the address is replaced: id=%id% with the integer 42
// becomes id=42. Entries with no placeholder are ignored.
std::string CRMView::BuildActionURL() const {
    std::string url = m_data.GetActionInfo().endpoint;
    for (const http::CRMData::PayloadEntry& entry : m_data.GetActionInfo().payload) {
        const std::string placeholder = "%" + entry.key + "%";
        const size_t at = url.find(placeholder);
        if (at == std::string::npos) continue;
        // Remote values are encoded: they cannot add a path, query or host.
        const int32_t* number = std::get_if<int32_t>(&entry.value);
        url.replace(at, placeholder.size(),
                    number != nullptr ? std::to_string(*number) : http::FormEncode(std::get<std::string>(entry.value)));
    }
    if (url.empty()) {
        LOG_ERROR("Could not open CRM action URL - received empty URL");
        return {};
    }
    // These tests run on the finished address, after the placeholders are filled. A length of 8 or
    // less leaves nothing after the scheme, and with no host check installed every address is
    // refused.
    if (url.size() <= 8 || strncasecmp(url.c_str(), "https://", 8) != 0 || !http::IsWebURL(url) ||
        m_isTrustedHost == nullptr || !m_isTrustedHost(url)) {
        LOG_ERROR("Could not open CRM action URL '%s' - not https on a trusted host",
                  http::UrlForLog(url.c_str()).c_str());
        return {};
    }
    return url;
}

void CRMView::OpenActionURL() {
    const std::string url = BuildActionURL();
    // BuildActionURL has already logged the reason.
    if (url.empty()) return;
    if (!Web::OpenURLOverlaid(url)) LOG_ERROR("Could not open CRM action URL '%s'", http::UrlForLog(url.c_str()).c_str());
}

void CRMView::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float) {
    if (GetAlpha() == 0 || !RequestsComplete() || dependencies.m_core == nullptr) return;
    GUIManager& gui = dependencies.m_core->GetGUIManager();
    const float W = float(GetCurrentWidth()), H = float(GetCurrentHeight());
    // Turns fractions into pixels and truncates: half of a width of 101 gives 50.
    const auto place = [&](const http::CRMData::Bounds& p) {
        return math::Rect<int>(x + int32_t(W * p[0]), y + int32_t(H * p[1]), int32_t(W * p[2]), int32_t(H * p[3]));
    };
    const std::vector<http::CRMData::ImageElement>& images = m_data.GetImageElements();
    // Holds because ServiceRequests fills the textures on the update that completes the request,
    // so it must run before drawing.
    TVK_ASSERT_MSG(m_imageTextures.size() == images.size(), "m_imageTextures.size() == imageElements.size()");
    for (size_t i = 0; i < images.size(); ++i) {
        if (!m_imageTextures[i]) continue;
        const math::Rect<int> r = place(images[i].placement);
        // AddElement is given two opposite corners here, not a corner and a size.
        gui.AddElement(r.x, r.y, r.x + r.width, r.y + r.height, GetRGBA(), 0.0f, 0.0f, 1.0f, 1.0f,
                       m_imageTextures[i].get(), GUIManager::BLEND_ALPHA);
        if (m_debugDrawImageBounds) gui.AddOutline(r, 2, GetRGBA(), GUIManager::BLEND_ALPHA);
    }
    for (const http::CRMData::LabelElement& label : m_data.GetLabelElements()) {
        // The label's font is an index into m_fonts, not a font identifier: with fonts 10 and 20,
        // index 1 picks 20. The index comes from remote data, so a label with a bad one is
        // skipped.
        if (label.font < 0 || size_t(label.font) >= m_fonts.size() || dependencies.m_fontManager == nullptr ||
            dependencies.m_fontHelpers == nullptr)
            continue;
        const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_fonts[size_t(label.font)]);
        if (!font) continue;
        const math::Rect<int> r = place(label.placement);
        graphics::TextProperties props(font);
        props.SetAlignment(graphics::FontAlign(label.alignX), graphics::FontAlign(label.alignY));
        props.SetColours(GetRGBA(), GetAlpha());
        dependencies.m_fontHelpers->DrawStringMultiline(label.text, r.x, r.y, r.width, r.height, nullptr, props);
        if (m_debugDrawLabelBounds) gui.AddOutline(r, 2, GetRGBA(), GUIManager::BLEND_ALPHA);
    }
    if (m_debugDrawClickBounds) gui.AddOutline(place(m_data.GetActionInfo().clickBounds), 2, GetRGBA(), GUIManager::BLEND_ALPHA);
}

}  // namespace tvk::ui
