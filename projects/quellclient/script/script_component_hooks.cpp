// Component commands 1300 to 1499 and their from-stack forms 2300 to 2499:
// option names, dragging, the keys that fire options and the hooks the
// interface walk fires.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark {

namespace {

using vd2lib::HookList;
using vd2lib::IfType;

using namespace command_result;
// A group holds at most this many components: a longer layer chain is a loop
// in the data.
constexpr int GROUP_SIZE = 65536;
constexpr int32_t OPTIONS = IfType::ServerKeyData::OPTIONS;
// The last slot of the per-option arrays. Commands 1351, 1353 and 1355 use it without taking an
// option from the stack, while the other key commands turn script options 1 to 10 into slots 0 to
// 9.
constexpr int32_t TARGET_OPTION = OPTIONS - 1;
constexpr int32_t MAX_KEYS_PER_OPTION = 5;

// The hook each of commands 1400 to 1435 sets, with its transmit list.
struct HookSlot {
    HookList IfType::*hook;
    // Null when the hook has no list of ids to watch; SetHook then refuses a signature that ends
    // in 'Y'.
    std::vector<int32_t> IfType::*transmit;
};
constexpr int32_t FIRST_HOOK = 1400;
constexpr int32_t LAST_COMPONENT_HOOK = 1435;
// Looked up by command number minus 1400, so the position of an entry is its meaning: 1407 reads
// entry 7. The null entry keeps 1414 and later in step, and an entry added or removed in the
// middle would shift every command after it onto the wrong hook.
const std::array<HookSlot, LAST_COMPONENT_HOOK - FIRST_HOOK + 1> HOOKS {{
    {&IfType::m_onClick, nullptr},            // 1400
    {&IfType::m_onHold, nullptr},             // 1401
    {&IfType::m_onRelease, nullptr},          // 1402
    {&IfType::m_onMouseOver, nullptr},        // 1403
    {&IfType::m_onMouseLeave, nullptr},       // 1404
    {&IfType::m_onDrag, nullptr},             // 1405
    {&IfType::m_onTargetLeave, nullptr},      // 1406
    {&IfType::m_onVarTransmit, &IfType::m_varTransmitList},    // 1407
    {&IfType::m_onTimer, nullptr},            // 1408
    {&IfType::m_onOp, nullptr},               // 1409
    {&IfType::m_onDragComplete, nullptr},     // 1410
    {&IfType::m_onClickRepeat, nullptr},      // 1411
    {&IfType::m_onMouseRepeat, nullptr},      // 1412
    {nullptr, nullptr},                       // 1413
    {&IfType::m_onInvTransmit, &IfType::m_invTransmitList},    // 1414
    {&IfType::m_onStatTransmit, &IfType::m_statTransmitList},  // 1415
    {&IfType::m_onTargetEnter, nullptr},      // 1416
    {&IfType::m_onScrollWheel, nullptr},      // 1417
    {&IfType::m_onCounter1418, nullptr},      // 1418
    {&IfType::m_onKey, nullptr},              // 1419
    {&IfType::m_onCounter1420, nullptr},      // 1420
    {&IfType::m_onCounter1421, nullptr},      // 1421
    {&IfType::m_onCounter1422, nullptr},      // 1422
    {&IfType::m_onGroupEvent, nullptr},       // 1423
    {&IfType::m_onSubChange, nullptr},        // 1424
    {&IfType::m_onCounter1425, nullptr},      // 1425
    {&IfType::m_onCounter1426, nullptr},      // 1426
    {&IfType::m_onResize, nullptr},           // 1427
    {&IfType::m_onCounter1428, nullptr},      // 1428
    {&IfType::m_onCounter1429, nullptr},      // 1429
    {&IfType::m_onKeyDown, nullptr},          // 1430
    {&IfType::m_onKeyUp, nullptr},            // 1431
    {&IfType::m_onRebuild, nullptr},          // 1432
    {&IfType::m_onClientEvent, nullptr},      // 1433
    {&IfType::m_onCrmUpdate, nullptr},        // 1434
    {&IfType::m_onTargetVerb, nullptr},       // 1435
}};
// Commands 1436 to 1439 set the input field's own hooks.
const std::array<HookList vd2lib::InputFieldWrapper::*, 4> INPUT_FIELD_HOOKS {
    &vd2lib::InputFieldWrapper::m_onInputHook1436, &vd2lib::InputFieldWrapper::m_onInputSelectionChange,
    &vd2lib::InputFieldWrapper::m_onInputHook1438, &vd2lib::InputFieldWrapper::m_onInputTextChange};

// Splits a UTF-8 signature into its characters; only ASCII ones mean
// anything, the rest stand for int arguments.
std::vector<uint32_t> SignatureCharacters(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        // The lead byte alone decides how many bytes one character takes: 0xC3 gives 2, 0xE2 gives
        // 3. Continuation bytes are skipped without being checked.
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A sequence cut short by the end of the text is shortened to the bytes that are left, so
        // the loop ends exactly at the end of the text.
        if (i + length > text.size()) length = text.size() - i;
        // 0x80 lies outside ASCII, so a multi-byte character can match neither 's' nor 'Y' and
        // counts as one int argument.
        out.push_back(length == 1 ? lead : 0x80u);
        i += length;
    }
    return out;
}

// Whether `candidate` is `component` or lies inside it: among its created
// children (and theirs), or below it in the chain of layers of its group.
bool IsInside(const IfType& candidate, const IfType& component, ScriptHost& host) {
    // A component counts as inside itself, which is what lets command 1301 refuse a component as
    // its own drag parent.
    if (&candidate == &component) return true;
    // Goes down through the created children first, at any depth; empty places in the child list
    // are skipped.
    for (const std::shared_ptr<IfType>& child : component.m_children) {
        if (child && IsInside(candidate, *child, host)) return true;
    }
    // A created component shares its parent's id: only a component of the
    // group itself is looked for by id.
    if (component.m_subId != -1) return false;
    // Climbs from the candidate towards the root instead of searching downwards. If the candidate
    // has layer 7 and component 7 has layer 3, a test against component 3 sees 7, then 3, and
    // succeeds. Layer -1 ends the chain, and so does an id the host cannot find.
    int32_t layer = candidate.m_layer;
    for (int step = 0; layer != -1 && step < GROUP_SIZE; ++step) {
        if (layer == component.m_id) return true;
        const std::shared_ptr<IfType> above = host.GetComponent(layer, -1);
        if (!above) return false;
        layer = above->m_layer;
    }
    return false;
}

}  // namespace

// Replaces the keys and modifiers of one option. The option is a slot counted from 0 that the
// callers have already checked, and the two lists run in parallel: modifiers[i] belongs to
// keys[i]. An empty key list removes the binding.
void ScriptRunnerImpl::CcIfSetOpOptKey(IfType& component, int32_t option, const std::vector<uint8_t>& keys,
                                       const std::vector<uint8_t>& modifiers) {
    // Clearing keys on a component that never had any must not allocate the key data, because the
    // rate and ignore-held setters take its presence as leave to go on.
    if (!component.m_serverKeyData && keys.empty()) return;
    if (!component.m_serverKeyData) component.m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
    IfType::ServerKeyData& data = *component.m_serverKeyData;
    data.m_keys[size_t(option)] = keys;
    if (!keys.empty()) {
        component.m_hasOpKeys = true;
    } else {
        // Clearing one option says nothing about the others, so the flag is worked out again from
        // all of them. With keys in slots 0 and 3, clearing slot 0 leaves the flag true because of
        // slot 3.
        component.m_hasOpKeys = false;
        for (const std::vector<uint8_t>& list : data.m_keys) component.m_hasOpKeys |= !list.empty();
    }
    data.m_modifiers[size_t(option)] = modifiers;
}

void ScriptRunnerImpl::CcIfSetOpOptKeyRate(IfType& component, int32_t option, int32_t first, int32_t second,
                                           ErrorCapture& error) {
    // Rates live inside the key data, so a script has to set keys on the component before it sets
    // a rate. Clearing the keys later keeps the data, and with it the right to set rates.
    if (!component.m_serverKeyData) {
        error.Raise(FAULT, "Component %d has no option keys to set a rate of", component.m_id);
        return;
    }
    component.m_serverKeyData->m_firstRate[size_t(option)] = first;
    component.m_serverKeyData->m_secondRate[size_t(option)] = second;
}

void ScriptRunnerImpl::CcIfSetOpOptKeyIgnoreHeld(IfType& component, int32_t option, ErrorCapture& error) {
    // The value is stored on the component and not in the key data, yet keys must have been set at
    // some time before, by the same rule as for rates.
    if (!component.m_serverKeyData) {
        error.Raise(FAULT, "Component %d has no option keys to hold", component.m_id);
        return;
    }
    component.m_opKeyIgnoreHeld[size_t(option)] = 2147483647;
}

int32_t ScriptRunnerImpl::ExecuteCommand1300To1399Or2300To2399(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    // Only 1300 to 1309 and 1350 to 1355 exist. The test comes before any pop, so an unknown
    // command leaves the stacks untouched. It uses the 1300 numbering for both forms: a from-stack
    // command has to arrive already brought down to it, with fromStack set.
    if ((number > 1309 && number < 1350) || number > 1355) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
    if (!component) return STOPPED;
    IfType& c = *component;
    // Options named 1 to 10 by the scripts; the reports name the script's value.
    auto optionOutOfRange = [this](int32_t option) {
        // Shared by 1352 and 1354, so both report the same text, which speaks of the key rate for
        // either command.
        LOG_ERROR("setopkeyrate: Op ID out of range: %i", option);
        m_errorCapture.Raise(FAULT, "setopkeyrate: Op ID out of range: %i", option);
        return STOPPED;
    };
    switch (number) {
        case 1300: {
            std::string name = PopString();
            const int32_t option = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // An option outside 1 to 10 is dropped without a fault, unlike in the key commands;
            // its operands have been consumed all the same. Option 1 goes to slot 0.
            if (option >= 1 && option <= 10) c.SetOpName(option - 1, std::move(name));
            return DONE;
        }
        case 1301: {
            const int32_t subId = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The sub-id was pushed last and so is popped first. A lookup that finds nothing gives
            // a null parent, which passes the check below and clears the drag parent.
            std::shared_ptr<IfType> parent = m_host != nullptr ? m_host->GetComponent(id, subId) : nullptr;
            // A drag parent that is the component or lies within it would tie the component's
            // position to itself, so it faults and the old parent stays.
            if (parent && IsInside(*parent, c, *m_host)) {
                m_errorCapture.Raise(FAULT,
                                     "setdraggable: Component %d cannot be dragged in itself or a component inside it",
                                     c.m_id);
                return STOPPED;
            }
            c.m_dragParent = parent;
            return DONE;
        }
        // Flags taken from the stack are true for exactly 1; other values, such as 2 or -1, count
        // as false.
        case 1302: c.m_dragRenderBehaviour = PopInt() == 1; return DONE;
        case 1303: c.m_dragDeadZone = PopInt(); return DONE;
        case 1304: c.m_dragDeadTime = PopInt(); return DONE;
        case 1305:
        case 1306: {
            std::string text = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            (number == 1305 ? c.m_opBase : c.m_targetVerb) = std::move(text);
            return DONE;
        }
        // Removes the option names alone; key bindings and rates of the same options stay.
        case 1307: c.m_ops.clear(); return DONE;
        case 1308: c.m_flag1308 = PopInt() == 1; return DONE;
        case 1309: c.m_dragFlag = PopInt() == 1; return DONE;
        case 1350: {
            // The plain form pushes five key and modifier pairs, the
            // from-stack form one.
            const int32_t pairs = fromStack ? 1 : MAX_KEYS_PER_OPTION;
            std::array<int32_t, MAX_KEYS_PER_OPTION * 2> values {};
            // The last value pushed comes off first, so filling from the end restores the script's
            // order: each key at an even index with its modifier right after it. With one pair,
            // only indexes 1 and 0 are filled.
            for (int32_t i = pairs * 2 - 1; i >= 0; --i) values[size_t(i)] = PopInt();
            const int32_t option = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (option < 1 || option > 10) {
                m_errorCapture.Raise(FAULT, "setopkey: Op ID out of range: %i", option);
                return STOPPED;
            }
            std::vector<uint8_t> keys;
            std::vector<uint8_t> modifiers;
            for (int32_t i = 0; i < pairs; ++i) {
                const int32_t key = values[size_t(i * 2)];
                // A negative key ends the list and later pairs are ignored. The values 65, 0, 66,
                // 1, -1 give keys 65 and 66 with modifiers 0 and 1. If the very first key is
                // negative the list is empty, which clears the option.
                if (key < 0) break;
                keys.push_back(static_cast<uint8_t>(key));
                modifiers.push_back(static_cast<uint8_t>(values[size_t(i * 2 + 1)]));
            }
            CcIfSetOpOptKey(c, option - 1, keys, modifiers);
            return DONE;
        }
        case 1351: {
            const int32_t modifier = PopInt();
            const int32_t key = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The list always has one entry, so this command can replace the key of the target
            // slot but cannot clear it.
            CcIfSetOpOptKey(c, TARGET_OPTION, {static_cast<uint8_t>(key)}, {static_cast<uint8_t>(modifier)});
            return DONE;
        }
        case 1352: {
            const int32_t second = PopInt();
            const int32_t first = PopInt();
            const int32_t option = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (option < 1 || option > 10) return optionOutOfRange(option);
            CcIfSetOpOptKeyRate(c, option - 1, first, second, m_errorCapture);
            return m_errorCapture.IsRaised() ? STOPPED : DONE;
        }
        case 1353: {
            const int32_t last = PopInt();
            const int32_t earlier = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The value on top of the stack becomes the first rate and the one below it the
            // second, the other way round from 1352.
            CcIfSetOpOptKeyRate(c, TARGET_OPTION, last, earlier, m_errorCapture);
            return m_errorCapture.IsRaised() ? STOPPED : DONE;
        }
        case 1354: {
            const int32_t option = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (option < 1 || option > 10) return optionOutOfRange(option);
            CcIfSetOpOptKeyIgnoreHeld(c, option - 1, m_errorCapture);
            return m_errorCapture.IsRaised() ? STOPPED : DONE;
        }
        case 1355:
            CcIfSetOpOptKeyIgnoreHeld(c, TARGET_OPTION, m_errorCapture);
            return m_errorCapture.IsRaised() ? STOPPED : DONE;
        default: return UNKNOWN;
    }
}

namespace {

// Sets a hook from the stack: the signature, the transmit ids when it ends
// in 'Y', the arguments and the script id. Everything is counted against
// the stacks before anything is popped, so a short stack or a transmit list
// the hook does not have is the script's fault and leaves the hook as it
// was.
int32_t SetHook(ScriptRunnerImpl& runner, IfType& component, HookList& hook, std::vector<int32_t>* transmit) {
    ErrorCapture& error = runner.GetErrorCapture();
    const std::string signature = runner.PopString();
    if (error.IsRaised()) return STOPPED;
    std::vector<uint32_t> kinds = SignatureCharacters(signature);
    std::vector<int32_t> ids;
    // A trailing 'Y' is a marker and not an argument, so it is removed before the arguments are
    // counted. For "isY" the script id, the int argument, the transmit ids and their count lie on
    // the int stack in that order, with the count on top.
    if (!kinds.empty() && kinds.back() == 'Y') {
        kinds.pop_back();
        if (transmit == nullptr) {
            error.Raise(FAULT, "Hook of component %d takes no transmit list", component.m_id);
            return STOPPED;
        }
        const int32_t count = runner.PopInt();
        if (error.IsRaised()) return STOPPED;
        // The count itself is already off the stack here, so it is compared with the ints that
        // remain. This also bounds the resize below; a negative count becomes an empty list.
        if (count > runner.GetIntStackSize()) {
            error.Raise(FAULT, "Transmit list of %d ids missing from the stack", count);
            return STOPPED;
        }
        ids.resize(size_t(std::max(count, 0)));
        // Popped from the back so that ids[0] is the id the script pushed first.
        for (size_t i = ids.size(); i-- > 0;) ids[i] = runner.PopInt();
    }
    int32_t strings = 0;
    for (const uint32_t kind : kinds) strings += kind == 's' ? 1 : 0;
    const int32_t ints = static_cast<int32_t>(kinds.size()) - strings;
    // One int more than the arguments need, for the script id beneath them: the signature "is"
    // asks for one string and two ints.
    if (strings > runner.GetStringStackSize() || ints + 1 > runner.GetIntStackSize()) {
        error.Raise(FAULT, "Hook arguments \"%s\" missing from the stack", signature.c_str());
        return STOPPED;
    }
    // Slot 0 is kept for the script id and argument n sits in slot n. The arguments are popped
    // last to first, each from the stack its character names.
    HookList args(kinds.size() + 1);
    for (size_t i = kinds.size(); i >= 1; --i)
        args[i] = kinds[i - 1] == 's' ? HookArg(runner.PopString()) : HookArg(runner.PopInt());
    const int32_t script = runner.PopInt();
    // The list is replaced even when the signature had no 'Y', in which case it becomes empty, and
    // even when the hook is being cleared below. No stale ids outlive the hook they were set with.
    if (transmit != nullptr) *transmit = std::move(ids);
    if (script == -1) {
        hook.clear();
    } else {
        args[0] = HookArg(script);
        hook = std::move(args);
    }
    // Set on clearing too, so a true value does not prove that a hook is present.
    component.m_hasHooks = true;
    return DONE;
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand1400To1499Or2400To2499(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    // Slot 1413 holds null member pointers, so it has to be turned away before the table is read.
    if (number == 1413 || number > 1439) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
    if (!component) return STOPPED;
    // Hooks above 1435 belong to the input field wrapper and not to the component, so a component
    // without a wrapper faults before its operands are popped.
    if (number > LAST_COMPONENT_HOOK) {
        vd2lib::InputFieldWrapper* wrapper = component->GetInputFieldWrapper();
        if (wrapper == nullptr) {
            LOG_ERROR("Tried to set InputField-only hook on a component without an InputFieldWrapper");
            m_errorCapture.Raise(FAULT, "Tried to set InputField-only hook on a component without an InputFieldWrapper");
            return STOPPED;
        }
        // 1436 maps to entry 0 and 1439 to entry 3. The null list makes a signature ending in 'Y'
        // a fault for these hooks.
        return SetHook(*this, *component, wrapper->*INPUT_FIELD_HOOKS[size_t(number - LAST_COMPONENT_HOOK - 1)],
                       nullptr);
    }
    const HookSlot& slot = HOOKS[size_t(number - FIRST_HOOK)];
    // The member pointer for the list must be tested before it is applied; null is handed on to
    // mean that the hook takes no list.
    return SetHook(*this, *component, (*component).*slot.hook,
                   slot.transmit != nullptr ? &((*component).*slot.transmit) : nullptr);
}

}  // namespace tvk::quellmark
