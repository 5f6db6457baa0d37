#pragma once
// The client's side of the script runner: its variables, chat and
// environment, object and map-element categories, the interface components
// with their entity overlays and hook queue, and the actions of the deferred
// events: a modal close closes the modal sub-interfaces, and a queued op is
// carried out on its component as a click of that op would be.
#include "quellclient/script/script_host.h"

namespace tvk::quellmark {

class Client;

class ClientScriptHost : public ScriptHost {
public:
    explicit ClientScriptHost(Client& client) : m_client(client) {}

    ClientVarValues* GetClientVarValues() override;
    const game::VarContainerSparse* GetVarContainer() override;
    void ClientVar(int32_t id) override;
    void AddChat(int32_t type, const std::string& sender, const std::string& text) override;
    bool IsLive() override;
    std::shared_ptr<vd2lib::IfType> GetComponent(int32_t id, int32_t subId) override;
    int32_t GetComponentSubId(const vd2lib::IfType& component) override;
    int32_t GetComponentObjId(const vd2lib::IfType& component) override;
    int32_t GetComponentOverlayId(const vd2lib::IfType& component) override;
    bool OpenInterface(int32_t group, std::vector<OnLoadHook>& onLoadHooks) override;
    void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& opText,
                   int32_t obj) override;
    void CloseModal() override;
    int32_t GetObjCategory(int32_t obj) override;
    int32_t GetMapElementCategory(int32_t type) override;
    std::shared_ptr<vd2lib::IfType> GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component) override;
    std::shared_ptr<vd2lib::IfType> GetOverlayLayer(int32_t index) override;
    void ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component) override;
    void QueueHookRequest(const HookReq& request) override;
    void LayOutComponent(const std::shared_ptr<vd2lib::IfType>& component) override;
    void LayOutSubcomponents(const std::shared_ptr<vd2lib::IfType>& component) override;
    void SetComponentScrollPos(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y) override;
    void PauseContinue(const std::shared_ptr<vd2lib::IfType>& component) override;
    const http::CRMData::ClientDataProvider* GetEndpointURLProvider() override;
    const vd2lib::PlayerModel* GetLocalPlayerModel() override;
    void DestroyOverlay(int32_t index) override;
    void SetFocusedComponent(const std::shared_ptr<vd2lib::IfType>& component) override;
    void ClearFocusedComponent() override;
    std::shared_ptr<vd2lib::IfType> GetFocusedComponent() override;
    highlight::HighlightManager* GetHighlightManager() override;
    objtags::ObjTagManager* GetObjTagManager() override;
    DBTableIndexCache* GetDBTableIndexCache() override;
    loottracker::LootTrackerSaveHandler* GetLootTrackerSaveHandler() override;
    HiscoresManager* GetHiscoresManager() override;
    const jstring::PixfontGeneric* GetFont(int32_t group) override;
    Client* GetClient() override { return &m_client; }

private:
    Client& m_client;
};

}  // namespace tvk::quellmark
