#include "quellclient/script/client_script_host.h"

#include "quellclient/client/client.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

ClientVarValues* ClientScriptHost::GetClientVarValues() { return m_client.GetClientVarValues(); }

const game::VarContainerSparse* ClientScriptHost::GetVarContainer() { return m_client.GetClanVarValues().get(); }

void ClientScriptHost::ClientVar(int32_t) {}

void ClientScriptHost::AddChat(int32_t type, const std::string& sender, const std::string& text) {
    m_client.AddChat(type, sender, text);
}

bool ClientScriptHost::IsLive() { return m_client.GetModeWhere().id == ModeWhere::LIVE.id; }

std::shared_ptr<vd2lib::IfType> ClientScriptHost::GetComponent(int32_t, int32_t) { return nullptr; }

int32_t ClientScriptHost::GetComponentSubId(const vd2lib::IfType&) { return -1; }

int32_t ClientScriptHost::GetComponentObjId(const vd2lib::IfType&) { return -1; }

int32_t ClientScriptHost::GetComponentOverlayId(const vd2lib::IfType&) { return -1; }

bool ClientScriptHost::OpenInterface(int32_t, std::vector<OnLoadHook>&) { return false; }

void ClientScriptHost::IfButtonX(int32_t, const std::shared_ptr<vd2lib::IfType>&, const std::string&, int32_t) {}

void ClientScriptHost::CloseModal() {}

int32_t ClientScriptHost::GetObjCategory(int32_t obj) {
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj);
    return type ? type->m_category : -1;
}

int32_t ClientScriptHost::GetMapElementCategory(int32_t) { return -1; }

}  // namespace tvk::quellmark
