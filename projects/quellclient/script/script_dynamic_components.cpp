// Commands 100 to 999: dynamic children of layers and of entity overlay
// layers, made, deleted and emptied by scripts, and the look-ups that put a
// component into an active slot for the component commands after them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark {

namespace {

using vd2lib::IfType;

using namespace command_result;

// A change of the field's text or selection queues the component's hook of
// that kind, when it has one. The callback lives inside the component, so
// it holds the component weakly.
std::function<void()> QueueInputFieldHook(const std::shared_ptr<IfType>& component,
                                          vd2lib::HookList vd2lib::InputFieldWrapper::*hook) {
    return [weak = std::weak_ptr<IfType>(component), hook] {
        const std::shared_ptr<IfType> self = weak.lock();
        ScriptHost* host = g_SRStatics.GetHost();
        if (!self || host == nullptr || self->GetInputFieldWrapper() == nullptr) return;
        const vd2lib::HookList& args = self->GetInputFieldWrapper()->*hook;
        if (args.size() == 0) return;
        HookReq request;
        request.m_source = self;
        request.m_args.assign(args.begin(), args.end());
        host->QueueHookRequest(request);
    };
}

}  // namespace

int32_t ScriptRunnerImpl::CreateDynamicChild(const std::shared_ptr<IfType>& parent, int32_t parentId, int32_t type,
                                             int32_t index, bool overlay, bool secondary) {
    if (type == IfType::LAYER) {
        LOG_ERROR("Dynamic layers aren't allowed");
        m_errorCapture.Raise(FAULT, "Dynamic layers aren't allowed");
        return STOPPED;
    }
    if (!parent) {
        m_errorCapture.Raise(FAULT, overlay ? "No entity overlay %d to create component %d in"
                                            : "No IfType %d to create component %d in",
                             parentId, index);
        return STOPPED;
    }
    if (index < 0) {
        m_errorCapture.Raise(FAULT, "Creating component %d: a child index may not be negative", index);
        return STOPPED;
    }
    // Checked before the list changes, so a refused index, however large,
    // neither allocates nor leaves the list cut.
    std::vector<std::shared_ptr<IfType>>& children = parent->m_children;
    const size_t at = static_cast<size_t>(index);
    if (at > children.size() || (at >= 1 && !children[at - 1])) {
        const char* format = overlay ? "Creating component %d would leave a gap in entity overlay %d"
                                     : "Creating component %d would leave a gap in IfType %d";
        LOG_ERROR(format, index, parentId);
        m_errorCapture.Raise(FAULT, format, index, parentId);
        return STOPPED;
    }
    // The new child is always the last entry: later ones are cut.
    children.resize(at + 1);

    auto child = std::make_shared<IfType>(parent->m_id);
    // Scripts make components of the newer kind, as the layers they fill.
    child->m_if3 = true;
    child->m_type = type;
    child->m_layer = parent->m_id;
    child->m_subId = index;
    child->m_isEntityOverlay = overlay;
    if (!overlay && type == IfType::INPUTFIELD) {
        child->InitialiseInputField();
        vd2lib::InputField& field = *child->GetInputField();
        field.m_selectionChanged = QueueInputFieldHook(child, &vd2lib::InputFieldWrapper::m_onInputSelectionChange);
        field.m_textChanged = QueueInputFieldHook(child, &vd2lib::InputFieldWrapper::m_onInputTextChange);
    }
    m_activeComponent[secondary ? 1 : 0] = child;
    children[at] = std::move(child);
    if (m_host != nullptr) m_host->ComponentUpdated(parent);
    return DONE;
}

int32_t ScriptRunnerImpl::EmptyDynamicChildren(const std::shared_ptr<IfType>& parent, int32_t parentId,
                                               bool overlay) {
    if (!parent) {
        m_errorCapture.Raise(FAULT, overlay ? "No entity overlay %d to empty" : "No IfType %d to empty", parentId);
        return STOPPED;
    }
    parent->m_children.clear();
    if (m_host != nullptr) m_host->ComponentUpdated(parent);
    return DONE;
}

int32_t ScriptRunnerImpl::ExecuteCommand100To999(ScriptOp op, const ClientScript&, bool secondary) {
    std::shared_ptr<IfType>& active = m_activeComponent[secondary ? 1 : 0];
    auto component = [this](int32_t id, int32_t subId) {
        return m_host != nullptr ? m_host->GetComponent(id, subId) : nullptr;
    };
    auto overlayLayer = [this](int32_t id) { return m_host != nullptr ? m_host->GetOverlayLayer(id) : nullptr; };
    // Operands missing from the stack end the run with the report.
    auto popped = [this] { return !m_errorCapture.IsRaised(); };

    switch (static_cast<int32_t>(op)) {
        case CC_CREATE:
        case CC_CREATE_OVERLAY: {
            const int32_t index = PopInt();
            const int32_t type = PopInt();
            const int32_t layer = PopInt();
            if (!popped()) return DONE;
            const bool overlay = op == CC_CREATE_OVERLAY;
            return CreateDynamicChild(overlay ? overlayLayer(layer) : component(layer, -1), layer, type, index,
                                      overlay, secondary);
        }
        case CC_DELETE: {
            if (!active) {
                m_errorCapture.Raise(FAULT, "No active component to delete");
                return STOPPED;
            }
            const std::shared_ptr<IfType> parent = m_host != nullptr ? m_host->GetParentInterface(active) : nullptr;
            const int32_t subId = active->m_subId;
            if (!parent || subId < 0 || static_cast<size_t>(subId) >= parent->m_children.size()) {
                m_errorCapture.Raise(FAULT, "Component %d:%d is not a dynamic component", active->m_id, subId);
                return STOPPED;
            }
            parent->m_children[static_cast<size_t>(subId)].reset();
            m_host->ComponentUpdated(parent);
            return DONE;
        }
        case CC_DELETEALL:
        case CC_DELETEALL_OVERLAY: {
            const int32_t layer = PopInt();
            if (!popped()) return DONE;
            const bool overlay = op == CC_DELETEALL_OVERLAY;
            return EmptyDynamicChildren(overlay ? overlayLayer(layer) : component(layer, -1), layer, overlay);
        }
        case CC_FIND:
        case IF_FIND:
        case OVERLAY_FIND:
        case OVERLAY_CC_FIND: {
            std::shared_ptr<IfType> found;
            if (op == CC_FIND) {
                const int32_t subId = PopInt();
                const int32_t id = PopInt();
                // Only a dynamic child is found: a static component has no
                // sub-id to name it by.
                if (subId >= 0) found = component(id, subId);
            } else if (op == IF_FIND) {
                found = component(PopInt(), -1);
            } else if (op == OVERLAY_FIND) {
                found = overlayLayer(PopInt());
            } else {
                const int32_t child = PopInt();
                if (const std::shared_ptr<IfType> layer = overlayLayer(PopInt())) found = layer->GetCC(child);
            }
            if (!popped()) return DONE;
            PushInt(found ? 1 : 0);
            if (found) active = std::move(found);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
