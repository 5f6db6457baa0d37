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

}  // namespace tvk::quellmark::input
