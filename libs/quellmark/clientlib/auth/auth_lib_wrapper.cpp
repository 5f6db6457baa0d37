#include "quellmark/clientlib/auth/auth_lib_wrapper.h"

#include <utility>

#include "logger/logger.h"

namespace tvk::quellmark::auth {

AuthLibWrapper::AuthLibWrapper(ApplicationContext* context, std::string authBaseUrl, std::string extra,
                               std::string storeUrl, std::string accountWebBaseUrl)
    : m_authBaseUrl(std::move(authBaseUrl)),
      m_extra(std::move(extra)),
      m_storeUrl(std::move(storeUrl)),
      m_accountWebBaseUrl(std::move(accountWebBaseUrl)),
      m_context(context) {}

AuthLibWrapper::~AuthLibWrapper() = default;

void AuthLibWrapper::RequestOAuth2Tokens(const std::string&, const std::string&, const std::string&,
                                         const std::string&) {}

GameToken AuthLibWrapper::CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) {
    return GameToken(token, response);
}

void AuthLibWrapper::AuthenticateWithFederated(AuthAccountHint, SocialLoginPartners) {}

void AuthLibWrapper::ShowMobileShop() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::BeginFetchPurchaseHistory() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::InitiatePendingTransactionsCheck() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::ApplyPendingTransactions() { LOG_ERROR("%s NYI", NotOfferedTag()); }
std::optional<bool> AuthLibWrapper::GetPendingTransactionResult() {
    LOG_ERROR("%s NYI", NotOfferedTag());
    return false;
}

void AuthLibWrapper::InitialiseAnalyticsService() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::InitialiseAttributionService() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::CopyDeviceTokenToClipboard() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::OpenNotificationSettings() { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::OpenMobileBrowser(const std::string&) { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::SetAttributionAccountId(int64_t) { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::SendAnalyticsEvent(const std::string&) { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::SendAttributionEvent(const std::string&) { LOG_ERROR("%s NYI", NotOfferedTag()); }
void AuthLibWrapper::NotificationAsyncStart() { LOG_ERROR("%s NYI", NotOfferedTag()); }

}  // namespace tvk::quellmark::auth
