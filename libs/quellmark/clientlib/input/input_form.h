#pragma once
// An on-screen input form (a text entry the platform may back with its own
// keyboard). Closing it marks it closed and asks the application's input
// system, on the main thread, to hide the on-screen keyboard.
#include <cstdint>

namespace tvk::quellmark::input {

using InputFormType = int32_t;
inline constexpr InputFormType INPUT_FORM_CLOSED = -1;

class InputForm {
public:
    explicit InputForm(InputFormType type) : m_formType(type) {}
    virtual ~InputForm() = default;
    InputForm(const InputForm&) = delete;
    InputForm& operator=(const InputForm&) = delete;

    void Close();
    InputFormType GetFormType() const { return m_formType; }
    bool IsClosed() const { return m_formType == INPUT_FORM_CLOSED; }

private:
    InputFormType m_formType;
};

}  // namespace tvk::quellmark::input
