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

    // The wrapper's own stored token.
    virtual GameToken& GetGameToken() { return m_gameToken; }
    // A token built from the two values.
    virtual GameToken CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response);
    virtual void LaunchAccountCreationFlow() {}

    virtual void InitialiseNotificationService() = 0;
    // Mobile, analytics and attribution operations: the desktop platforms do
    // not offer them, so by default they log "<NotOfferedTag()> NYI" at
    // ERROR level and do nothing.
    virtual void InitialiseAnalyticsService();
    virtual void InitialiseAttributionService();
    virtual void CopyDeviceTokenToClipboard();
    virtual void OpenNotificationSettings();
    virtual void OpenMobileBrowser(const std::string& url);
    virtual void SetAttributionAccountId(int64_t accountId);
    virtual void SendAnalyticsEvent(const std::string& event);
    virtual void SendAttributionEvent(const std::string& event);
    virtual void NotificationAsyncStart();

    virtual void ClearTokenAuthLogin() = 0;
    virtual bool IsTwoFactorAuthEnabled() = 0;

    void SetIgnorePendingTransactionsOnFetchGameToken(bool ignore) { m_ignorePendingTransactions = ignore; }

protected:
    const std::string& GetAuthBaseUrl() const { return m_authBaseUrl; }
    const std::string& GetStoreUrl() const { return m_storeUrl; }
    const std::string& GetAccountWebBaseUrl() const { return m_accountWebBaseUrl; }
    ApplicationContext* GetApplicationContext() const { return m_context; }
    // The platform named in the log line of an operation not offered ("DESKTOP").
    virtual const char* NotOfferedTag() const = 0;
    void ResetGameToken() { m_gameToken = GameToken(); }

private:
    std::string m_authBaseUrl;
    std::string m_extra;
    std::string m_storeUrl;
    std::string m_accountWebBaseUrl;
    ApplicationContext* m_context;  // not owned
    bool m_ignorePendingTransactions = false;
    GameToken m_gameToken;
};

}  // namespace tvk::quellmark::auth
