/*
 * Routes key presses, typed characters and edit commands to the one input field that has the
 * keyboard, and queues the field's script hooks when focus changes or Enter submits. Presses,
 * characters and commands first ask LiveFocus for the target and do nothing without one. Editing
 * keys arrive through KeyPressed and text through KeyTyped, so one stroke may pass through both.
 * The shift, alt and command flags set by earlier presses decide what a later key does. The
 * focused component is held weakly, so focus does not keep it alive.
 */
#include "quellclient/interfaces/input_field_keyboard_handler.h"

#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark {

using vd2lib::IfType;
using vd2lib::InputField;

// The component must have an input field wrapper, as it is used unchecked. The request is only
// appended to the tree's hook queue, with its own copy of the arguments, so hooks keep the order
// in which they were queued.
void InputFieldKeyboardHandler::QueueHook(const std::shared_ptr<IfType>& component, bool enterHook) {
    const vd2lib::InputFieldWrapper* wrapper = component->GetInputFieldWrapper();
    // 1438 is the field's enter hook, 1436 its focus-change hook.
    const vd2lib::HookList& args = enterHook ? wrapper->m_onInputHook1438 : wrapper->m_onInputHook1436;
    if (args.size() == 0) return;
    HookReq request;
    request.m_source = component;
    request.m_args.assign(args.begin(), args.end());
    m_client.GetInterfaceTree().GetHookQueue().push_back(std::move(request));
}

// The old focus is cleared first, so its focus-change hook is queued ahead of the new one.
// Focusing the same field again therefore queues the hook twice, once for leaving and once for
// entering. Null only clears; a component without a field is remembered but gets no hook.
void InputFieldKeyboardHandler::SetFocusedComponent(const std::shared_ptr<IfType>& component) {
    ClearFocusedComponent();
    if (!component) return;
    m_focused = component;
    if (component->GetInputFieldWrapper() == nullptr) return;
    component->GetInputField()->SetFocus(true);
    QueueHook(component, false);
}

void InputFieldKeyboardHandler::ClearFocusedComponent() {
    // Locked before the reset, so the component stays alive until its hook is queued.
    const std::shared_ptr<IfType> component = m_focused.lock();
    m_focused.reset();
    if (!component || component->GetInputFieldWrapper() == nullptr) return;
    component->GetInputField()->SetFocus(false);
    QueueHook(component, false);
}

std::shared_ptr<IfType> InputFieldKeyboardHandler::LiveFocus() {
    std::shared_ptr<IfType> component = m_focused.lock();
    if (!component) return nullptr;
    const InputField* field = component->GetInputField();
    // A field whose focus was taken elsewhere (a focus-allowed change, a
    // new field object) is no longer the one the keys go to.
    if (field != nullptr && !field->HasFocus()) {
        // The field has already lost its focus, so only the reference is dropped and no hook is
        // queued.
        m_focused.reset();
        return nullptr;
    }
    return component;
}

bool InputFieldKeyboardHandler::KeyPressed(int key, uint64_t) {
    const std::shared_ptr<IfType> component = LiveFocus();
    if (!component) return false;
    const input::KeyConsumptionMap* keys = component->GetInputFieldKeyMap();
    if (keys == nullptr || key < 0 || key >= input::KeyConsumptionMap::KEYCODES_LENGTH) return false;
    // Using and consuming are separate answers of the key map: a key can edit the field and still
    // be passed on, or be swallowed without doing anything here.
    if (keys->UseKey(key)) {
        if (key == KEY_SHIFT) {
            m_shiftHeld = true;
        } else if (key == KEY_ALT) {
            m_altHeld = true;
        } else if (key == KEY_COMMAND) {
            m_commandHeld = true;
        } else if (HandleKeyDown(*component, key)) {
            m_client.ComponentUpdated(component);
        }
    }
    return keys->ConsumeKey(key);
}

bool InputFieldKeyboardHandler::KeyReleased(int key, uint64_t) {
    // Cleared without asking for focus or key map: if Escape drops the focus while shift is down,
    // the release must still reset the flag, or the next field would start with shift held.
    if (key == KEY_ALT) m_altHeld = false;
    if (key == KEY_COMMAND) m_commandHeld = false;
    if (key == KEY_SHIFT) m_shiftHeld = false;
    return false;
}

bool InputFieldKeyboardHandler::KeyTyped(char16_t character, uint64_t) {
    const std::shared_ptr<IfType> component = LiveFocus();
    if (!component) return false;
    InputField* field = component->GetInputField();
    const input::KeyConsumptionMap* keys = component->GetInputFieldKeyMap();
    if (field == nullptr || !field->HasFont() || keys == nullptr) return false;
    const int32_t c = character;
    if (keys->UseChar(c)) {
        // The key map is asked about the UTF-16 code, but the field takes a CP1252 byte. Unsigned
        // keeps the upper half positive: an e with acute accent is 233, not -23.
        const uint8_t cp1252 = static_cast<uint8_t>(stringtools::WideToCP1252(character));
        if (field->TypeCharacter(cp1252)) m_client.ComponentUpdated(component);
    }
    return keys->ConsumeChar(c);
}

bool InputFieldKeyboardHandler::TextCommandReceived(int command, uint64_t) {
    const std::shared_ptr<IfType> component = LiveFocus();
    InputField* field = component ? component->GetInputField() : nullptr;
    if (field == nullptr || !field->HasFont()) return false;
    // Commands bypass the key map and the modifier flags. An unknown one returns false before the
    // component is marked as updated.
    switch (command) {
        case COMMAND_COPY: field->CopySelection(); break;
        case COMMAND_CUT: field->CutSelection(); break;
        case COMMAND_PASTE: field->PasteFromClipboard(); break;
        case COMMAND_SELECT_WORD:
            field->SelectWord();
            field->ShowEditMenu();
            break;
        case COMMAND_SELECT_ALL:
            field->SelectAll();
            field->ShowEditMenu();
            break;
        default: return false;
    }
    m_client.ComponentUpdated(component);
    return true;
}

// The caller has checked that there is a field. Command outranks alt, alt matters only for left
// and right, and shift extends the selection with each of them.
void InputFieldKeyboardHandler::HandleArrowKeyDown(IfType& component, int key) {
    InputField& field = *component.GetInputField();
    const bool extend = m_shiftHeld;
    switch (key) {
        case KEY_LEFT:
            if (m_commandHeld) field.LineHome(extend);
            else if (m_altHeld) field.WordLeft(extend);
            else field.Left(extend);
            break;
        case KEY_RIGHT:
            if (m_commandHeld) field.LineEnd(extend);
            else if (m_altHeld) field.WordRight(extend);
            else field.Right(extend);
            break;
        case KEY_UP:
            if (m_commandHeld) field.FullHome(extend);
            else field.Up(extend);
            break;
        // Taken as down, so only the four arrow keys may be passed in.
        default:
            if (m_commandHeld) field.FullEnd(extend);
            else field.Down(extend);
            break;
    }
}

// True makes KeyPressed mark the component as updated, even where the key changed nothing, such as
// a plain A.
bool InputFieldKeyboardHandler::HandleKeyDown(IfType& component, int key) {
    InputField* field = component.GetInputField();
    if (field == nullptr || !field->HasFont()) return false;
    const bool extend = m_shiftHeld;
    switch (key) {
        case KEY_LEFT:
        case KEY_RIGHT:
        case KEY_UP:
        case KEY_DOWN: HandleArrowKeyDown(component, key); return true;
        // This drops the handler's own reference, but KeyPressed still holds the component, so the
        // reference passed in stays valid.
        case KEY_ESCAPE: ClearFocusedComponent(); return true;
        // Without command the letters do nothing here; their text comes in through KeyTyped.
        case KEY_A:
            if (m_commandHeld) field->SelectAll();
            return true;
        case KEY_X:
            if (m_commandHeld) field->CutSelection();
            return true;
        case KEY_C:
            if (m_commandHeld) field->CopySelection();
            return true;
        case KEY_V:
            if (m_commandHeld) field->PasteFromClipboard();
            return true;
        case KEY_RETURN: {
            const vd2lib::InputFieldAppearance* look = component.GetInputFieldAppearance();
            // Enter types a line break if the field has no enter action, or with shift in a
            // multiline field. Shift in a single-line field with an action still submits.
            if (look->m_enterAction == 0 || (m_shiftHeld && field->IsMultiline())) {
                field->TypeCharacter('\n');
                return true;
            }
            // The hooks hold the component, which outlives the focus change.
            const std::shared_ptr<IfType> self = m_focused.lock();
            // Queued before the focus is cleared, so the enter hook comes ahead of the
            // focus-change hook.
            if (self) QueueHook(self, true);
            ClearFocusedComponent();
            return true;
        }
        case KEY_BACKSPACE:
            if (m_commandHeld) field->BackspaceWord();
            else field->Backspace();
            return true;
        case KEY_DELETE:
            if (m_commandHeld) field->DeleteWord();
            else field->Delete();
            return true;
        case KEY_HOME:
            if (m_commandHeld) field->FullHome(extend);
            else field->LineHome(extend);
            return true;
        case KEY_END:
            if (m_commandHeld) field->FullEnd(extend);
            else field->LineEnd(extend);
            return true;
        case KEY_PAGE_UP:
            if (m_commandHeld) field->PageUpNoScroll(extend);
            else field->PageUp(extend);
            return true;
        case KEY_PAGE_DOWN:
            if (m_commandHeld) field->PageDownNoScroll(extend);
            else field->PageDown(extend);
            return true;
        // Other keys are not editing keys, so they cause no update.
        default: return false;
    }
}

}  // namespace tvk::quellmark
