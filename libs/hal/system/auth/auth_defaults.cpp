// The auth facade's store, analytics and review services: none on this
// platform.
#include "hal/system/auth/auth.h"

namespace tvk::auth {

// Parameters are left unnamed because nothing reads them, which also avoids unused-parameter
// warnings.
void OpenShop(int32_t) {}
void OpenShopCategories(int32_t, int32_t) {}
void ApplyPendingTransactions() {}
void InitialiseAnalyticsService() {}
void SendAnalyticsEvent(const std::string&) {}
void InitialiseAttributionService() {}
void SendAttributionEvent(const std::string&) {}
void SetAttributionAccountId(uint64_t) {}
void RequestShopData() {}
void PurchaseItem(const std::string&) {}
void RequestReview() {}
// Starts nothing and leaves the game-token result alone, so GetResultCode still answers for the
// last real request.
int32_t AttemptAuthenticationUsingSocialNetwork(SocialLoginPartners, AuthAccountHint) { return 0; }
int32_t GetPendingTransactionsApplicationState() { return 0; }
bool IsExternalTwoFactorAuthEnabled() { return false; }
// Fixed, whether or not RequestShopData was called; waiting for it to change would not end.
int32_t RequestShopDataStatus() { return 1; }
int32_t GetPurchaseItemStatus() { return 1; }
// A signed loop up to this count runs zero times, but converted to an unsigned type it becomes a
// huge number.
int32_t GetCategoryCount() { return -1; }
int32_t GetCategoryID(int32_t) { return -1; }
// Not a usable index: test for it before looking anything up.
int32_t GetIndexForCategoryID(int32_t) { return -1; }
int32_t GetIndexForCategoryName(const std::string&) { return -1; }
int32_t GetProductCount(int32_t) { return -1; }
bool IsProductAvailable(int32_t, int32_t) { return false; }
bool IsProductRecommended(int32_t, int32_t) { return false; }
// A free product would read the same; IsProductAvailable is what tells that there is none.
int64_t GetProductPriceAsMicroUnits(int32_t, int32_t) { return 0; }
int64_t GetProductIntroductoryPriceAsMicroUnits(int32_t, int32_t) { return 0; }
int32_t GetProductIntroductoryPriceDiscount(int32_t, int32_t) { return 0; }
// An empty string object, so callers can use the result without a null check.
std::string GetCategoryNameForCategoryIndex(int32_t) { return {}; }
std::string GetCategoryNameForCategoryID(int32_t) { return {}; }
std::string GetCategoryDescription(int32_t) { return {}; }
std::string GetProductID(int32_t, int32_t) { return {}; }
std::string GetProductName(int32_t, int32_t) { return {}; }
std::string GetProductType(int32_t, int32_t) { return {}; }
std::string GetProductPrice(int32_t, int32_t) { return {}; }
std::string GetProductCurrencyCode(int32_t, int32_t) { return {}; }
std::string GetProductIntroductoryPrice(int32_t, int32_t) { return {}; }
std::string GetProductFreeTrialPeriod(int32_t, int32_t) { return {}; }

}  // namespace tvk::auth
