#include "quellmark/clientlib/input/input_form.h"

#include "framework/base_app.h"
#include "hal/input/input.h"

namespace tvk::quellmark::input {

void InputForm::Close() {
    m_formType = INPUT_FORM_CLOSED;
    BaseApp* app = BaseApp::GetAppInstance();
    if (app == nullptr) return;
    app->QueueMainThreadEvent([](BaseApp* mainApp) {
        if (tvk::input::Input* inputSystem = mainApp->GetInputHAL()) inputSystem->HideOnScreenKeyboard();
    });
}

int InputForm::GetKeyboardType(int32_t field) const {
    switch (m_formType) {
        case 0: return field == 1 ? 2 : 4;
        case 1: return 1;
        case 3: return 4;
        case 4: return 6;
        default: return 0;
    }
}

void InputForm::ShowKeyboard(int32_t field) {
    m_focusedField = field;
    BaseApp* app = BaseApp::GetAppInstance();
    if (app == nullptr) return;
    const auto type = static_cast<tvk::input::SoftKeyboardType>(GetKeyboardType(field));
    app->QueueMainThreadEvent([type](BaseApp* mainApp) {
        if (tvk::input::Input* inputSystem = mainApp->GetInputHAL())
            inputSystem->ShowOnScreenKeyboard(type, std::string(), KEYBOARD_LIMIT);
    });
}

void InputForm::SetText(const std::string& text, int32_t) {
    BaseApp* app = BaseApp::GetAppInstance();
    if (app == nullptr) return;
    app->QueueMainThreadEvent([text](BaseApp* mainApp) {
        if (tvk::input::Input* inputSystem = mainApp->GetInputHAL())
            inputSystem->SetOnScreenKeyboardText(text, KEYBOARD_LIMIT, false);
    });
}

int32_t InputForm::GetFocusedFieldIndex() {
    BaseApp* app = BaseApp::GetAppInstance();
    const tvk::input::Input* inputSystem = app != nullptr ? app->GetInputHAL() : nullptr;
    if (inputSystem == nullptr || !inputSystem->IsOnScreenKeyboardVisible()) m_focusedField = -1;
    return m_focusedField;
}

}  // namespace tvk::quellmark::input
