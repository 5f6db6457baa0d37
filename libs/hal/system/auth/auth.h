#pragma once
// The auth library facade: free functions over the one web client, made at
// start-up by Init (the desktop wrapper's constructor) and driven by
// MainLogic once a tick. Logic thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "hal/system/auth/auth_web.h"

namespace tvk::auth {

// The one web client. Made empty before main; Init replaces it.
extern std::unique_ptr<AuthWeb> m_authWeb;

// The fifth to eighth strings are not used by the web client.
void Init(const std::string& clientId, const std::string& scope, const std::string& redirectTarget,
          const std::string& baseUrl, const std::string& a5, const std::string& a6, const std::string& a7,
          const std::string& a8, const std::string& clientSecret);
void MainLogic();
// With game-session credentials the session's request, else the OAuth2 one
// (its access token checked or refreshed first as needed).
void RequestGameToken();
void SetOAuth2Credentials(const std::string& access, const std::string& refresh, uint64_t expiry);
void SetGameSessionCredentials(const std::string& sessionId, const std::string& accountId);
bool IsUserAuthenticated();
AuthSDKTokenResponse GetResultCode();
std::string GetToken();
void RevokeStoredCredentials();
void ResetRequestState();
void InvalidateRefreshToken();
void SetOAuthAccessTokenExpiryTime(uint64_t expiry);
uint64_t GetOAuthAccessTokenExpiryTime();
bool IsOAuth2RequestInProcess();
void ConfigureOAuth2Tokens(const std::string& grantType, const std::string& token, const std::string& redirTo,
                           const std::string& sig);

// The store, analytics, attribution and review services the facade shares
// are absent on this platform: what these answer means "nothing here".
void OpenShop(int32_t view);
void OpenShopCategories(int32_t first, int32_t second);
void ApplyPendingTransactions();
void InitialiseAnalyticsService();
void SendAnalyticsEvent(const std::string& event);
void InitialiseAttributionService();
void SendAttributionEvent(const std::string& event);
void SetAttributionAccountId(uint64_t accountId);
void RequestShopData();
void PurchaseItem(const std::string& productId);
void RequestReview();
int32_t AttemptAuthenticationUsingSocialNetwork(SocialLoginPartners partner, AuthAccountHint hint);  // 0
int32_t GetPendingTransactionsApplicationState();  // 0
bool IsExternalTwoFactorAuthEnabled();  // false
int32_t RequestShopDataStatus();  // 1
int32_t GetPurchaseItemStatus();  // 1
int32_t GetCategoryCount();  // -1, as the four below
int32_t GetCategoryID(int32_t index);
int32_t GetIndexForCategoryID(int32_t id);
int32_t GetIndexForCategoryName(const std::string& name);
int32_t GetProductCount(int32_t category);
bool IsProductAvailable(int32_t category, int32_t product);  // false
bool IsProductRecommended(int32_t category, int32_t product);  // false
int64_t GetProductPriceAsMicroUnits(int32_t category, int32_t product);  // 0, as the two below
int64_t GetProductIntroductoryPriceAsMicroUnits(int32_t category, int32_t product);
int32_t GetProductIntroductoryPriceDiscount(int32_t category, int32_t product);
// Empty texts.
std::string GetCategoryNameForCategoryIndex(int32_t index);
std::string GetCategoryNameForCategoryID(int32_t id);
std::string GetCategoryDescription(int32_t index);
std::string GetProductID(int32_t category, int32_t product);
std::string GetProductName(int32_t category, int32_t product);
std::string GetProductType(int32_t category, int32_t product);
std::string GetProductPrice(int32_t category, int32_t product);
std::string GetProductCurrencyCode(int32_t category, int32_t product);
std::string GetProductIntroductoryPrice(int32_t category, int32_t product);
std::string GetProductFreeTrialPeriod(int32_t category, int32_t product);

}  // namespace tvk::auth
