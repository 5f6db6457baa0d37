#pragma once
// The one way the rest of the client starts client scripts: hook requests
// built from a component's hook when it fires, and triggered scripts run by
// game events (an NPC added, an object stack changed ...). The static facade
// forwards to the one runner, which keeps the objects the scripts' entity
// commands act on; they stay set after a run.
//
// Triggered scripts and hook requests go through the script engine installed
// on the runner: the client installs the interpreter at start-up; tests may
// install their own to see which scripts the client starts. Without one no
// script exists, so a trigger reports that none ran.
//
// The interpreter is a stack machine over one script at a time: an int and a
// string stack of 1000 entries, the running script's locals, up to 50
// suspended callers and five local int arrays of up to 5000 entries. A fault
// (bad index, missing gosub target, the operation limit, a command's own
// fault) ends the run with an error report; a command that reports it has
// raised stops the run quietly. After every run the deferred events run: the
// component ops scripts queued, then a requested modal close.
// Logic thread only; a run never starts inside another.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/script/client_script.h"
#include "quellclient/script/hook_arg.h"
#include "quellclient/script/script_host.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"
#include "quellmark/vd2lib/shared/coord_grid.h"
#include "quellmark/vd2lib/shared/map_element_position.h"
#include "tvl/diagnostics/error_capture.h"

namespace tvk::game {
class BaseVarType;
class VarValue;
}  // namespace tvk::game

namespace tvk::quellmark {

namespace vd2lib {
class IfType;
}
namespace vd2lib::social {
class ClanSettings;
class ClanChannel;
}  // namespace vd2lib::social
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
    // A wheel request: its rotation, which the script reads as the mouse y.
    bool m_scrollEvent = false;
    int32_t m_scrollRotation = 0;
    std::string m_opBase;
    int32_t m_nesting = 0;
    vd2lib::ClientTriggerType::ID m_triggerType = vd2lib::ClientTriggerType::CLIENTSCRIPT;
};

// What finds and runs the scripts.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    // False when no script is registered for the trigger.
    virtual bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                            int32_t maxOps) = 0;
    virtual void RunHook(const HookReq& request, int32_t maxOps) = 0;
};

// A suspended caller: its script, where it resumes and its locals.
struct ClientGosubFrame {
    shared_ptr<ClientScript> m_script;
    int32_t m_pc = 0;
    std::vector<int32_t> m_intLocals;
    std::vector<std::string> m_stringLocals;

    void SwapLocals(std::vector<int32_t>& intLocals, std::vector<std::string>& stringLocals) {
        m_intLocals.swap(intLocals);
        m_stringLocals.swap(stringLocals);
    }
};

class ScriptRunnerImpl;
// The handler of one row of engine commands: 0 it raised an error and the
// script stops, 1 done, 2 not one of its commands. fromStack is only ever
// true for the rows of the component commands, whose 2000-range forms take
// the component id from the stack.
namespace command_result {
// What a handler returns, and the error type a script fault raises.
constexpr int32_t STOPPED = 0;
constexpr int32_t DONE = 1;
constexpr int32_t UNKNOWN = 2;
constexpr int32_t FAULT = 1;
}  // namespace command_result
using CommandHandler = int (*)(ScriptRunnerImpl& runner, ScriptOp op, const ClientScript& script, bool secondary,
                               bool fromStack);

// One row of the command table: the row takes every (folded) command above
// the previous row's bound up to its own, gaps between the hundreds included.
struct CommandRow {
    int32_t m_upperBound;
    bool m_takesFromStack;
};

class ScriptRunnerImpl {
public:
    static constexpr int32_t STACK_SIZE = 1000;
    static constexpr int32_t MAX_FRAMES = 50;
    static constexpr int32_t ARRAY_COUNT = 5;
    static constexpr int32_t MAX_ARRAY_SIZE = 5000;
    // The highest command number; anything above it is unknown.
    static constexpr int32_t LAST_COMMAND = 8099;
    static constexpr size_t COMMAND_ROWS = 45;
    // The error report's length: the trace of scripts and their arguments,
    // and the whole report with the message.
    static constexpr size_t MAX_ERROR_TRACE = 768;
    static constexpr size_t MAX_ERROR_REPORT = 1024;
    // The first placeholder of a hook's int arguments (mouse x); the last is
    // the key char.
    static constexpr int32_t PLACEHOLDER_MOUSE_X = static_cast<int32_t>(0x80000001u);
    static constexpr int32_t PLACEHOLDER_KEY_CHAR = static_cast<int32_t>(0x80000009u);
    static constexpr const char* EVENT_OPBASE = "event_opbase";

    struct TriggerOpRequest {
        int32_t m_op = 0;
        int32_t m_componentId = -1;
        int32_t m_componentSubId = -1;
        int32_t m_objId = -1;
    };

    ScriptRunnerImpl();

    // ---- Starting runs (through the installed engine) ----
    bool ExecuteScript(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps);
    void ExecuteScript(const HookReq& request, int32_t maxOps);

    // ---- Starting runs (the interpreter itself) ----
    void ExecuteHook(const HookReq& request, int32_t maxOps, int32_t warnAt);
    bool ExecuteTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps,
                        int32_t warnAt);
    bool ExecuteStringScriptTrigger(std::string& out, vd2lib::ClientTriggerType::ID trigger, int32_t subject,
                                    int32_t category, int32_t maxOps);
    bool ExecuteHeldObjOverlayTrigger(const std::shared_ptr<vd2lib::IfType>& component, int32_t maxOps,
                                      int32_t warnAt);
    void OnLoad(int32_t group);
    // Runs a script whose locals are prepared.
    void ExecuteScriptInner(shared_ptr<ClientScript>& script, int32_t maxOps, int32_t warnAt);

    // ---- The installed pieces ----
    void SetEngine(ScriptEngine* engine) { m_engine = engine; }
    ScriptEngine* GetEngine() const { return m_engine; }
    void SetHost(ScriptHost* host) { m_host = host; }
    ScriptHost* GetHost() const { return m_host; }
    // Installs the handler of the table row with this upper bound (999,
    // 1099, ... 8099); null leaves the row's commands unknown. False when no
    // row has that bound.
    static bool SetCommandHandler(int32_t upperBound, CommandHandler handler);
    // Back to the families the runner has of its own (100 to 999), every
    // other row without a handler.
    static void ResetCommandHandlers();
    // The rows in bound order, and the row a folded command falls in (-1
    // above the last bound).
    static const std::array<CommandRow, COMMAND_ROWS>& GetCommandRows();
    static int32_t FindCommandRow(int32_t foldedOp);

    // ---- What command handlers use ----
    void PushInt(int32_t v);
    int32_t PopInt();
    void PushString(std::string s);
    std::string PopString();
    int32_t GetIntStackSize() const { return m_intStackPointer; }
    int32_t GetStringStackSize() const { return m_stringStackPointer; }
    bool PopValueOfType(const game::BaseVarType* type, game::VarValue& out);
    ErrorCapture& GetErrorCapture() { return m_errorCapture; }
    const std::vector<int32_t>& GetIntLocals() const { return m_intLocals; }
    const std::vector<std::string>& GetStringLocals() const { return m_stringLocals; }
    bool IsExecuting() const { return m_executingScript; }
    // The op of a component queued to run after the script (op 1 to 10).
    bool QueueTriggerOp(int32_t op, const std::shared_ptr<vd2lib::IfType>& component);
    // A modal close after the run, unless closes are disallowed.
    void RequestIfClose() {
        if (!m_ifCloseDisallowed) m_closeRequested = true;
    }
    // The component a component command acts on: the active one (secondary
    // picks the second), or with fromStack the component of that id, none
    // for -1. A command that gets none raises and stops.
    std::shared_ptr<vd2lib::IfType> SafeGetComponent(int32_t id, bool fromStack, bool secondary) const;
    // The trace of the last error end (for the developer and the tests).
    const std::string& GetLastErrorReport() const { return m_lastErrorReport; }

    void ResetStackFrame();
    void RunDeferredEvents();
    // Forgets the active subjects (components, map element, NPC, player,
    // location, tile, ground object, clan settings and channel) and the
    // queued component ops: they name what one client's session showed,
    // which the next session or client does not have.
    void ResetActiveSubjects();

    // An engine command through the table: the 2000-range component forms
    // folded with the from-stack flag, then the handler of the command's
    // row. 0 the handler raised and the script stops, 1 done, 2 unknown.
    int32_t ExecuteOtherCommand(ScriptOp op, const ClientScript& script, bool secondary);

    // ---- Command families ----
    // Dynamic components: 100 to 104 create and delete children of layers
    // and entity overlay layers, 200 to 203 find components into the active
    // slot.
    int32_t ExecuteCommand100To999(ScriptOp op, const ClientScript& script, bool secondary);
    // Component commands: the plain form acts on the active component, the
    // from-stack form (2000 up) on the component whose id it pops first.
    // Position, size, visibility and the mouse blockers.
    int32_t ExecuteCommand1000To1099Or2000To2099(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    // Look, text, input fields and web-content views.
    int32_t ExecuteCommand1100To1199Or2100To2199(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    // Objects and models shown.
    int32_t ExecuteCommand1200To1299Or2200To2299(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    // Options, dragging and option keys.
    int32_t ExecuteCommand1300To1399Or2300To2399(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    // Hooks.
    int32_t ExecuteCommand1400To1499Or2400To2499(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    // Component queries: geometry read back (1500s, 2500s by id), scroll,
    // look and input-field state (1600s, 2600s), objects, sub-ids and
    // web-content views (1700s, 2700s), option names and deep-link ids
    // (1800s, 2800s), resize hooks and trigger-ops (1900s, 2900s).
    int32_t ExecuteCommand1500To1599(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand1600To1699(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand1700To1799(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand1800To1899(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand1900To1999Or2900To2999(ScriptOp op, const ClientScript& script, bool secondary,
                                                bool fromStack);
    int32_t ExecuteCommand2500To2599(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand2600To2699(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand2700To2799(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand2800To2899(ScriptOp op, const ClientScript& script, bool secondary);
    // Chat lines, the server's dialogs, player acts, modal close and the
    // client-wide switches.
    int32_t ExecuteCommand3100To3199(ScriptOp op, const ClientScript& script, bool secondary);
    // Sounds, songs and the script-visible options.
    int32_t ExecuteCommand3200To3299(ScriptOp op, const ClientScript& script, bool secondary);
    // Inventories, skills, coordinates and session values.
    int32_t ExecuteCommand3300To3399(ScriptOp op, const ClientScript& script, bool secondary);
    // Enum look-ups and key state.
    int32_t ExecuteCommand3400To3499(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand3500To3599(ScriptOp op, const ClientScript& script, bool secondary);
    // Friends, ignores and the friends chat channel with their sort orders.
    int32_t ExecuteCommand3600To3699(ScriptOp op, const ClientScript& script, bool secondary);
    // Integer maths, bits and the 14-bit angle circle.
    int32_t ExecuteCommand4000To4099(ScriptOp op, const ClientScript& script, bool secondary);
    // Strings, characters and dates.
    int32_t ExecuteCommand4100To4199(ScriptOp op, const ClientScript& script, bool secondary);
    // Object type fields and the object search.
    int32_t ExecuteCommand4200To4299(ScriptOp op, const ClientScript& script, bool secondary);
    // Chat privacy, history reads, sending chat and the keyword filter.
    int32_t ExecuteCommand5000To5099(ScriptOp op, const ClientScript& script, bool secondary);
    // The component a component command acts on, its id popped first in the
    // from-stack form; none raises.
    std::shared_ptr<vd2lib::IfType> PopCommandComponent(bool secondary, bool fromStack);
    // Option keys of a component: option 0 to 9, or 10 the target option.
    void CcIfSetOpOptKey(vd2lib::IfType& component, int32_t option, const std::vector<uint8_t>& keys,
                         const std::vector<uint8_t>& modifiers);
    void CcIfSetOpOptKeyRate(vd2lib::IfType& component, int32_t option, int32_t first, int32_t second,
                             ErrorCapture& error);
    void CcIfSetOpOptKeyIgnoreHeld(vd2lib::IfType& component, int32_t option, ErrorCapture& error);

    // Global minimenu entries and NPCs (6700s), locations and ground objects
    // (6800s), players and the active tile (6900s), the minimenu entry under
    // the mouse and a tile's ground objects (7100s), string-list variables
    // and minimenu entries by index (7400s).
    int32_t ExecuteCommand6700To6799(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand6800To6899(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand6900To6999(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand7100To7199(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand7400To7499(ScriptOp op, const ClientScript& script, bool secondary);
    // The minimenu entry queries by entry index; each pushes its neutral
    // answer for an index that names no entry.
    void DoMinimenuOpTypeAt(int32_t index);
    void DoMinimenuTextAt(int32_t index);
    void DoMinimenuFindNPCAt(int32_t index);
    void DoMinimenuFindLocAt(int32_t index);
    void DoMinimenuFindObjAt(int32_t index);
    void DoMinimenuFindPlayerAt(int32_t index);
    void DoMinimenuCoordAt(int32_t index);
    void DoMinimenuObjTypeAt(int32_t index);
    void DoMinimenuFindComponentAt(int32_t index);
    // ---- Window, screenshots, camera and view ----
    // Window mode and size, always-on-top, the display ratio, screenshots.
    int32_t ExecuteCommand5300To5399(ScriptOp op, const ClientScript& script, bool secondary);
    // The follow camera's angles and height.
    int32_t ExecuteCommand5500To5599(ScriptOp op, const ClientScript& script, bool secondary);
    // The 3-D view's zooms and limits, the interface zoom and quality, the
    // safe area and the pop-out side bars.
    int32_t ExecuteCommand6200To6299(ScriptOp op, const ClientScript& script, bool secondary);
    // ln 2, for the scripts' logarithmic view zoom: zoom 128 is 0 and every
    // doubling adds 256.
    static const double LOG_E_2;
    static int32_t ConvertCameraLogarithmicToLinearScale(int32_t log);
    static int32_t ConvertCameraLinearToLogarithmicScale(int32_t zoom);
    // The logout window and partner sign-ins.
    int32_t ExecuteCommand5600To5699(ScriptOp op, const ClientScript& script, bool secondary);
    // The world list, type parameters, input forms and device facts.
    int32_t ExecuteCommand6500To6599(ScriptOp op, const ClientScript& script, bool secondary);
    // The world map.
    int32_t ExecuteCommand6600To6699(ScriptOp op, const ClientScript& script, bool secondary);
    // Achievements, clans and the market.
    int32_t ExecuteCommand3700To3799(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand3800To3899(ScriptOp op, const ClientScript& script, bool secondary);
    int32_t ExecuteCommand3900To3999(ScriptOp op, const ClientScript& script, bool secondary);
    // ---- End of window, screenshots, camera and view ----
    // Overlay layers on the active NPC, player, location or a tile, and the
    // minimap's zoom, dot styles and switches.
    int32_t ExecuteCommand7200To7299(ScriptOp op, const ClientScript& script, bool secondary);

    // Highlight channels and their subjects, and the object tags.
    int32_t ExecuteCommand7000To7099(ScriptOp op, const ClientScript& script, bool secondary);
    // Database tables through their indexes: find, refine, step, read.
    int32_t ExecuteCommand7500To7599(ScriptOp op, const ClientScript& script, bool secondary);
    // The loot tracker.
    int32_t ExecuteCommand7600To7699(ScriptOp op, const ClientScript& script, bool secondary);
    // High-score lookups.
    int32_t ExecuteCommand7800To7899(ScriptOp op, const ClientScript& script, bool secondary);
    // Sorting and shuffling the local int arrays.
    int32_t ExecuteCommand8000To8099(ScriptOp op, const ClientScript& script, bool secondary);

    // ---- State the facade and the commands share ----
    std::array<std::shared_ptr<vd2lib::IfType>, 2> m_activeComponent;
    vd2lib::worldmap::MapElementPosition m_activeMapElement;
    int32_t m_activeNpc = -1;
    LocInfo m_activeLoc;
    int32_t m_activePlayer = -1;
    vd2lib::CoordGrid m_activeTile;
    vd2lib::CoordGrid m_activeObjTile;
    std::weak_ptr<ClientObj> m_activeObj;
    // Chosen by the clan commands; slot -1 is the listened-to settings.
    std::shared_ptr<const vd2lib::social::ClanSettings> m_activeClanSettings;
    int32_t m_activeClanSettingsSlot = -1;
    std::shared_ptr<const vd2lib::social::ClanChannel> m_activeClanChannel;
    int32_t m_activeClanChannelSlot = -1;
    bool m_closeRequested = false;
    bool m_ifCloseDisallowed = false;
    int32_t m_hookNesting = 0;
    std::deque<TriggerOpRequest> m_triggerOps;
    // The database rows the last find or list-all gave, the next one to hand
    // out and their table; kept from run to run.
    std::vector<int32_t> m_dbResultRows;
    uint32_t m_dbResultCursor = 0;
    int32_t m_dbResultTable = -1;
    // The last high-score entry a script read.
    HiscoresEntry m_hiscoresEntry;

private:
    enum class End { RUNNING, NORMAL, ERROR, STOP };

    void PrepareLocals(const ClientScript& script);
    End Run(int32_t maxOps, int32_t warnAt);
    End Step(int32_t op, int32_t operand, const std::string& text);
    End Gosub(int32_t id);
    void ReturnFromGosub();
    int32_t ReplacePlaceholder(int32_t value, const HookReq& request) const;
    void WarnAtOpCount(int32_t ops, int32_t maxOps) const;
    void WriteErrorReport();
    void Fault(const char* what);
    int32_t CreateDynamicChild(const std::shared_ptr<vd2lib::IfType>& parent, int32_t parentId, int32_t type,
                               int32_t index, bool overlay, bool secondary);
    // The shared bodies of the 1600s/2600s and 1700s/2700s: one query of a
    // component, byId for the 2000-range form.
    int32_t QueryComponentLook(int32_t query, const vd2lib::IfType& component, bool byId);
    int32_t QueryComponentContent(int32_t query, const vd2lib::IfType& component, bool byId);
    int32_t EmptyDynamicChildren(const std::shared_ptr<vd2lib::IfType>& parent, int32_t parentId, bool overlay);

    bool m_executingScript = false;
    std::vector<int32_t> m_intLocals;
    std::vector<std::string> m_stringLocals;
    std::array<int32_t, ARRAY_COUNT> m_arraySizes {};
    std::array<std::array<int32_t, MAX_ARRAY_SIZE>, ARRAY_COUNT> m_arrays {};
    std::array<int32_t, STACK_SIZE> m_intStack {};
    int32_t m_intStackPointer = 0;
    std::array<std::string, STACK_SIZE> m_stringStack;
    int32_t m_stringStackPointer = 0;
    int32_t m_gosubDepth = 0;
    std::array<ClientGosubFrame, MAX_FRAMES> m_frames;
    ErrorCapture m_errorCapture {true};

    // The running script and its program counter: wide, so that a jump by
    // any offset lands outside the script rather than wrapping into it.
    shared_ptr<ClientScript> m_script;
    int64_t m_pc = -1;
    std::string m_lastErrorReport;

    ScriptEngine* m_engine = nullptr;
    ScriptHost* m_host = nullptr;
    static std::array<CommandHandler, COMMAND_ROWS> m_commandHandlers;
};

extern ScriptRunnerImpl g_SRStatics;

// The interpreter as the engine the client installs.
class InterpreterEngine : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                    int32_t maxOps) override {
        return g_SRStatics.ExecuteTrigger(trigger, subject, category, maxOps, 0);
    }
    void RunHook(const HookReq& request, int32_t maxOps) override { g_SRStatics.ExecuteHook(request, maxOps, 0); }
};
extern InterpreterEngine g_interpreterEngine;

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
    static bool ExecuteStringScriptTrigger(std::string& out, vd2lib::ClientTriggerType::ID trigger, int32_t subject,
                                           int32_t category, int32_t maxOps) {
        return g_SRStatics.ExecuteStringScriptTrigger(out, trigger, subject, category, maxOps);
    }
    static bool ExecuteHeldObjOverlayTrigger(const std::shared_ptr<vd2lib::IfType>& component, int32_t maxOps) {
        return g_SRStatics.ExecuteHeldObjOverlayTrigger(component, maxOps, 0);
    }
    static void OnLoad(int32_t group) { g_SRStatics.OnLoad(group); }

    static void SetActiveNPC(int32_t index) { g_SRStatics.m_activeNpc = index; }
    static void SetActivePlayer(int32_t index) { g_SRStatics.m_activePlayer = index; }
    static void SetActiveLoc(const LocInfo& loc) { g_SRStatics.m_activeLoc = loc; }
    static void SetActiveTile(int32_t level, int32_t x, int32_t z) {
        g_SRStatics.m_activeTile = vd2lib::CoordGrid(level, x, z);
    }
    static void SetActiveObj(const vd2lib::CoordGrid& tile, std::weak_ptr<ClientObj> obj) {
        g_SRStatics.m_activeObjTile = tile;
        g_SRStatics.m_activeObj = std::move(obj);
    }
    static void DisallowIfClose() { g_SRStatics.m_ifCloseDisallowed = true; }
    static void AllowIfClose() { g_SRStatics.m_ifCloseDisallowed = false; }
};

}  // namespace tvk::quellmark
