#pragma once
// The one way the rest of the client starts client scripts: hook requests
// built from a component's hook when it fires, and triggered scripts run by
// game events (an NPC added, an object stack changed ...). The static facade
// forwards to the one runner, which keeps the objects the scripts' entity
// commands act on; they stay set after a run.
//
// The runner finds and runs scripts through the script engine installed on
// it; without one no script exists, so a trigger reports that none ran.
// Logic thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellclient/script/hook_arg.h"

namespace tvk::quellmark {

namespace vd2lib {
class IfType;
}
class ClientObj;

// One hook firing: argument 0 names the script, the rest become its locals.
struct HookReq {
    std::vector<HookArg> m_args;
    bool m_mouseEvent = false;
    std::shared_ptr<vd2lib::IfType> m_source;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    int32_t m_opIndex = 0;
    std::shared_ptr<vd2lib::IfType> m_drop;
    int32_t m_keyCode = 0;
    int32_t m_keyChar = 0;
    std::string m_opBase;
    int32_t m_nesting = 0;
    vd2lib::ClientTriggerType::ID m_triggerType = vd2lib::ClientTriggerType::CLIENTSCRIPT;
};

// What finds and runs the scripts. The interpreter installs itself; tests
// may install their own to see which scripts the client starts.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    // False when no script is registered for the trigger.
    virtual bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                            int32_t maxOps) = 0;
    virtual void RunHook(const HookReq& request, int32_t maxOps) = 0;
};

class ScriptRunnerImpl {
public:
    bool ExecuteScript(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps);
    void ExecuteScript(const HookReq& request, int32_t maxOps);

    void SetEngine(ScriptEngine* engine) { m_engine = engine; }
    ScriptEngine* GetEngine() const { return m_engine; }

    int32_t m_activeNpc = -1;
    int32_t m_activePlayer = -1;
    vd2lib::CoordGrid m_activeTile;
    vd2lib::CoordGrid m_activeObjTile;
    std::weak_ptr<ClientObj> m_activeObj;

private:
    ScriptEngine* m_engine = nullptr;
};

extern ScriptRunnerImpl g_SRStatics;

class ScriptRunner {
public:
    // The operation limit every caller in the client passes.
    static constexpr int32_t DEFAULT_MAX_OPS = 500000;
    static constexpr int32_t ONLOAD_MAX_OPS = 5000000;

    static bool ExecuteScript(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                              int32_t maxOps) {
        return g_SRStatics.ExecuteScript(trigger, subject, category, maxOps);
    }
    static void ExecuteScript(const HookReq& request, int32_t maxOps) { g_SRStatics.ExecuteScript(request, maxOps); }

    static void SetActiveNPC(int32_t index) { g_SRStatics.m_activeNpc = index; }
    static void SetActivePlayer(int32_t index) { g_SRStatics.m_activePlayer = index; }
    static void SetActiveTile(int32_t level, int32_t x, int32_t z) {
        g_SRStatics.m_activeTile = vd2lib::CoordGrid(level, x, z);
    }
    static void SetActiveObj(const vd2lib::CoordGrid& tile, std::weak_ptr<ClientObj> obj) {
        g_SRStatics.m_activeObjTile = tile;
        g_SRStatics.m_activeObj = std::move(obj);
    }
};

}  // namespace tvk::quellmark
