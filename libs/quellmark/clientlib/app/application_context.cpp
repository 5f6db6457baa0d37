#include "quellmark/clientlib/app/application_context.h"

#include "hal/platform/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/input/input_form.h"

namespace tvk::quellmark {

ApplicationContext::ApplicationContext() = default;
ApplicationContext::~ApplicationContext() = default;

void ApplicationContext::CloseActiveInputForm() {
    if (!m_activeInputForm) return;
    m_activeInputForm->Close();
    m_activeInputForm.reset();
}

std::string ApplicationContext::ConfigureJavUrl(const std::string& url) const {
    if (url.find("?m=") != std::string::npos || url.find("&m=") != std::string::npos) return url;
    const bool members = LoadPreferenceFromDevice(MEMBERS_PREFERENCE_KEY, false);
    const char* separator = url.find('?') != std::string::npos ? "&m=" : "?m=";
    return url + separator + (members ? "1" : "0");
}

bool ApplicationContext::LoadPreferenceFromDevice(const std::string&, bool) const { return false; }

void ApplicationContext::SetAuthLibWrapper(std::unique_ptr<auth::AuthLibWrapper> wrapper) {
    m_authLibWrapper = std::move(wrapper);
}

}  // namespace tvk::quellmark
