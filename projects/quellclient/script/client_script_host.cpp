/*
 * Carries script commands over to the running client. The methods are mostly thin forwards through
 * m_client to the subsystem that owns the state, such as account data, the interface tree or the
 * asset loader, while component and config lookups go to static lists. The class adds no field
 * beyond the client reference, so the raw pointers it returns are borrowed and belong to the
 * client's subsystems. Absence is reported through the return value as null, -1 or false, and the
 * caller has to test for it. Opening an interface takes two steps: the components are loaded here,
 * and their load hooks are handed back to the caller instead of being run.
 */
#include "quellclient/script/client_script_host.h"

#include <algorithm>

#include "quellclient/chat/chat_state.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/classic_scrollbar.h"
#include "quellclient/interfaces/input_field_keyboard_handler.h"
#include "quellclient/clientvars/account_data.h"
#include "quellclient/loading/classic_store.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/clientvars/client_var_values.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

ClientVarValues* ClientScriptHost::GetClientVarValues() {
    return m_client.GetAccountData().GetClientVarValues();
}

// The raw pointer is borrowed from the holder kept by the server values, so it must not be kept
// past a point where that container could be replaced.
const game::VarContainerSparse* ClientScriptHost::GetVarContainer() { return m_client.GetServerValues().GetClanVarValues().get(); }

void ClientScriptHost::ClientVar(int32_t id) { m_client.GetClientVarSettings().ClientVar(id); }

void ClientScriptHost::AddChat(int32_t type, const std::string& sender, const std::string& text) {
    m_client.AddChat(type, sender, text);
}

// Modes are compared by id, so two mode objects with equal ids count as the same mode.
bool ClientScriptHost::IsLive() { return m_client.GetSettings().GetModeWhere().id == ModeWhere::LIVE.id; }

// A subId of -1 means no sub id, because 0 is a usable one: (id, -1) looks up the component
// itself, while (id, 0) asks for sub-component 0 under it.
std::shared_ptr<vd2lib::IfType> ClientScriptHost::GetComponent(int32_t id, int32_t subId) {
    return subId == -1 ? vd2lib::IfType::Get(id) : vd2lib::IfType::Get(id, subId);
}

int32_t ClientScriptHost::GetComponentSubId(const vd2lib::IfType& component) { return component.m_subId; }

int32_t ClientScriptHost::GetComponentObjId(const vd2lib::IfType& component) { return component.m_objId; }

int32_t ClientScriptHost::GetComponentOverlayId(const vd2lib::IfType& component) { return component.m_overlayId; }

// Hooks are appended to what the vector already holds. On failure it is left untouched and the
// list is not indexed, since the group is used as an index only after the open succeeded.
bool ClientScriptHost::OpenInterface(int32_t group, std::vector<OnLoadHook>& onLoadHooks) {
    if (!vd2lib::IfType::OpenInterface(group)) return false;
    for (const vd2lib::IfType::Ptr& component : vd2lib::IfType::m_list[static_cast<size_t>(group)]) {
        // Slots of the group can be null, and a component without load arguments is skipped, so an
        // entry added here carries at least one argument.
        if (!component || component->m_onLoad.size() == 0) continue;
        // The arguments are copied and the component is held by shared pointer, so the entry stays
        // valid even if m_onLoad is replaced before the hook runs.
        onLoadHooks.push_back({component, std::vector<HookArg>(component->m_onLoad.begin(), component->m_onLoad.end())});
    }
    return true;
}

void ClientScriptHost::IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& opText,
                                 int32_t object) {
    m_client.IfButtonX(op, component, opText, object);
}

void ClientScriptHost::CloseModal() { m_client.GetInterfaceTree().CloseModal(); }

int32_t ClientScriptHost::GetObjCategory(int32_t obj) {
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(obj);
    // An object the list does not know yields -1 instead of a null dereference.
    return type ? type->m_category : -1;
}

int32_t ClientScriptHost::GetMapElementCategory(int32_t type) {
    // The type comes from map data: one the list does not hold has no category.
    if (type < 0 || type >= configdecoder::MapElementType::m_num) return -1;
    // The result is read without a null test, so the range check has to come first.
    return configdecoder::MapElementType::List(type).m_category;
}

std::shared_ptr<vd2lib::IfType> ClientScriptHost::GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component) {
    return m_client.GetParentInterface(component);
}

std::shared_ptr<vd2lib::IfType> ClientScriptHost::GetOverlayLayer(int32_t index) {
    // The overlay's own root, which the commands add children to.
    EntityOverlays::Overlay* overlay = m_client.GetEntityOverlays().GetOverlay(index);
    // Null covers both a missing overlay and one without components; the empty test must precede
    // front(), which is undefined on an empty container.
    return overlay != nullptr && !overlay->empty() ? overlay->front() : nullptr;
}

void ClientScriptHost::ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component) {
    m_client.ComponentUpdated(component);
}

// The request is appended and not run here, so requests keep their order of arrival.
void ClientScriptHost::QueueHookRequest(const HookReq& request) { m_client.GetInterfaceTree().GetHookQueue().push_back(request); }

void ClientScriptHost::LayOutComponent(const std::shared_ptr<vd2lib::IfType>& component) {
    m_client.GetInterfaceTree().InterfaceCalculateSizeAndPosComponent(component);
}

void ClientScriptHost::LayOutSubcomponents(const std::shared_ptr<vd2lib::IfType>& component) {
    InterfaceTree& tree = m_client.GetInterfaceTree();
    // The upper 16 bits of a component id are its interface group: 0x00A10005 >> 16 gives 0xA1,
    // group 161.
    tree.InterfaceCalculateSizeAndPosSubcomponents(InterfaceTree::LoadedInterfaceGroup(component->m_id >> 16), component,
                                                   false);
}

void ClientScriptHost::SetComponentScrollPos(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y) {
    ClassicScrollbar::SetIf3ComponentScrollPos(m_client, component, x, y);
}

void ClientScriptHost::PauseContinue(const std::shared_ptr<vd2lib::IfType>& component) {
    // The server is told which button was answered; the component keeps
    // "Please wait..." until the next dialogue replaces it.
    m_client.GetInterfaceTree().PauseContinue(component->m_id, component->m_subId);
    m_client.GetInterfaceTree().SetPauseContinueComponent(component);
}

const http::CRMData::ClientDataProvider* ClientScriptHost::GetEndpointURLProvider() {
    return &m_client.GetEndpointURLProvider();
}

const vd2lib::PlayerModel* ClientScriptHost::GetLocalPlayerModel() {
    const ClientPlayer* local = m_client.GetPlayerTable().GetLocalPlayer();
    // Null when the player table has no local player, and also when that player has no appearance
    // yet. The model stays owned by the player.
    return local != nullptr ? local->m_appearance.get() : nullptr;
}

void ClientScriptHost::DestroyOverlay(int32_t index) {
    // The test turns a request for an index without an overlay into a no-op.
    if (m_client.GetEntityOverlays().OverlayExistsAtIndex(index)) m_client.GetEntityOverlays().DestroyOverlay(index);
}

void ClientScriptHost::SetFocusedComponent(const std::shared_ptr<vd2lib::IfType>& component) {
    m_client.GetInputFieldKeyboardHandler().SetFocusedComponent(component);
}

void ClientScriptHost::ClearFocusedComponent() { m_client.GetInputFieldKeyboardHandler().ClearFocusedComponent(); }

std::shared_ptr<vd2lib::IfType> ClientScriptHost::GetFocusedComponent() {
    return m_client.GetInputFieldKeyboardHandler().GetFocusedComponent();
}

highlight::HighlightManager* ClientScriptHost::GetHighlightManager() {
    return &m_client.GetWorldEffects().GetHighlightManager();
}

objtags::ObjTagManager* ClientScriptHost::GetObjTagManager() { return m_client.GetAccountData().GetObjTags(); }

DBTableIndexCache* ClientScriptHost::GetDBTableIndexCache() {
    return m_client.GetAssetLoader().GetClassicStore().GetDBTableIndexCache();
}

loottracker::LootTrackerSaveHandler* ClientScriptHost::GetLootTrackerSaveHandler() {
    return &m_client.GetAccountData().GetLootTracker();
}

HiscoresManager* ClientScriptHost::GetHiscoresManager() { return m_client.GetChatState().GetHiscoresManager(); }

const jstring::PixfontGeneric* ClientScriptHost::GetFont(int32_t group) {
    // Font groups come from scripts, and scripts can run before the fonts
    // are loaded: either way there may be no font to measure with.
    if (group < 0) return nullptr;
    return m_client.GetAssetLoader().FindFontFromGroupId(group);
}

}  // namespace tvk::quellmark
