#pragma once
// An on-screen input form (a text entry the platform may back with its own
// keyboard). Showing its keyboard, setting the keyboard's text and closing it
// are asked of the application's input system on the main thread; without an
// application they do nothing.
#include <cstdint>
#include <string>

namespace tvk::quellmark::input {

using InputFormType = int32_t;
inline constexpr InputFormType INPUT_FORM_CLOSED = -1;

class InputForm {
public:
    explicit InputForm(InputFormType type) : m_formType(type) {}
    virtual ~InputForm() = default;
    InputForm(const InputForm&) = delete;
    InputForm& operator=(const InputForm&) = delete;

    // Keyboards take at most this many characters.
    static constexpr int KEYBOARD_LIMIT = 200;

    void Close();
    // Remembers the field as focused and shows the keyboard kind that suits
    // it: a password, a number, an email address or a date.
    void ShowKeyboard(int32_t field);
    void ShowKeyboard() { ShowKeyboard(0); }
    void SetText(const std::string& text, int32_t field);
    void SetText(const std::string& text) { SetText(text, 0); }
    // The focused field; -1 once the platform shows no keyboard.
    int32_t GetFocusedFieldIndex();
    // The platform's keyboard kind for a field of this form.
    int GetKeyboardType(int32_t field) const;
    InputFormType GetFormType() const { return m_formType; }
    bool IsClosed() const { return m_formType == INPUT_FORM_CLOSED; }

private:
    InputFormType m_formType;
    int32_t m_focusedField = 0;
};

}  // namespace tvk::quellmark::input
