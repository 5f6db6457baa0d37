#pragma once
// The account-service wrapper of the plain desktop client. Store, analytics,
// attribution and mobile operations are not offered: they log "DESKTOP NYI".
#include "hal/platform/auth/auth_lib_wrapper.h"

namespace tvk::quellmark::auth {

class DesktopAuthLibWrapper final : public AuthLibWrapper {
public:
    // Appended to the account web base address to reach account creation.
    static constexpr const char* ACCOUNT_CREATION_PATH = "m=account-creation/g=quellmark/create_account_funnel.ws";

    using AuthLibWrapper::AuthLibWrapper;

    GameToken& GetGameToken() override { return m_gameToken; }
    GameToken CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) override;
    // Opens the account web base address + ACCOUNT_CREATION_PATH in the
    // user's browser.
    void LaunchAccountCreationFlow() override;

    void InitialiseAnalyticsService() override;
    void InitialiseAttributionService() override;
    void InitialiseNotificationService() override;
    void CopyDeviceTokenToClipboard() override;
    void OpenNotificationSettings() override;
    void OpenMobileBrowser(const std::string& url) override;
    void SetAttributionAccountId(int64_t accountId) override;
    void SendAnalyticsEvent(const std::string& event) override;
    void SendAttributionEvent(const std::string& event) override;
    void NotificationAsyncStart() override;

    void ClearTokenAuthLogin() override { m_gameToken = GameToken(); }
    bool IsTwoFactorAuthEnabled() override { return false; }

    // The address account creation opens.
    std::string AccountCreationUrl() const { return GetAccountWebBaseUrl() + ACCOUNT_CREATION_PATH; }

private:
    GameToken m_gameToken;
};

}  // namespace tvk::quellmark::auth
