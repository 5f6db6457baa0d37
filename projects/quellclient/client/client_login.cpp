// The client's account services: the auth wrapper the application context
// makes and owns, and the login manager that the login state machine asks.
#include "quellclient/client/client.h"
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

void Client::InitLogin() {
    ApplicationContext& context = *GetApplicationContext();
    context.InitAuthLibWrapper(m_configDocument.m_authServiceUrl, GetParameter("28"),
                               m_configDocument.m_steamAuthServiceUrl, m_configDocument.m_storeUrl,
                               m_configDocument.GetBaseUrl("secure", true));
    auth::AuthLibWrapper* wrapper = context.GetAuthLibWrapper();
    m_loginManager = std::make_unique<LoginManager>(wrapper);
    if (DEVELOPER_QUICK_LOGIN) {
        m_loginManager->SetDevCredentialsOutputDirectory(VovoVodur3Cache::GetRootStorage());
        m_loginManager->SetDevCredentialsFilename(Filename(DEV_CREDENTIALS_FILE));
    }
    if (wrapper != nullptr) wrapper->BeginFetchPurchaseHistory();
}

}  // namespace tvk::quellmark
