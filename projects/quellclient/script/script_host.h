#pragma once
// What the script runner needs of the client around it: the client's
// variables, chat, its environment, interface components and the actions
// the deferred events perform. The client installs its own at start-up;
// tests install one that records. Without a host the variables read as
// unset and the client actions do nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hal/http/crm_data.h"
#include "quellclient/script/hook_arg.h"

namespace tvk::game {
class VarContainerSparse;
}

namespace tvk::quellmark {

class DBTableIndexCache;
class HiscoresManager;
namespace highlight {
class HighlightManager;
}
namespace loottracker {
class LootTrackerSaveHandler;
}
namespace objtags {
class ObjTagManager;
}
namespace vd2lib {
class IfType;
class PlayerModel;
}
class ClientVarValues;
class Client;
struct HookReq;
namespace jstring {
class PixfontGeneric;
}

class ScriptHost {
public:
    // One component's on-load hook: the component and its arguments.
    struct OnLoadHook {
        std::shared_ptr<vd2lib::IfType> m_component;
        std::vector<HookArg> m_args;
    };

    virtual ~ScriptHost() = default;

    virtual ClientVarValues* GetClientVarValues() = 0;
    // The sparse variables a script reads by id; may be null.
    virtual const game::VarContainerSparse* GetVarContainer() = 0;
    // A player variable was changed by a script.
    virtual void ClientVar(int32_t id) = 0;
    virtual void AddChat(int32_t type, const std::string& sender, const std::string& text) = 0;
    // The live environment shows no script errors in the chat.
    virtual bool IsLive() = 0;

    // The component of that id and sub-id, or none.
    virtual std::shared_ptr<vd2lib::IfType> GetComponent(int32_t id, int32_t subId) = 0;
    virtual int32_t GetComponentSubId(const vd2lib::IfType& component) = 0;
    // The object a component shows (-1 for none) and its held-object
    // overlay (-1 for none).
    virtual int32_t GetComponentObjId(const vd2lib::IfType& component) = 0;
    virtual int32_t GetComponentOverlayId(const vd2lib::IfType& component) = 0;
    // Opens the interface group; false when it cannot be opened. The hooks
    // of its components that have one, in component order.
    virtual bool OpenInterface(int32_t group, std::vector<OnLoadHook>& onLoadHooks) = 0;
    // Performs op (1-based) of a component with an empty op text.
    virtual void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& opText,
                           int32_t obj) = 0;
    virtual void CloseModal() = 0;
    // The category of an object type and of a map-element type (-1 for none).
    virtual int32_t GetObjCategory(int32_t obj) = 0;
    virtual int32_t GetMapElementCategory(int32_t type) = 0;

    // ---- Dynamic components ----
    // The layer that holds a component under the component's id: the owner
    // of a dynamic child, or none.
    virtual std::shared_ptr<vd2lib::IfType> GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component) = 0;
    // The root layer of a live entity overlay, or none.
    virtual std::shared_ptr<vd2lib::IfType> GetOverlayLayer(int32_t index) = 0;
    // The component must be drawn again.
    virtual void ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component) = 0;
    // A hook request the client runs later in the tick, never inside a run.
    virtual void QueueHookRequest(const HookReq& request) = 0;

    // ---- What the component commands ask of the client ----
    // Each does nothing (or has nothing) unless the host has it.
    // Lays the component out again against its parent.
    virtual void LayOutComponent(const std::shared_ptr<vd2lib::IfType>&) {}
    // Lays out the layer's sub-components of its group's list.
    virtual void LayOutSubcomponents(const std::shared_ptr<vd2lib::IfType>&) {}
    // The scroll position of a component other than an input field.
    virtual void SetComponentScrollPos(const std::shared_ptr<vd2lib::IfType>&, int32_t, int32_t) {}
    // Answers the component's pause button.
    virtual void PauseContinue(const std::shared_ptr<vd2lib::IfType>&) {}
    // What a web-content view fills its address from.
    virtual const http::CRMData::ClientDataProvider* GetEndpointURLProvider() { return nullptr; }
    // The local player's appearance, none before there is one.
    virtual const vd2lib::PlayerModel* GetLocalPlayerModel() { return nullptr; }
    // The bitmap font of a font group, none when it cannot be loaded.
    virtual const jstring::PixfontGeneric* GetFont(int32_t) { return nullptr; }
    // The client the session commands act on; none outside a client, where
    // those commands push their neutral values.
    virtual Client* GetClient() { return nullptr; }
    virtual void DestroyOverlay(int32_t) {}
    // The one input field that takes the keys.
    virtual void SetFocusedComponent(const std::shared_ptr<vd2lib::IfType>&) {}
    virtual void ClearFocusedComponent() {}
    virtual std::shared_ptr<vd2lib::IfType> GetFocusedComponent() { return nullptr; }

    // ---- The client's records the 7000 to 7899 commands use ----
    // None when the host has no such record (the commands then answer as
    // for a subject that does not exist).
    virtual highlight::HighlightManager* GetHighlightManager() { return nullptr; }
    virtual objtags::ObjTagManager* GetObjTagManager() { return nullptr; }
    virtual DBTableIndexCache* GetDBTableIndexCache() { return nullptr; }
    virtual loottracker::LootTrackerSaveHandler* GetLootTrackerSaveHandler() { return nullptr; }
    virtual HiscoresManager* GetHiscoresManager() { return nullptr; }
};

}  // namespace tvk::quellmark
