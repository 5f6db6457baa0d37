#pragma once
// Names of the analytics and attribution events the login flow reports: short
// codes the analytics service assigns, six letters and digits each.
namespace tvk::quellmark::auth {

struct AppsFlyerEvent {
    static constexpr const char* LOGIN_FAILED = "lgnfl1";
    static constexpr const char* FORGOT_PASSWORD = "frgpw1";
    static constexpr const char* FORGOT_LOGIN = "frglg1";
    static constexpr const char* ACCOUNT_RECOVERY_INITIATED = "acrec1";
    static constexpr const char* ACCOUNT_CREATION_INITIATED = "accrt1";
    static constexpr const char* CONTINUE_WITH_GAME_CENTER = "cwgc01";
    static constexpr const char* CONTINUE_WITH_VD_ACCOUNT = "cwvda1";
    static constexpr const char* GAME_CENTER_ERROR_UNDERAGE = "gcund1";
    static constexpr const char* GAME_CENTER_ERROR_UNAVAILABLE = "gcuna1";
    static constexpr const char* NOTIFICATION_PRESSED = "ntfpr1";
    static constexpr const char* TORVIK_WEB_AUTH_CANCELLED = "twacn1";
    static constexpr const char* TORVIK_WEB_AUTH_NOT_AUTHORISED = "twana1";
    static constexpr const char* TORVIK_WEB_AUTH_FAILURE = "twafl1";
};

}  // namespace tvk::quellmark::auth
