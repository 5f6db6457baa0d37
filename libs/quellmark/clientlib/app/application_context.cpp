#include "quellmark/clientlib/app/application_context.h"

#include "hal/paths/system_paths.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"
#include "hal/platform/steam.h"
#include "hal/platform/web.h"

namespace tvk::quellmark {

ApplicationContext::ApplicationContext() = default;
ApplicationContext::~ApplicationContext() = default;

Filename ApplicationContext::GetCacheLocation(const std::string&, const std::string&, int) {
    return Filename(GetLocalStoragePath());
}

Filename ApplicationContext::GetHomeDirectory() { return Filename(GetLocalStoragePath()); }

Filename ApplicationContext::GetUIDLocation(int) { return Filename(GetLocalStoragePath()) / UIDFileName; }

void ApplicationContext::InitServices() {
    if (!m_authLibWrapper) return;
    m_authLibWrapper->InitialiseAnalyticsService();
    m_authLibWrapper->InitialiseAttributionService();
    m_authLibWrapper->InitialiseNotificationService();
}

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

bool ApplicationContext::LoadPreferenceFromDevice(const std::string&, bool defaultValue) const {
    return defaultValue;
}

std::string ApplicationContext::LoadPreferenceFromDevice(const std::string&, const std::string& defaultValue) const {
    return defaultValue;
}

int ApplicationContext::LoadPreferenceFromDevice(const std::string&, int defaultValue) const { return defaultValue; }

void ApplicationContext::SendAttributionEvent(const std::string& event) {
    if (m_authLibWrapper) m_authLibWrapper->SendAttributionEvent(event);
}

void ApplicationContext::SendAnalyticsEvent(const std::string& event) {
    if (m_authLibWrapper) m_authLibWrapper->SendAnalyticsEvent(event);
}

void ApplicationContext::SetAuthLibWrapper(std::unique_ptr<auth::AuthLibWrapper> wrapper) {
    m_authLibWrapper = std::move(wrapper);
}

DesktopApplicationContext::DesktopApplicationContext(std::unique_ptr<Steam>& steam) : m_steam(steam) {}

Filename DesktopApplicationContext::GetHomeDirectory() { return SystemPaths::GetUserFolder(); }

Filename DesktopApplicationContext::GetPublicStorage() { return SystemPaths::GetPublicDataFolder(); }

std::string DesktopApplicationContext::GetLocalStoragePath() {
    if (m_localStoragePath.empty()) SystemPaths::GetCacheFolder().GetName(m_localStoragePath);
    return m_localStoragePath;
}

void DesktopApplicationContext::InitAuthLibWrapper(const std::string& authBaseUrl, const std::string& extra,
                                                   const std::string& storeAuthUrl, const std::string& storeUrl,
                                                   const std::string& accountWebBaseUrl) {
    if (m_steam && m_steam->IsSteamClient()) {
        SetAuthLibWrapper(std::make_unique<auth::SteamAuthLibWrapper>(this, storeAuthUrl, extra, storeUrl,
                                                                      accountWebBaseUrl, m_steam));
    } else {
        SetAuthLibWrapper(
            std::make_unique<auth::DesktopAuthLibWrapper>(this, authBaseUrl, extra, storeUrl, accountWebBaseUrl));
    }
}

shared_ptr<input::InputForm> DesktopApplicationContext::CreateInputForm(input::InputFormType type) {
    shared_ptr<input::InputForm> form = make_shared<input::InputForm>(type);
    SetActiveInputForm(form);
    return form;
}

bool DesktopApplicationContext::OpenURL(const std::string& url, bool external) {
    // The store overlay is never present on this platform (no store client
    // runs), so every link opens in the platform's browser.
    return Web::OpenURL(url, external);
}

}  // namespace tvk::quellmark
