// Starting runs: hook requests with their placeholders, triggered scripts,
// the string and held-object triggers, on-load hooks, and the deferred
// events after every run.
#include "quellclient/script/script_runner.h"

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark {

// Both the static facade and the interpreter engine act on this object, so a start goes out and
// comes back to it: ExecuteScript calls the engine's RunTrigger, which calls ExecuteTrigger here,
// and a hook takes the same way through RunHook to ExecuteHook.
ScriptRunnerImpl g_SRStatics;
// Holds no state of its own. It has no effect until it is passed to SetEngine, as the runner
// starts with a null engine.
InterpreterEngine g_interpreterEngine;

namespace {

constexpr int32_t TRIGGER_OP_MIN = 1;
constexpr int32_t TRIGGER_OP_MAX = 10;

}  // namespace

bool ScriptRunnerImpl::ExecuteScript(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                                     int32_t maxOps) {
    if (m_engine == nullptr) {
        return false;
    }
    return m_engine->RunTrigger(trigger, subject, category, maxOps);
}

// Gives no result: without an engine the request is dropped silently.
void ScriptRunnerImpl::ExecuteScript(const HookReq& request, int32_t maxOps) {
    if (m_engine != nullptr) {
        m_engine->RunHook(request, maxOps);
    }
}

// Turns one int argument of a hook into the event's value, or returns it unchanged if it is none
// of the nine placeholders. A missing component reads as -1, both for its id and its sub-id.
int32_t ScriptRunnerImpl::ReplacePlaceholder(int32_t value, const HookReq& request) const {
    auto idOf = [](const std::shared_ptr<vd2lib::IfType>& component) { return component ? component->m_id : -1; };
    auto subIdOf = [this](const std::shared_ptr<vd2lib::IfType>& component) {
        return component && m_host != nullptr ? m_host->GetComponentSubId(*component) : -1;
    };
    // The placeholders have the top bit set and are negative as int32_t, so the comparison is made
    // unsigned.
    switch (static_cast<uint32_t>(value)) {
        case 0x80000001u: return request.m_mouseX;
        case 0x80000002u: return request.m_mouseY;
        case 0x80000003u: return idOf(request.m_source);
        case 0x80000004u: return request.m_opIndex;
        case 0x80000005u: return subIdOf(request.m_source);
        case 0x80000006u: return idOf(request.m_drop);
        case 0x80000007u: return subIdOf(request.m_drop);
        case 0x80000008u: return request.m_keyCode;
        case 0x80000009u: return request.m_keyChar;
        default: return value;
    }
}

// Finds the script first and resets the interpreter only once there is one, so a request that
// names no script leaves stacks and locals as they were. Then it fills the locals from the
// arguments and runs.
void ScriptRunnerImpl::ExecuteHook(const HookReq& request, int32_t maxOps, int32_t warnAt) {
    if (request.m_args.empty()) return;
    const HookArg& first = request.m_args[0];
    shared_ptr<ClientScript> script;
    if (vd2lib::ClientTriggerType::IsMelTypeSubjectTriggerType(request.m_triggerType)) {
        // Element scripts are found by the element's type, then its category.
        if (!first.IsMapPos()) {
            LOG_WARN("Map element hook without a map position, argument type %d", int32_t(first.GetType()));
            return;
        }
        // Set before the look-up, so the element stays active even if no script is found for it.
        m_activeMapElement = first.MapPos();
        const int32_t type = m_activeMapElement.m_typeId;
        const int32_t category = m_host != nullptr ? m_host->GetMapElementCategory(type) : -1;
        script = ClientScript::Get(request.m_triggerType, type, category);
    } else {
        if (!first.IsInt()) {
            LOG_WARN("Script hook without a script id, argument type %d", int32_t(first.GetType()));
            return;
        }
        script = ClientScript::Get(first.IntValue());
    }
    if (!script) return;

    ResetStackFrame();
    m_hookNesting = request.m_nesting;
    // Must come before the loop, which writes only into locals that already exist.
    PrepareLocals(*script);
    size_t ints = 0;
    size_t strings = 0;
    // Starts at 1 because argument 0 named the script or gave the map position.
    for (size_t i = 1; i < request.m_args.size(); ++i) {
        const HookArg& arg = request.m_args[i];
        if (arg.IsString()) {
            // Ints and strings are numbered separately: after the script id, the arguments 5, "a",
            // 7 become int locals 0 and 1 and string local 0. Arguments beyond the script's locals
            // are dropped. The text "event_opbase" stands for the request's op base.
            if (strings < m_stringLocals.size())
                m_stringLocals[strings] = arg.StrValue() == EVENT_OPBASE ? request.m_opBase : arg.StrValue();
            ++strings;
        } else if (arg.IsInt()) {
            if (ints < m_intLocals.size()) m_intLocals[ints] = ReplacePlaceholder(arg.IntValue(), request);
            ++ints;
        } else {
            // Hook lists come from the archive: an argument of another kind is
            // left out instead of stopping the client.
            LOG_WARN("args[%d] of unexpected type %d", static_cast<int32_t>(i), int32_t(arg.GetType()));
        }
    }
    ExecuteScriptInner(script, maxOps, warnAt);
}

// True means that a script was found and run, not that it ended without a fault. When none is
// found the interpreter's state is left alone.
bool ScriptRunnerImpl::ExecuteTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                                      int32_t maxOps, int32_t warnAt) {
    shared_ptr<ClientScript> script = ClientScript::Get(trigger, subject, category);
    if (!script) return false;
    ResetStackFrame();
    // A trigger has no request to take the nesting from; without this the value of an earlier hook
    // would remain.
    m_hookNesting = 0;
    PrepareLocals(*script);
    ExecuteScriptInner(script, maxOps, warnAt);
    return true;
}

// Runs the trigger in the interpreter itself, not through the installed engine, and takes the
// string the script left on top of the stack. The result can be true with an empty out: the script
// ran but raised an error or left no string.
bool ScriptRunnerImpl::ExecuteStringScriptTrigger(std::string& out, vd2lib::ClientTriggerType::ID trigger,
                                                  int32_t subject, int32_t category, int32_t maxOps) {
    const bool ran = ExecuteTrigger(trigger, subject, category, maxOps, 0);
    if (ran && !m_errorCapture.IsRaised() && m_stringStackPointer > 0) {
        out = PopString();
        return true;
    }
    // Clears whatever text the caller passed in, so no old value is taken for the script's answer.
    out.clear();
    return ran;
}

bool ScriptRunnerImpl::ExecuteHeldObjOverlayTrigger(const std::shared_ptr<vd2lib::IfType>& component,
                                                    int32_t maxOps, int32_t warnAt) {
    if (!component || m_host == nullptr) return false;
    const int32_t overlay = m_host->GetComponentOverlayId(*component);
    if (overlay == -1) {
        TVK_ASSERT_MSG(overlay != -1, "graphic->m_overlayId != -1");
        return false;
    }
    const int32_t obj = m_host->GetComponentObjId(*component);
    shared_ptr<ClientScript> script =
        ClientScript::Get(vd2lib::ClientTriggerType::HELD_OBJ_OVERLAY, obj, m_host->GetObjCategory(obj));
    if (!script) return false;
    ResetStackFrame();
    m_hookNesting = 0;
    PrepareLocals(*script);
    // The script receives the overlay id as its first int local. This has to follow PrepareLocals,
    // and a script without int locals simply runs without it.
    if (!m_intLocals.empty()) m_intLocals[0] = overlay;
    // Component commands in their plain form read slot 0, so the script acts on this component
    // without naming it.
    m_activeComponent[0] = component;
    ExecuteScriptInner(script, maxOps, warnAt);
    return true;
}

// Opens the interface and gathers all its hooks before the first one runs. Each hook's component
// becomes the request's source, which is what the source placeholders resolve to.
void ScriptRunnerImpl::OnLoad(int32_t group) {
    if (group == -1 || m_host == nullptr) return;
    std::vector<ScriptHost::OnLoadHook> hooks;
    if (!m_host->OpenInterface(group, hooks)) return;
    for (ScriptHost::OnLoadHook& hook : hooks) {
        if (hook.m_args.empty()) continue;
        HookReq request;
        request.m_source = std::move(hook.m_component);
        request.m_args = std::move(hook.m_args);
        // On-load hooks get 5000000 operations, ten times the default limit.
        ExecuteHook(request, ScriptRunner::ONLOAD_MAX_OPS, 0);
    }
}

// Stores ids rather than the component itself, because the script may delete it before the op
// runs. Ops outside 1 to 10 or a null component are refused with false.
bool ScriptRunnerImpl::QueueTriggerOp(int32_t op, const std::shared_ptr<vd2lib::IfType>& component) {
    if (op < TRIGGER_OP_MIN || op > TRIGGER_OP_MAX || !component) return false;
    TriggerOpRequest request;
    request.m_op = op;
    request.m_componentId = component->m_id;
    request.m_componentSubId = m_host != nullptr ? m_host->GetComponentSubId(*component) : -1;
    request.m_objId = m_host != nullptr ? m_host->GetComponentObjId(*component) : -1;
    m_triggerOps.push_back(request);
    return true;
}

// The id counts only with fromStack, and secondary only without it. Either way the result can be
// null, which the caller must handle.
std::shared_ptr<vd2lib::IfType> ScriptRunnerImpl::SafeGetComponent(int32_t id, bool fromStack, bool secondary) const {
    if (!fromStack) return m_activeComponent[secondary ? 1 : 0];
    if (id == -1 || m_host == nullptr) return nullptr;
    return m_host->GetComponent(id, -1);
}

// Runs the queued ops in the order they were queued, then the modal close, so that the ops still
// see the interface that the close may take away.
void ScriptRunnerImpl::RunDeferredEvents() {
    while (!m_triggerOps.empty()) {
        // Copied and removed before the op runs, so an op queued meanwhile joins the end and is
        // handled by this same loop.
        const TriggerOpRequest request = m_triggerOps.front();
        m_triggerOps.pop_front();
        // Without a host the queue is still emptied, so old ops do not wait for a later one.
        if (m_host == nullptr) continue;
        const std::shared_ptr<vd2lib::IfType> component =
            m_host->GetComponent(request.m_componentId, request.m_componentSubId);
        // The component has gone since the op was queued, so the op is dropped.
        if (!component) continue;
        m_host->IfButtonX(request.m_op, component, std::string(), m_host->GetComponentObjId(*component));
    }
    if (m_closeRequested) {
        // Cleared before the call, so a close requested while closing is kept and not wiped
        // afterwards.
        m_closeRequested = false;
        if (m_host != nullptr) m_host->CloseModal();
    }
}

}  // namespace tvk::quellmark
