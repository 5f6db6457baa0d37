#include "quellmark/clientlib/auth/auth_lib_wrapper.h"

#include <utility>

#include "hal/notifications/local_notifications.h"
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

// The client reaches these on its ordinary path (analytics at start, the
// purchase checks at login) whatever the platform: on one that does not offer
// them doing nothing is the intended outcome, not a failure.
void AuthLibWrapper::LogNotOffered() const { LOG_DEBUG("%s NYI", NotOfferedTag()); }

void AuthLibWrapper::RequestOAuth2Tokens(const std::string&, const std::string&, const std::string&,
                                         const std::string&) {}

GameToken AuthLibWrapper::CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response) {
    return GameToken(token, response);
}

void AuthLibWrapper::AuthenticateWithFederated(AuthAccountHint, SocialLoginPartners) {}

void AuthLibWrapper::ShowMobileShop() { LogNotOffered(); }
void AuthLibWrapper::BeginFetchPurchaseHistory() { LogNotOffered(); }
void AuthLibWrapper::InitiatePendingTransactionsCheck() { LogNotOffered(); }
void AuthLibWrapper::ApplyPendingTransactions() { LogNotOffered(); }
std::optional<bool> AuthLibWrapper::GetPendingTransactionResult() { return NotOffered(std::optional<bool>(false)); }
void AuthLibWrapper::ShowMobileShopSubset(int32_t, bool) { LogNotOffered(); }
void AuthLibWrapper::ShowMobileShopCategories(int32_t, int32_t) { LogNotOffered(); }
bool AuthLibWrapper::PurchaseHistoryFetchCompleted() { return NotOffered(false); }
void AuthLibWrapper::PurchaseShopItem(const std::string&) { LogNotOffered(); }
void AuthLibWrapper::RequestShopData() { LogNotOffered(); }
int32_t AuthLibWrapper::GetCategoryCount() { return NotOffered(0); }
int32_t AuthLibWrapper::GetCategoryID(int32_t) { return NotOffered(0); }
int32_t AuthLibWrapper::GetIndexForCategoryID(int32_t) { return NotOffered(0); }
int32_t AuthLibWrapper::GetIndexForCategoryName(const std::string&) { return NotOffered(0); }
std::string AuthLibWrapper::GetCategoryDescription(int32_t) { return NotOffered(std::string()); }
int32_t AuthLibWrapper::GetProductCount(int32_t) { return NotOffered(0); }
bool AuthLibWrapper::IsProductAvailable(int32_t, int32_t) { return NotOffered(false); }
bool AuthLibWrapper::IsProductRecommended(int32_t, int32_t) { return NotOffered(false); }
std::string AuthLibWrapper::GetProductID(int32_t, int32_t) { return NotOffered(std::string()); }
std::string AuthLibWrapper::GetProductName(int32_t, int32_t) { return NotOffered(std::string()); }
int32_t AuthLibWrapper::GetProductType(int32_t, int32_t) { return NotOffered(0); }
std::string AuthLibWrapper::GetProductPrice(int32_t, int32_t) { return NotOffered(std::string()); }
int64_t AuthLibWrapper::GetProductPriceAsMicroUnits(int32_t, int32_t) { return NotOffered(int64_t(0)); }
std::string AuthLibWrapper::GetProductCurrencyCode(int32_t, int32_t) { return NotOffered(std::string()); }
std::string AuthLibWrapper::GetProductIntroductoryPrice(int32_t, int32_t) { return NotOffered(std::string()); }
int64_t AuthLibWrapper::GetProductIntroductoryPriceAsMicroUnits(int32_t, int32_t) { return NotOffered(int64_t(0)); }
std::string AuthLibWrapper::GetProductFreeTrialPeriod(int32_t, int32_t) { return NotOffered(std::string()); }
bool AuthLibWrapper::EligibleForFreeTrial() { return NotOffered(false); }
bool AuthLibWrapper::EligibleForIntroductoryPrice() { return NotOffered(false); }

int AuthLibWrapper::SendLocalNotification(const std::string& title, const std::string& text, int unused,
                                          int delaySeconds) {
    return notifications::SendLocalNotification(title, text, unused, delaySeconds);
}
int AuthLibWrapper::SendGroupedLocalNotification(const std::string& title, const std::string& text, int first,
                                                 int second, const std::string& group, int delaySeconds) {
    return notifications::SendGroupedLocalNotification(title, text, first, second, group, delaySeconds);
}
void AuthLibWrapper::CancelLocalNotification(int id) { notifications::CancelLocalNotification(id); }
void AuthLibWrapper::IsLocalNotificationScheduledStart(int id) { notifications::IsLocalNotificationScheduledStart(id); }
int AuthLibWrapper::IsLocalNotificationScheduled(int id) { return notifications::IsLocalNotificationScheduled(id); }

void AuthLibWrapper::InitialiseAnalyticsService() { LogNotOffered(); }
void AuthLibWrapper::InitialiseAttributionService() { LogNotOffered(); }
void AuthLibWrapper::CopyDeviceTokenToClipboard() { LogNotOffered(); }
void AuthLibWrapper::OpenNotificationSettings() { LogNotOffered(); }
void AuthLibWrapper::OpenMobileBrowser(const std::string&) { LogNotOffered(); }
void AuthLibWrapper::SetAttributionAccountId(int64_t) { LogNotOffered(); }
void AuthLibWrapper::SendAnalyticsEvent(const std::string&) { LogNotOffered(); }
void AuthLibWrapper::SendAttributionEvent(const std::string&) { LogNotOffered(); }
void AuthLibWrapper::NotificationAsyncStart() { LogNotOffered(); }

}  // namespace tvk::quellmark::auth
