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

    // Opens the account web base address + ACCOUNT_CREATION_PATH in the
    // user's browser.
    void LaunchAccountCreationFlow() override;

    void InitialiseNotificationService() override;

    void ClearTokenAuthLogin() override { ResetGameToken(); }
    bool IsTwoFactorAuthEnabled() override { return false; }

    // The address account creation opens.
    std::string AccountCreationUrl() const { return GetAccountWebBaseUrl() + ACCOUNT_CREATION_PATH; }

protected:
    const char* NotOfferedTag() const override { return "DESKTOP"; }
};

}  // namespace tvk::quellmark::auth
