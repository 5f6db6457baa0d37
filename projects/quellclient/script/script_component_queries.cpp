// Component queries: what a component is and shows read back onto the
// stacks, for the active component (1500s to 1800s) and for a component
// named by id (2500s to 2800s), the client's deep-link ids, and the two
// commands that ask for something to run after the script: the resize hook
// and a trigger-op.
#include <algorithm>
#include <string>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_tree.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "quellmark/vd2lib/configdecoder/key_consumption_map.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using vd2lib::IfType;

// Compared with "greater than", so scripts at nesting 0 to 9 may queue a resize hook and one at
// nesting 10 may not.
constexpr int32_t MAX_RESIZE_NESTING = 9;
constexpr int32_t TRIGGER_OP_MIN = 1;
constexpr int32_t TRIGGER_OP_MAX = 10;

// The text between two character positions of a UTF-8 text.
std::string CharacterRange(const std::string& text, size_t from, size_t to) {
    // Both ends start at the end of the text, so a position at or past the last character means
    // "up to the end", and a start past it gives an empty result.
    size_t first = text.size();
    size_t last = text.size();
    size_t index = 0;
    // Here index counts characters while pos counts bytes. In "aéb" the characters start at bytes
    // 0, 1 and 3, so the range 1 to 2 gives first 1 and last 3, which cuts out the two bytes of
    // "é".
    for (int pos = 0; pos < static_cast<int>(text.size()); ++index) {
        if (index == from) first = size_t(pos);
        if (index == to) {
            last = size_t(pos);
            break;
        }
        const int before = pos;
        stringtools::GetUTF8NextChar(text.c_str(), pos, static_cast<int>(text.size()));
        // If the decoder does not move on, one byte is stepped over by hand; otherwise the loop
        // would never end on such input.
        if (pos == before) ++pos;
    }
    // Happens when from is greater than to: the loop stops at to before it has seen from, so first
    // is still the text size.
    if (first > last) return {};
    return text.substr(first, last - first);
}

std::string SelectedText(const vd2lib::InputField& field) {
    // The caret can stand before or after the point where the selection began, so the two are
    // ordered first. When they are equal the range is empty and so is the text.
    const size_t lo = std::min(field.GetSelectionStart(), field.GetCaret());
    const size_t hi = std::max(field.GetSelectionStart(), field.GetCaret());
    return CharacterRange(field.GetText(), lo, hi);
}

}  // namespace

// ---- Geometry: 1500s on the active component, 2500s by id ----

namespace {

// Serves both the active and the by-id commands, so the two cannot drift apart. The default branch
// answers query 5, the layer, and relies on both callers having refused anything outside 0 to 5; a
// new query needs their limits raised as well.
int32_t Geometry(const IfType& c, int32_t query) {
    switch (query) {
        case 0: return c.m_renderX;
        case 1: return c.m_renderY;
        case 2: return c.m_renderWidth;
        case 3: return c.m_renderHeight;
        case 4: return c.m_hidden ? 1 : 0;
        default: return c.m_layer;
    }
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand1500To1599(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t query = static_cast<int32_t>(op) - 1500;
    // Checked before the component is popped, so an unknown command leaves the stacks as they
    // were.
    if (query < 0 || query > 5) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, false);
    if (!component) return STOPPED;
    PushInt(Geometry(*component, query));
    return DONE;
}

int32_t ScriptRunnerImpl::ExecuteCommand2500To2599(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t query = static_cast<int32_t>(op) - 2500;
    if (query < 0 || query > 5) return UNKNOWN;
    // The one difference from the 1500s: true takes the component named on the stack instead of
    // the active one.
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, true);
    if (!component) return STOPPED;
    PushInt(Geometry(*component, query));
    return DONE;
}

// ---- Scroll, look and input field: 1600s and 2600s ----

int32_t ScriptRunnerImpl::QueryComponentLook(int32_t query, const IfType& c, bool byId) {
    // Either pointer can be null, for a component that is no input field. Queries that need one
    // then push 0 or an empty string, so the script still finds a result of the type it expects.
    // The key map queries 33 and 34 follow a rule of their own.
    const vd2lib::InputField* field = c.GetInputField();
    const vd2lib::InputFieldAppearance* look = c.GetInputFieldAppearance();
    // The argument is worked out before the lambda runs, so its null test does not protect a call
    // on field. Each caller that reads from field has to test it in the argument too.
    auto fieldInt = [&](int32_t v) { PushInt(field != nullptr ? v : 0); };
    switch (query) {
        // An input field keeps its own scroll position, which takes the place of the component's.
        case 0: PushInt(field != nullptr ? field->GetScrollX() : c.m_scrollX); return DONE;
        case 1: PushInt(field != nullptr ? field->GetScrollY() : c.m_scrollY); return DONE;
        // The only query that depends on byId. For an input field the by-id form gives the
        // selected text and the active form the whole text; other components give their plain text
        // either way.
        case 2:
            if (field == nullptr)
                PushString(c.m_text);
            else
                PushString(byId ? SelectedText(*field) : field->GetText());
            return DONE;
        case 3: PushInt(c.m_scrollWidth); return DONE;
        case 4: PushInt(c.m_scrollHeight); return DONE;
        case 5: PushInt(c.m_modelZoom); return DONE;
        case 6: PushInt(c.m_modelXAngle); return DONE;
        case 7: PushInt(c.m_modelZAngle); return DONE;
        case 8: PushInt(c.m_modelYAngle); return DONE;
        case 9: PushInt(c.m_transparency); return DONE;
        case 10: PushInt(c.m_transparencyBottom); return DONE;
        case 11: PushInt(c.m_colour); return DONE;
        case 12: PushInt(c.m_colour2); return DONE;
        case 13: PushInt(c.m_fillMode); return DONE;
        case 14: PushInt(c.m_flag1127 ? 1 : 0); return DONE;
        case 15: PushInt(c.m_arcStart); return DONE;
        case 16: PushInt(c.m_arcEnd); return DONE;
        case 17: PushInt(look != nullptr ? look->m_textColour : 0); return DONE;
        case 18: PushInt(look != nullptr ? look->m_selectedTextColour : 0); return DONE;
        // The text is stored on the component itself but is reported only while there is an input
        // field.
        case 19: PushString(field != nullptr ? c.m_activeText : std::string()); return DONE;
        case 20: PushInt(look != nullptr ? look->m_selectionBackgroundColour : 0); return DONE;
        case 21: fieldInt(field != nullptr ? field->GetMaxLineWidth() : 0); return DONE;
        case 22: fieldInt(field != nullptr ? field->GetMaxLineCount() : 0); return DONE;
        case 23:
            // The limit is a size_t; without the cap, one above the int32 range could come out
            // negative on the script's stack.
            fieldInt(field != nullptr ? static_cast<int32_t>(std::min<size_t>(field->GetCharacterLimit(), INT32_MAX)) : 0);
            return DONE;
        case 24: fieldInt(field != nullptr && field->HasFocus() ? 1 : 0); return DONE;
        case 25: fieldInt(field != nullptr && field->IsFocusAllowed() ? 1 : 0); return DONE;
        case 26: PushString(field != nullptr ? SelectedText(*field) : std::string()); return DONE;
        // Pushes two ints, the lower position first, so the higher one ends up on top. Selecting
        // backwards from 8 to 3 still gives 3 and then 8. Without an input field both are 0.
        case 27: {
            const size_t start = field != nullptr ? field->GetSelectionStart() : 0;
            const size_t caret = field != nullptr ? field->GetCaret() : 0;
            PushInt(static_cast<int32_t>(std::min(start, caret)));
            PushInt(static_cast<int32_t>(std::max(start, caret)));
            return DONE;
        }
        case 28: fieldInt(field != nullptr ? static_cast<int32_t>(field->GetCaret()) : 0); return DONE;
        case 29: fieldInt(field != nullptr ? field->GetWrapMode() : 0); return DONE;
        case 30: PushInt(look != nullptr ? look->m_enterAction : 0); return DONE;
        case 31: fieldInt(field != nullptr ? static_cast<int32_t>(field->GetInputFilter()) : 0); return DONE;
        case 32: fieldInt(field != nullptr ? field->GetContentVisibility() : 0); return DONE;
        case 33:
        case 34: {
            const input::KeyConsumptionMap* keys = c.GetInputFieldKeyMap();
            // Without a map the operand stays where it is.
            if (keys == nullptr) return DONE;
            const int32_t code = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (query == 33) {
                // An out-of-range code is answered with NEITHER and a warning instead of a fault,
                // so the script goes on. The test has to come before GetKey is called with the
                // code.
                if (code < 0 || code >= input::KeyConsumptionMap::KEYCODES_LENGTH) {
                    LOG_WARN("Key code %d outside 0 to %d", code, input::KeyConsumptionMap::KEYCODES_LENGTH - 1);
                    PushInt(input::NEITHER);
                } else {
                    PushInt(keys->GetKey(code));
                }
            } else {
                // Keeps the low 16 bits: 65601 becomes 65 and -1 becomes 65535. The result cannot
                // be negative, so the upper limit is the only one to test.
                const int32_t character = code & 0xFFFF;
                if (character >= input::KeyConsumptionMap::MAX_CHAR) {
                    LOG_WARN("Character %d outside 0 to %d", character, input::KeyConsumptionMap::MAX_CHAR - 1);
                    PushInt(input::NEITHER);
                } else {
                    PushInt(keys->GetChar(character));
                }
            }
            return DONE;
        }
        default: return UNKNOWN;
    }
}

int32_t ScriptRunnerImpl::ExecuteCommand1600To1699(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t query = static_cast<int32_t>(op) - 1600;
    // Has to match the highest case in QueryComponentLook, as does the same test in the 2600s; a
    // query added there stays out of reach until both are raised.
    if (query < 0 || query > 34) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, false);
    if (!component) return STOPPED;
    return QueryComponentLook(query, *component, false);
}

int32_t ScriptRunnerImpl::ExecuteCommand2600To2699(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t query = static_cast<int32_t>(op) - 2600;
    if (query < 0 || query > 34) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, true);
    if (!component) return STOPPED;
    return QueryComponentLook(query, *component, true);
}

// ---- Objects, sub-ids and web-content views: 1700s and 2700s ----

int32_t ScriptRunnerImpl::QueryComponentContent(int32_t query, const IfType& c, bool byId) {
    // The view is looked up only for components of type CRMVIEW. A null therefore covers both a
    // wrong type and a view that is not there, and the queries below treat the two alike.
    const vd2lib::CRMViewHandler* view = c.m_type == IfType::CRMVIEW ? c.GetCRMViewHandler() : nullptr;
    switch (query) {
        case 0: PushInt(c.m_objId); return DONE;
        // Object id -1 stands for no object, so the count reads 0 whatever number is still stored.
        case 1: PushInt(c.m_objId == -1 ? 0 : c.m_objCount); return DONE;
        case 2: PushInt(c.m_subId); return DONE;
        case 7:
            // A missing view is logged and answered with 0; the script is not stopped.
            if (view == nullptr) {
                LOG_WARN(byId ? "Calling if_getcrm_hasresponse on a component not of type CRMVIEW, or one that "
                                "failed to initialise."
                              : "Calling cc_getcrm_hasresponse on a component not of type CRMVIEW.");
                PushInt(0);
                return DONE;
            }
            PushInt(view->HasSuccessfulResponse() ? 1 : 0);
            return DONE;
        case 8:
        case 9: {
            // The key is popped before the view is tested, so the string stack is left the same
            // whether or not the lookup can take place.
            const std::string key = PopString();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const bool wantInt = query == 8;
            // The answer when there is no value to give, in the type the command promises: -1 for
            // query 8, an empty string for query 9. A script cannot tell a stored -1 from a
            // missing value.
            auto neutral = [&] {
                if (wantInt)
                    PushInt(-1);
                else
                    PushString(std::string());
            };
            if (view == nullptr) {
                LOG_WARN("Calling cc_getcrm_string on a component not of type CRMVIEW, or one that failed to "
                         "initialise.");
                neutral();
                return DONE;
            }
            const std::optional<http::CRMData::Value> value = view->GetMetadataValue(key);
            if (!value) {
                LOG_WARN("Metadata has no metavalue %s.", key.c_str());
                neutral();
                return DONE;
            }
            // The stored value has to be of the type asked for; nothing is converted. Asking for
            // an int where the metadata holds the string "12" logs a warning and gives -1.
            if (wantInt && std::holds_alternative<int32_t>(*value)) {
                PushInt(std::get<int32_t>(*value));
            } else if (!wantInt && std::holds_alternative<std::string>(*value)) {
                PushString(std::get<std::string>(*value));
            } else {
                LOG_WARN(wantInt ? "Attempting to get an int value for non-int metavalue %s."
                                 : "Attempting to get a string value for non-string metavalue %s.",
                         key.c_str());
                neutral();
            }
            return DONE;
        }
        default: return UNKNOWN;
    }
}

int32_t ScriptRunnerImpl::ExecuteCommand1700To1799(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t query = static_cast<int32_t>(op) - 1700;
    // Numbers 3 to 6 have no query. QueryComponentContent would refuse them as well, but only
    // after the component had been taken, so they are turned away here first.
    if (query != 0 && query != 1 && query != 2 && query != 7 && query != 8 && query != 9) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, false);
    if (!component) return STOPPED;
    return QueryComponentContent(query, *component, false);
}

int32_t ScriptRunnerImpl::ExecuteCommand2700To2799(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    // Takes a plain id and no component, and asks whether the interface tree has a sub-interface
    // under that id. It therefore runs before the component is popped, and without a client the
    // answer is 0.
    if (number == 2702) {
        const int32_t id = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        const bool open = client != nullptr && client->GetInterfaceTree().GetSubInterfaces().count(id) != 0;
        PushInt(open ? 1 : 0);
        return DONE;
    }
    if (number == 2706) {
        PushInt(client != nullptr ? client->GetInterfaceTree().GetToplevelInterface() : -1);
        return DONE;
    }
    const int32_t query = number - 2700;
    // Query 2, the sub-id, is left out here although the 1700s have it, because 2702 has already
    // been given another meaning above.
    if (query != 0 && query != 1 && query != 7 && query != 8 && query != 9) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, true);
    if (!component) return STOPPED;
    return QueryComponentContent(query, *component, true);
}

// ---- Server-side settings, option names and deep-link ids: 1800s, 2800s ----

namespace {

const std::string& OpName(const IfType& c, int32_t n) {
    // A reference is returned, so the empty answer needs storage that outlives the call; a local
    // string would leave the caller with a dangling reference.
    static const std::string none;
    // Options count from 1, so n = 1 reads entry 0. Zero, negative numbers and numbers past the
    // last name all give the empty string.
    if (n < 1 || n > static_cast<int32_t>(c.m_ops.size())) return none;
    return c.m_ops[size_t(n - 1)];
}

}  // namespace

int32_t ScriptRunnerImpl::ExecuteCommand1800To1899(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    // The deep-link commands concern the client and not a component, so they are dealt with before
    // one is popped.
    if (number >= 1826 && number <= 1828) {
        // One branch of the conditional is a temporary, so ids is bound to a temporary vector that
        // lives to the end of this block. Clearing an entry below does not change ids or count.
        const std::vector<int>& ids =
            client != nullptr ? client->GetSettings().GetDeepLinkingIDs() : std::vector<int>();
        const int32_t count = static_cast<int32_t>(ids.size());
        if (number == 1827) {
            PushInt(count);
            return DONE;
        }
        const int32_t index = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        // Without a client the count is 0 and every index fails here. That is why the code below
        // can use client without testing it again.
        if (index < 0 || index >= count) {
            LOG_ERROR("index %i out of range, client has been passed %i deep link IDs", index, count);
            // Only 1826 promises a result, so only it pushes one. The script stops in both cases,
            // without a fault being raised here.
            if (number == 1826) PushInt(-1);
            return STOPPED;
        }
        if (number == 1826)
            PushInt(ids[size_t(index)]);
        else
            client->GetSettings().ClearDeepLinkingID(size_t(index));
        return DONE;
    }
    if (number < 1800 || number > 1802) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, false);
    if (!component) return STOPPED;
    switch (number) {
        case 1800:
            // Without a client the mask is taken from active settings of 0.
            PushInt(vd2lib::ServerActive::TargetMask(client != nullptr ? client->GetInterfaceTree().GetActive(*component) : 0));
            return DONE;
        case 1801: {
            // The option number is popped after the component has been settled, so in the by-id
            // form of this command the component's operands lie above it.
            const int32_t n = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushString(OpName(*component, n));
            return DONE;
        }
        default: PushString(component->m_opBase); return DONE;
    }
}

int32_t ScriptRunnerImpl::ExecuteCommand2800To2899(ScriptOp op, const ClientScript&, bool secondary) {
    const int32_t number = static_cast<int32_t>(op);
    if (number < 2800 || number > 2802) return UNKNOWN;
    const std::shared_ptr<IfType> component = PopCommandComponent(secondary, true);
    if (!component) return STOPPED;
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    switch (number) {
        case 2800:
            PushInt(vd2lib::ServerActive::TargetMask(client != nullptr ? client->GetInterfaceTree().GetActive(*component) : 0));
            return DONE;
        case 2801: {
            const int32_t n = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The warning does not end the command: OpName answers such a number with an empty
            // name. A number past the last option gives the same answer without a warning.
            if (n <= 0) LOG_WARN("Option name %d asked for: options count from 1", n);
            PushString(OpName(*component, n));
            return DONE;
        }
        default: PushString(component->m_opBase); return DONE;
    }
}

// ---- Resize hooks and trigger-ops: 1900s and 2900s ----

int32_t ScriptRunnerImpl::ExecuteCommand1900To1999Or2900To2999(ScriptOp op, const ClientScript&, bool secondary,
                                                              bool fromStack) {
    const int32_t number = static_cast<int32_t>(op);
    if (number == 1927) {
        // Tested before the component is popped. Without a limit, a resize hook that asks for its
        // own resize could keep queueing itself for ever.
        if (m_hookNesting > MAX_RESIZE_NESTING) {
            m_errorCapture.Raise(FAULT, "Too many nested clientscript calls via if/cc_callonresize");
            return STOPPED;
        }
        const std::shared_ptr<IfType> component = PopCommandComponent(secondary, fromStack);
        if (!component) return STOPPED;
        // Nothing to run ends the script quietly.
        if (component->m_onResize.size() == 0) return STOPPED;
        // The hook is not run here: the request is handed to the host and this script carries on.
        // The arguments are copied, so a script that changes m_onResize afterwards does not alter
        // a request already made.
        HookReq request;
        request.m_source = component;
        request.m_args.assign(component->m_onResize.begin(), component->m_onResize.end());
        // Carries the depth along for the limit above: a script at nesting 9 can still queue a
        // request, which is then marked 10.
        request.m_nesting = m_hookNesting + 1;
        if (m_host != nullptr) m_host->QueueHookRequest(request);
        return DONE;
    }
    if (number == 1928) {
        // This local op hides the command parameter of the same name; from here to the end of the
        // block it is the option number. It lies on top of the stack, above the sub-id and the id
        // of the from-stack form.
        const int32_t op = PopInt();
        if (m_errorCapture.IsRaised()) return STOPPED;
        if (op < TRIGGER_OP_MIN || op > TRIGGER_OP_MAX) {
            m_errorCapture.Raise(FAULT, "cc_triggerop opID must be between 1 and 10");
            return STOPPED;
        }
        // Finds the component itself instead of calling PopCommandComponent, so that both forms
        // share the fault below. A missing host, an id that is not found and an empty active slot
        // all end there as null.
        std::shared_ptr<IfType> component;
        if (fromStack) {
            const int32_t subId = PopInt();
            const int32_t id = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            component = m_host != nullptr ? m_host->GetComponent(id, subId) : nullptr;
        } else {
            // Two active components are kept, and secondary picks the second.
            component = m_activeComponent[secondary ? 1 : 0];
        }
        if (!component) {
            m_errorCapture.Raise(FAULT, "if/cc_triggerop: Component not valid");
            return STOPPED;
        }
        // The option is passed on still counted from 1, unlike the key commands, which subtract
        // one first. The trigger is queued and does not run within this command.
        QueueTriggerOp(op, component);
        return DONE;
    }
    return UNKNOWN;
}

}  // namespace tvk::quellmark
