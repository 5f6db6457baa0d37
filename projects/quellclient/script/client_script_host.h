#pragma once
// The client's side of the script runner: its variables, chat and
// environment, object categories, the interface components and the actions
// of the deferred events: a modal close closes the modal sub-interfaces. The
// client has no component ops or player-variable effects yet, so ops do
// nothing and a changed player variable has no further effect.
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

private:
    Client& m_client;
};

}  // namespace tvk::quellmark
