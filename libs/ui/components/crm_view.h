#pragma once
// A component that shows a remote message: a JSON description fetched from
// a web endpoint lists images, text labels and one action, each placed by
// fractions of the view's size. A click inside the action's bounds either
// prepares a server trigger of up to three integers or opens the action's
// address, its placeholders filled with form-encoded payload values, in
// the web overlay - only an https address on a host the installed check
// trusts. Abstract: the game layer supplies the client data provider and
// reacts to failed requests.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hal/http/crm_data.h"
#include "tvl/memory/shared_ptr.h"
#include "ui/components/component.h"

namespace tvk::render {
class Texture2D;
}

namespace tvk::ui {

class CRMView : public Component {
public:
    enum class HideOnErrorMode : int32_t { NONE = 0 };
    static constexpr int32_t MAX_PAYLOADS = 3;
    // Whether an action address may be opened; the host installs the
    // configuration's allowlist. Until then no address is trusted.
    using TrustedHostCheck = bool (*)(const std::string& url);
    static inline TrustedHostCheck m_isTrustedHost = nullptr;
    static inline bool m_debugDrawImageBounds = false;
    static inline bool m_debugDrawLabelBounds = false;
    static inline bool m_debugDrawClickBounds = false;

    CRMView() { SetEnabled(true); }
    ~CRMView() override;

    ComponentType GetType() const override { return ComponentType::CRMVIEW; }
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool clicked, bool, bool,
                   bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;

    virtual const http::CRMData::ClientDataProvider* GetClientDataProvider() = 0;
    virtual void OnRequestError() = 0;

    // The configured name when requestName is empty; mode -1 keeps the mode.
    bool Setup(const std::string& requestName, int32_t mode);
    void ServiceRequests();
    bool HasStateChanged() const { return m_lastState != GetState(); }
    int32_t GetState() const { return int32_t(m_data.GetCRMRequestState()); }
    bool RequestsComplete() const { return GetState() == 2 || GetState() == 4; }
    void GenerateServerTriggerPayloadData();
    // The action's address with its placeholders filled; empty (logged)
    // when there is none or it is refused.
    std::string BuildActionURL() const;
    void OpenActionURL();

    const std::vector<int32_t>& GetFonts() const { return m_fonts; }
    const std::string& GetRequestName() const { return m_requestName; }
    HideOnErrorMode GetHideOnErrorMode() const { return m_hideOnErrorMode; }
    std::optional<int32_t> GetServerTarget(const std::string& name) const;
    std::optional<int32_t> GetServerTriggerID() const { return m_serverTriggerID; }
    const std::array<int32_t, MAX_PAYLOADS>& GetPayload() const { return m_payload; }
    bool IsPayloadReady() const { return m_payloadReady; }
    bool WasClickedThisUpdate() const { return m_clicked; }
    const std::vector<shared_ptr<render::Texture2D>>& GetImageTextures() const { return m_imageTextures; }
    http::CRMData& GetData() { return m_data; }

private:
    std::unordered_map<std::string, int32_t> m_serverTargets;
    std::vector<int32_t> m_fonts;
    HideOnErrorMode m_hideOnErrorMode = HideOnErrorMode::NONE;
    std::string m_requestName;
    http::CRMData m_data;
    std::vector<shared_ptr<render::Texture2D>> m_imageTextures;
    std::optional<int32_t> m_serverTriggerID;
    std::array<int32_t, MAX_PAYLOADS> m_payload{};
    int32_t m_lastState = -1;
    bool m_payloadReady = false;
    bool m_clicked = false;
};

}  // namespace tvk::ui
