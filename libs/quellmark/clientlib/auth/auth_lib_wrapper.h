#pragma once
// The one interface through which the client reaches the platform's account
// services: game tokens for token logins, partner sign-ins, the store's web
// shop, account creation, analytics and notifications. The application
// context makes one wrapper at start-up and owns it; logic thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "hal/system/auth/auth_types.h"
#include "quellmark/clientlib/auth/game_token.h"

namespace tvk::quellmark {
class ApplicationContext;
}

namespace tvk::quellmark::auth {

using tvk::auth::AuthAccountHint;
using tvk::auth::SocialLoginPartners;
using tvk::auth::TokenAuthLoginState;

// What a partner sign-in came to, as the title screen tells them apart: -2
// cancelled, -1, -3 and -4 further failures.
enum class ThirdPartySignInResult : int32_t {
    FAILED_OTHER = -4,
    FAILED_NOT_AUTHORISED = -3,
    CANCELLED = -2,
    FAILED = -1,
    WAITING = 0,
    SUCCESS = 1,
};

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

    // ---- Tokens ----
    virtual bool IsRefreshTokenAvailable() = 0;
    // Signs the account out of the auth library.
    virtual void InvalidateRefreshToken() = 0;
    // One-time login tokens are not used on the desktop: nothing happens.
    virtual void RequestOAuth2Tokens(const std::string& grantType, const std::string& token,
                                     const std::string& redirTo, const std::string& sig);
    // Starts a game-token fetch; false when this wrapper cannot fetch one.
    virtual bool RequestGameToken() = 0;
    // The wrapper's own token: its status is -3 while a fetch is awaited.
    virtual GameToken& GetGameToken() = 0;
    virtual GameToken CreateGameTokenFromResult(const std::string& token, AuthSDKTokenResponse response);

    // ---- Partner sign-ins ----
    virtual void AuthenticateWithGameCenter() {}
    virtual void AuthenticateWithGooglePlay() {}
    virtual void AuthenticateWithFederated(AuthAccountHint hint, SocialLoginPartners partner);
    virtual void AuthenticateWithTorvikWeb() {}
    virtual bool SupportsTorvikWebLogin() const { return false; }
    virtual bool SupportsGameCenter() const { return false; }
    virtual bool SupportsGoogleLogin() const { return false; }
    virtual bool SupportsSteamLogin() const { return false; }
    virtual void LaunchAccountCreationFlow() {}
    virtual TokenAuthLoginState GetTokenAuthLoginState() = 0;
    virtual void ClearTokenAuthLogin() = 0;
    virtual bool IsTwoFactorAuthEnabled() = 0;
    // Once a tick, from the title screen's loop.
    virtual void MainLogic() = 0;

    // ---- The store ----
    // Opens the partner's web shop at path; what opening the page returned.
    virtual int ShowFederatedShop(SocialLoginPartners partner, const std::string& path) = 0;
    // The in-application shop and purchase history are mobile services that
    // the desktop does not offer: these log "<NotOfferedTag()> NYI" at DEBUG
    // level and do nothing.
    virtual void ShowMobileShop();
    virtual void ShowMobileShopSubset(int32_t shopView, bool flag);
    virtual void ShowMobileShopCategories(int32_t first, int32_t second);
    virtual void BeginFetchPurchaseHistory();
    virtual bool PurchaseHistoryFetchCompleted();
    virtual void InitiatePendingTransactionsCheck();
    virtual void ApplyPendingTransactions();
    // A present false after the NYI line.
    virtual std::optional<bool> GetPendingTransactionResult();
    virtual void PurchaseShopItem(const std::string& productId);
    virtual void RequestShopData();
    // The shop's categories and products: none (0, false or empty).
    virtual int32_t GetCategoryCount();
    virtual int32_t GetCategoryID(int32_t index);
    virtual int32_t GetIndexForCategoryID(int32_t id);
    virtual int32_t GetIndexForCategoryName(const std::string& name);
    virtual std::string GetCategoryDescription(int32_t index);
    virtual int32_t GetProductCount(int32_t category);
    virtual bool IsProductAvailable(int32_t category, int32_t product);
    virtual bool IsProductRecommended(int32_t category, int32_t product);
    virtual std::string GetProductID(int32_t category, int32_t product);
    virtual std::string GetProductName(int32_t category, int32_t product);
    virtual int32_t GetProductType(int32_t category, int32_t product);
    virtual std::string GetProductPrice(int32_t category, int32_t product);
    virtual int64_t GetProductPriceAsMicroUnits(int32_t category, int32_t product);
    virtual std::string GetProductCurrencyCode(int32_t category, int32_t product);
    virtual std::string GetProductIntroductoryPrice(int32_t category, int32_t product);
    virtual int64_t GetProductIntroductoryPriceAsMicroUnits(int32_t category, int32_t product);
    virtual std::string GetProductFreeTrialPeriod(int32_t category, int32_t product);
    virtual bool EligibleForFreeTrial();
    virtual bool EligibleForIntroductoryPrice();

    // ---- Analytics, attribution, notifications ----
    virtual void InitialiseNotificationService() = 0;
    // Not offered by the desktop platforms either: "<NotOfferedTag()> NYI".
    virtual void InitialiseAnalyticsService();
    virtual void InitialiseAttributionService();
    virtual void CopyDeviceTokenToClipboard();
    virtual void OpenNotificationSettings();
    virtual void OpenMobileBrowser(const std::string& url);
    virtual void SetAttributionAccountId(int64_t accountId);
    virtual void SendAnalyticsEvent(const std::string& event);
    virtual void SendAttributionEvent(const std::string& event);
    virtual void NotificationAsyncStart();
    virtual int GetNotificationEnabled() const { return 2; }
    // Local notifications: passed through to the platform's.
    virtual int SendLocalNotification(const std::string& title, const std::string& text, int unused, int delaySeconds);
    virtual int SendGroupedLocalNotification(const std::string& title, const std::string& text, int first, int second,
                                             const std::string& group, int delaySeconds);
    virtual void CancelLocalNotification(int id);
    virtual void IsLocalNotificationScheduledStart(int id);
    virtual int IsLocalNotificationScheduled(int id);
    virtual void RequestReview() {}

    std::optional<bool> GetApplyPendingTransactionResult() const { return m_applyPendingTransactionResult; }
    // Kept for the platforms whose shops have pending transactions; no
    // wrapper of this client reads it.
    void SetIgnorePendingTransactionsOnFetchGameToken(bool ignore) { m_ignorePendingTransactions = ignore; }
    bool GetIgnorePendingTransactionsOnFetchGameToken() const { return m_ignorePendingTransactions; }

protected:
    const std::string& GetAuthBaseUrl() const { return m_authBaseUrl; }
    const std::string& GetStoreUrl() const { return m_storeUrl; }
    const std::string& GetAccountWebBaseUrl() const { return m_accountWebBaseUrl; }
    ApplicationContext* GetApplicationContext() const { return m_context; }
    // The platform named in the log line of an operation not offered ("DESKTOP").
    virtual const char* NotOfferedTag() const = 0;
    // Logs "<NotOfferedTag()> NYI" at DEBUG level; answers value.
    template <class T>
    T NotOffered(T value) const {
        LogNotOffered();
        return value;
    }

private:
    void LogNotOffered() const;

    std::string m_authBaseUrl;
    std::string m_extra;
    std::string m_storeUrl;
    std::string m_accountWebBaseUrl;
    std::optional<bool> m_applyPendingTransactionResult;
    ApplicationContext* m_context;  // not owned
    bool m_ignorePendingTransactions = false;
};

}  // namespace tvk::quellmark::auth
