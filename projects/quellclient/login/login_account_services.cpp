// The login attempt's account services: the auth wrapper the application
// context makes and owns, and the login manager that the attempts ask.
#include "quellclient/client/client.h"
#include "quellclient/login/login_attempt.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

#ifndef TVK_DEVELOPER_BUILD
#define TVK_DEVELOPER_BUILD 0
#endif

namespace tvk::quellmark {

namespace {

// The developer quick-login keeps the last login's name in this file of the
// root storage; builds for players have no quick-login.
constexpr bool DEVELOPER_QUICK_LOGIN = TVK_DEVELOPER_BUILD != 0;
constexpr const char* DEV_CREDENTIALS_FILE = "devCredentials.txt";

}  // namespace

void LoginAttempt::InitLogin() {
    ApplicationContext& context = *m_client.GetApplicationContext();
    const ConfigDocument& config = m_client.GetConfigDocument();
    context.InitAuthLibWrapper(config.m_authServiceUrl, m_client.GetParameter("28"), config.m_steamAuthServiceUrl,
                               config.m_storeUrl, config.GetBaseUrl("secure", true));
    auth::AuthLibWrapper* wrapper = context.GetAuthLibWrapper();
    m_loginManager = std::make_unique<LoginManager>(wrapper);
    if (DEVELOPER_QUICK_LOGIN) {
        m_loginManager->SetDevCredentialsOutputDirectory(VovoVodur3Cache::GetRootStorage());
        m_loginManager->SetDevCredentialsFilename(Filename(DEV_CREDENTIALS_FILE));
    }
    if (wrapper != nullptr) wrapper->BeginFetchPurchaseHistory();
}

}  // namespace tvk::quellmark
