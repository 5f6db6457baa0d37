/*
 * Gives an interface component an editable text field and keeps it in step with the component's
 * text and font. InitialiseInputField must come first: until then the getters return null and
 * ServiceInputField does nothing. Each service call applies the text once a font is there, then
 * advances the field's own timers.
 */
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark::vd2lib {

void IfType::InitialiseInputField() {
    m_inputFieldWrapper = std::make_shared<InputFieldWrapper>();
    input::KeyConsumptionMap& keys = m_inputFieldWrapper->m_keyMap;
    for (int key = 1; key <= 12; ++key) keys.SetKey(key, input::NEITHER);
    for (int c = 0; c <= 31; ++c) keys.SetChar(c, input::NEITHER);
    keys.SetChar(128, input::NEITHER);
    for (const int key : {81, 82, 86}) keys.SetKey(key, input::USE_ONLY);
}

InputField* IfType::GetInputField() const {
    return m_inputFieldWrapper ? &m_inputFieldWrapper->m_inputField : nullptr;
}

InputFieldAppearance* IfType::GetInputFieldAppearance() const {
    return m_inputFieldWrapper ? &m_inputFieldWrapper->m_appearance : nullptr;
}

input::KeyConsumptionMap* IfType::GetInputFieldKeyMap() const {
    return m_inputFieldWrapper ? &m_inputFieldWrapper->m_keyMap : nullptr;
}

bool IfType::ServiceInputField() {
    if (!m_inputFieldWrapper) return false;
    InputField& field = m_inputFieldWrapper->m_inputField;
    bool changed = false;
    // Font -1 means there is no font to wait for; the text is then not applied, but MainLogic
    // still runs.
    if (field.HasFont() || m_font == -1) {
        if (field.HasFont()) changed = InputFieldApplyText(field, m_text, m_activeText);
    } else {
        // Saved first, because SetFont clamps both to the text held at that moment. A caret of 5
        // over empty text would drop to 0, so it is put back once the text is in.
        const int scrollX = field.GetScrollX(), scrollY = field.GetScrollY();
        const size_t start = field.GetSelectionStart(), caret = field.GetCaret();
        bool ready = false;
        const shared_ptr<jstring::PixfontGeneric> font = GetFont(ready);
        if (ready && font) {
            changed = field.SetFont(*font);
            changed = InputFieldApplyText(field, m_text, m_activeText) || changed;
            changed = field.SetScroll(scrollX, scrollY) || changed;
            changed = field.SetSelection(start, caret) || changed;
        }
    }
    field.MainLogic();
    return changed;
}

}  // namespace tvk::quellmark::vd2lib
