#pragma once
// The one interface through which the client reaches the platform's account
// services (game tokens, account creation, analytics, notifications). The
// application context makes one wrapper at start-up and owns it.
#include <cstdint>
#include <string>

#include "hal/platform/auth/game_token.h"

namespace tvk::quellmark {
class ApplicationContext;
}

namespace tvk::quellmark::auth {

class AuthLibWrapper {
public:
    // authBaseUrl: the account service (or, for the store wrapper, its
    // sign-in handler); extra: kept, not read; storeUrl: the web shop;
    // accountWebBaseUrl: the secure web base that account creation extends.
    AuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra, std::string storeUrl,
                   std::string accountWebBaseUrl);
    virtual ~AuthLibWrapper();
    AuthLibWrapper(const AuthLibWrapper&) = delete;
    AuthLibWrapper& operator=(const AuthLibWrapper&) = delete;

    virtual GameToken& GetGameToken() = 0;
    virtual GameToken CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) = 0;
    virtual void LaunchAccountCreationFlow() {}

    virtual void InitialiseAnalyticsService() = 0;
    virtual void InitialiseAttributionService() = 0;
    virtual void InitialiseNotificationService() = 0;
    virtual void CopyDeviceTokenToClipboard() = 0;
    virtual void OpenNotificationSettings() = 0;
    virtual void OpenMobileBrowser(const std::string& url) = 0;
    virtual void SetAttributionAccountId(int64_t accountId) = 0;
    virtual void SendAnalyticsEvent(const std::string& event) = 0;
    virtual void SendAttributionEvent(const std::string& event) = 0;
    virtual void NotificationAsyncStart() = 0;

    virtual void ClearTokenAuthLogin() = 0;
    virtual bool IsTwoFactorAuthEnabled() = 0;

    void SetIgnorePendingTransactionsOnFetchGameToken(bool ignore) { m_ignorePendingTransactions = ignore; }

protected:
    const std::string& GetAuthBaseUrl() const { return m_authBaseUrl; }
    const std::string& GetStoreUrl() const { return m_storeUrl; }
    const std::string& GetAccountWebBaseUrl() const { return m_accountWebBaseUrl; }
    ApplicationContext* GetApplicationContext() const { return m_context; }

private:
    std::string m_authBaseUrl;
    std::string m_extra;
    std::string m_storeUrl;
    std::string m_accountWebBaseUrl;
    ApplicationContext* m_context;  // not owned
    bool m_ignorePendingTransactions = false;
};

}  // namespace tvk::quellmark::auth
