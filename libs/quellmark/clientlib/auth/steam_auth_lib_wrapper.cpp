/*
 * Runs a token sign-in through a handler and spends the code it wins on opening the shop page.
 * AuthenticateWithFederated makes the handler, and MainLogic must then be called repeatedly to
 * drive it and copy its finished outcome into the held token. ShowFederatedShop needs that token
 * and afterwards clears both. While the token's status is RESULT_NOT_READY, an outcome is still
 * awaited.
 */
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"

#include <cstdio>
#include <utility>

#include "hal/file/filename.h"
#include "hal/platform/steam.h"
#include "logger/logger.h"
#include "quellmark/clientlib/app/application_context.h"

namespace tvk::quellmark::auth {

namespace {

// Only warns; the callers carry on with Steam whatever partner was given.
void WarnIfNotTheStore(SocialLoginPartners partner) {
    if (partner != tvk::auth::STEAM)
        LOG_WARN("SteamAuthLibWrapper is only capable of logging in with Steam, was given %i",
                 static_cast<int>(partner));
}

}  // namespace

// m_steam refers to the caller's own unique_ptr, so that pointer must outlive the wrapper.
SteamAuthLibWrapper::SteamAuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                                         std::string storeUrl, std::string accountWebBaseUrl,
                                         std::unique_ptr<tvk::Steam>& steam)
    : AuthLibWrapper(context, std::move(authBaseUrl), std::move(extra), std::move(storeUrl),
                     std::move(accountWebBaseUrl)),
      m_steam(steam) {}

SteamAuthLibWrapper::~SteamAuthLibWrapper() = default;

void SteamAuthLibWrapper::AuthenticateWithFederated(AuthAccountHint hint, SocialLoginPartners partner) {
    WarnIfNotTheStore(partner);
    const TokenAuthLoginState state = GetTokenAuthLoginState();
    // Without a handler the state is TOKEN_AUTH_IDLE, so a first sign-in does not warn.
    if (state != tvk::auth::TOKEN_AUTH_IDLE && !tvk::auth::IsFinished(state))
        LOG_WARN("SteamAuthLibWrapper login was interrupted by another incoming request! First request will never "
                 "complete.");
    // The store is the partner of every sign-in this wrapper starts.
    m_loginHandler = std::make_unique<tvk::auth::TokenAuthLoginHandler>(m_steam, GetAuthBaseUrl(), 0);
    m_loginHandler->Init(hint, tvk::auth::STEAM);
}

void SteamAuthLibWrapper::MainLogic() {
    if (!m_loginHandler) return;
    m_loginHandler->MainLogic();
    // The held outcome stays until ClearTokenAuthLogin empties it.
    if (m_gameToken.GetStatus() != tvk::auth::RESULT_NOT_READY) return;  // an outcome is already held
    const TokenAuthLoginState state = m_loginHandler->GetTokenAuthLoginState();
    if (!tvk::auth::IsFinished(state)) return;
    if (state == tvk::auth::TOKEN_AUTH_SUCCESS) {
        m_gameToken = GameToken(m_loginHandler->GetToken(), tvk::auth::SUCCESS);
    } else if (state == tvk::auth::LOGIN_FAILED_NO_TICKET || state == tvk::auth::LOGIN_FAILED_LINK_NEEDED) {
        m_gameToken.Reset(tvk::auth::NOT_AUTHORISED);
    } else if (state <= tvk::auth::TOKEN_AUTH_LAST_FAILURE) {
        // A finished state up to TOKEN_AUTH_LAST_FAILURE that is not named above counts as a plain
        // failure.
        m_gameToken.Reset(tvk::auth::FAILED);
    } else {
        // The status stays RESULT_NOT_READY here, so the next call looks at the handler's state
        // again.
        LOG_WARN("Unknown TokenAuthLoginState: %i", static_cast<int>(state));
    }
}

TokenAuthLoginState SteamAuthLibWrapper::GetTokenAuthLoginState() {
    if (!m_loginHandler) return tvk::auth::TOKEN_AUTH_IDLE;
    // A held code outranks the handler's own state, but only while a handler exists, as the check
    // above comes first.
    if (m_gameToken.GetStatus() == tvk::auth::SUCCESS) return tvk::auth::TOKEN_AUTH_SUCCESS;
    return m_loginHandler->GetTokenAuthLoginState();
}

void SteamAuthLibWrapper::ClearTokenAuthLogin() {
    // Handler and token go together: the state reads idle again, and MainLogic can take the
    // outcome of the next sign-in.
    m_loginHandler.reset();
    m_gameToken = GameToken();
}

bool SteamAuthLibWrapper::IsTwoFactorAuthEnabled() {
    if (!m_loginHandler) {
        LOG_ERROR("LoginHandler is null. Steam 2FA status could not be checked,");
        return false;
    }
    return m_loginHandler->IsSteamTwoFactorAuthEnabled();
}

// For the path "a/b" and the code "X" the page is "a/b?steamMode=quellmark&otlToken=X", which is
// then joined to the store URL.
std::string SteamAuthLibWrapper::ShopUrl(const std::string& path, const std::string& code) const {
    char page[2048];
    std::snprintf(page, sizeof page, "%s?steamMode=quellmark&otlToken=%s",
                  path.empty() ? DEFAULT_SHOP_PATH : path.c_str(), code.c_str());
    Filename address(GetStoreUrl().c_str());
    address /= page;
    std::string text;
    address.GetName(text);
    return text;
}

int SteamAuthLibWrapper::ShowFederatedShop(SocialLoginPartners partner, const std::string& path) {
    WarnIfNotTheStore(partner);
    if (m_gameToken.GetStatus() != tvk::auth::SUCCESS) {
        LOG_WARN("Attempted to show steam shop, but we had not successfully gotten an OTL code!");
        return 0;
    }
    // The code signs the shop in: it is not logged, and it is used once.
    LOG_INFO("Showing the store's shop page %s", path.empty() ? DEFAULT_SHOP_PATH : path.c_str());
    // The address must be built before ClearTokenAuthLogin, which empties the token it is made
    // from.
    const std::string address = ShopUrl(path, m_gameToken.GetTokenString());
    ApplicationContext* context = GetApplicationContext();
    const bool opened = context != nullptr && context->OpenURL(address, false);
    // Runs whether or not the page opened, so another shop visit needs a new sign-in.
    ClearTokenAuthLogin();
    return opened ? 1 : 0;
}

void SteamAuthLibWrapper::InitialiseNotificationService() {
    LOG_DEBUG("Notification Service initialized; no special work needed on Steam");
}

}  // namespace tvk::quellmark::auth
