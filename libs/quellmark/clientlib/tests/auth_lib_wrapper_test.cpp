// The account-service wrappers; the desktop one against the test world's
// account service.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/notifications/local_notifications.h"
#include "hal/platform/steam.h"
#include "hal/system/auth/auth.h"
#include "hal/platform/tests/platform_fake_opener.h"
#include "log_capture.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"
#include "quellmark/clientlib/auth/steam_auth_lib_wrapper.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark::auth {
namespace {

using testworld::AccountService;
using testworld::WebRequest;

// Shared by the test that expects this request in the service's list and the one that makes it
// fail.
const std::string PLAY = std::string("/public/v1/games/") + AccountService::GAME_ID + "/play";

// The wrapper is built directly in the caller's variable, with no copy or move. The last argument
// is the base that account creation opens.
DesktopAuthLibWrapper MakeDesktop() {
    return DesktopAuthLibWrapper(nullptr, "https://auth.example.test/", "extra", "https://shop.example.test/",
                                 "https://secure.example.test/");
}

TEST(AuthLibWrapper, GameTokens) {
    const GameToken fresh;
    EXPECT_EQ(fresh.GetTokenString(), "");
    EXPECT_EQ(fresh.GetStatus(), -2);
    GameToken token("abc", tvk::auth::SUCCESS);
    // Reset drops the string along with the old status, so a refused token can't keep text from an
    // earlier success.
    token.Reset(tvk::auth::NOT_AUTHORISED);
    EXPECT_EQ(token.GetTokenString(), "");
    // Compared as a plain number, so a renumbered status is noticed.
    EXPECT_EQ(token.GetStatus(), 1401);

    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    // The casts give the braced list one element type; a loop over a DesktopAuthLibWrapper* and a
    // SteamAuthLibWrapper* would not compile.
    for (AuthLibWrapper* w : {static_cast<AuthLibWrapper*>(&desktop), static_cast<AuthLibWrapper*>(&store)}) {
        const GameToken made = w->CreateGameTokenFromResult("tok", tvk::auth::PENDING_TRANSACTIONS);
        EXPECT_EQ(made.GetTokenString(), "tok");
        EXPECT_EQ(made.GetStatus(), 1407);
        // GetGameToken returns a reference to the held token, so a test can plant one here without
        // any login.
        w->GetGameToken() = GameToken("held", tvk::auth::SUCCESS);
        EXPECT_EQ(w->GetGameToken().GetTokenString(), "held");
        w->ClearTokenAuthLogin();
        EXPECT_EQ(w->GetGameToken().GetTokenString(), "");
        // Clearing goes back to the untouched state, -2, and not to 0, which would read as a
        // success with an empty token.
        EXPECT_EQ(w->GetGameToken().GetStatus(), -2);
    }
}

TEST(AuthLibWrapper, WhatEachPlatformOffers) {
    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    EXPECT_FALSE(desktop.SupportsSteamLogin());
    EXPECT_TRUE(store.SupportsSteamLogin());
    for (AuthLibWrapper* w : {static_cast<AuthLibWrapper*>(&desktop), static_cast<AuthLibWrapper*>(&store)}) {
        EXPECT_FALSE(w->SupportsTorvikWebLogin());
        EXPECT_FALSE(w->SupportsGameCenter());
        EXPECT_FALSE(w->SupportsGoogleLogin());
        EXPECT_EQ(w->GetNotificationEnabled(), 2);
        EXPECT_FALSE(w->GetApplyPendingTransactionResult().has_value());
    }
    EXPECT_EQ(desktop.GetTokenAuthLoginState(), 20);
    EXPECT_EQ(store.GetTokenAuthLoginState(), 0);
    // With neither a Steam object nor a login handler, the request is turned down at once instead
    // of being left in progress.
    EXPECT_FALSE(store.RequestGameToken());
    EXPECT_FALSE(store.IsRefreshTokenAvailable());
}

TEST(AuthLibWrapper, AccountCreationOpensTheSecureBaseWithTheFunnelPath) {
    // Has to exist before the launch, so that the address goes to the fake and its arguments can
    // be read back.
    test::FakeOpener opener;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    desktop.LaunchAccountCreationFlow();
    int argc = 0;
    std::string arg;
    // The opener runs apart from this thread, so its arguments mean something only once the wait
    // has succeeded; hence ASSERT.
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(argc, 1);
    // The base ends in a slash and the funnel path starts without one, so the joined address has
    // just one between them.
    EXPECT_EQ(arg, "https://secure.example.test/m=account-creation/g=quellmark/create_account_funnel.ws");
}

TEST(AuthLibWrapper, AccountCreationWithABaseThatIsNoWebAddressOpensNothing) {
    test::FakeOpener opener;
    // The empty last argument is the secure base. What is left is the funnel path alone, with no
    // scheme in front.
    DesktopAuthLibWrapper desktop(nullptr, "a", "b", "c", "");
    desktop.LaunchAccountCreationFlow();
    // There is no event to wait for when nothing should happen, so an opener started by mistake
    // gets 200 ms to show itself.
    usleep(200 * 1000);
    EXPECT_FALSE(opener.Ran());
}

// Operations a platform does not offer do nothing: the client calls them on
// its ordinary path, so they are noted for a developer, not logged as errors.
TEST(AuthLibWrapper, UnofferedOperationsDoNothingAndLogNoError) {
    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    struct Case {
        AuthLibWrapper* wrapper;
        const char* text;
    };
    for (const Case& c : {Case{&desktop, "DESKTOP NYI"}, Case{&store, "STEAM NYI"}}) {
        AuthLibWrapper& w = *c.wrapper;
        // Each entry makes exactly one wrapper call, because the counts below expect one log line
        // per entry; a second call inside a lambda would break them. Where a result is checked, it
        // is the neutral one: false, 0 or an empty string. The list is rebuilt for each wrapper
        // since the lambdas capture w by reference.
        const std::function<void()> calls[] = {
            [&] { w.InitialiseAnalyticsService(); },   [&] { w.InitialiseAttributionService(); },
            [&] { w.CopyDeviceTokenToClipboard(); },   [&] { w.OpenNotificationSettings(); },
            [&] { w.OpenMobileBrowser("https://x"); }, [&] { w.SetAttributionAccountId(77); },
            [&] { w.SendAnalyticsEvent("e"); },        [&] { w.SendAttributionEvent("e"); },
            [&] { w.NotificationAsyncStart(); },       [&] { w.ShowMobileShop(); },
            [&] { w.BeginFetchPurchaseHistory(); },    [&] { w.InitiatePendingTransactionsCheck(); },
            [&] { w.ApplyPendingTransactions(); },     [&] { EXPECT_EQ(w.GetPendingTransactionResult(), false); },
            [&] { w.ShowMobileShopSubset(1, true); },  [&] { w.ShowMobileShopCategories(1, 2); },
            [&] { EXPECT_FALSE(w.PurchaseHistoryFetchCompleted()); },
            [&] { w.PurchaseShopItem("p"); },          [&] { w.RequestShopData(); },
            [&] { EXPECT_EQ(w.GetCategoryCount(), 0); },
            [&] { EXPECT_EQ(w.GetCategoryID(0), 0); },
            [&] { EXPECT_EQ(w.GetIndexForCategoryID(3), 0); },
            [&] { EXPECT_EQ(w.GetIndexForCategoryName("c"), 0); },
            [&] { EXPECT_EQ(w.GetCategoryDescription(0), ""); },
            [&] { EXPECT_EQ(w.GetProductCount(0), 0); },
            [&] { EXPECT_FALSE(w.IsProductAvailable(0, 0)); },
            [&] { EXPECT_FALSE(w.IsProductRecommended(0, 0)); },
            [&] { EXPECT_EQ(w.GetProductID(0, 0), ""); },
            [&] { EXPECT_EQ(w.GetProductName(0, 0), ""); },
            [&] { EXPECT_EQ(w.GetProductType(0, 0), 0); },
            [&] { EXPECT_EQ(w.GetProductPrice(0, 0), ""); },
            [&] { EXPECT_EQ(w.GetProductPriceAsMicroUnits(0, 0), 0); },
            [&] { EXPECT_EQ(w.GetProductCurrencyCode(0, 0), ""); },
            [&] { EXPECT_EQ(w.GetProductIntroductoryPrice(0, 0), ""); },
            [&] { EXPECT_EQ(w.GetProductIntroductoryPriceAsMicroUnits(0, 0), 0); },
            [&] { EXPECT_EQ(w.GetProductFreeTrialPeriod(0, 0), ""); },
            [&] { EXPECT_FALSE(w.EligibleForFreeTrial()); },
            [&] { EXPECT_FALSE(w.EligibleForIntroductoryPrice()); },
        };
        // A new capture per wrapper, so the second round doesn't count the lines of the first.
        test::LogCapture log;
        for (const auto& call : calls) call();
        // The first two counts agree only if each call logs its platform's text once, at debug
        // level, and nothing else at that level.
        EXPECT_EQ(log.Count(c.text), std::size(calls)) << c.text;
        EXPECT_EQ(log.Count("[DEBUG]"), std::size(calls)) << c.text;
        EXPECT_EQ(log.Count("[ERROR]"), 0u) << c.text;
    }
}

TEST(AuthLibWrapper, NotificationServiceNeedsNoWork) {
    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    test::LogCapture log;
    desktop.InitialiseNotificationService();
    store.InitialiseNotificationService();
    EXPECT_EQ(log.Count("Notification Service initialized; no special work needed on desktop"), 1u);
    EXPECT_EQ(log.Count("Notification Service initialized; no special work needed on Steam"), 1u);
    // The total shows that neither wrapper logged a further debug line beside its own message.
    EXPECT_EQ(log.Count("DEBUG"), 2u);
}

TEST(AuthLibWrapper, LocalNotificationsArePassedToThePlatform) {
    // The program runs from no application bundle, so nothing is scheduled.
    DesktopAuthLibWrapper desktop = MakeDesktop();
    // -1 stands in place of a notification id when nothing was scheduled.
    EXPECT_EQ(desktop.SendLocalNotification("t", "x", 0, 5), -1);
    EXPECT_EQ(desktop.SendGroupedLocalNotification("t", "x", 0, 0, "g", 5), -1);
    desktop.CancelLocalNotification(3);
    desktop.IsLocalNotificationScheduledStart(3);
    // Compared with the platform's own answer instead of a fixed value, since what matters is that
    // the question is passed on unchanged.
    EXPECT_EQ(desktop.IsLocalNotificationScheduled(3), notifications::IsLocalNotificationScheduled(3));
}

TEST(AuthLibWrapper, TwoFactorState) {
    DesktopAuthLibWrapper desktop = MakeDesktop();
    EXPECT_FALSE(desktop.IsTwoFactorAuthEnabled());

    std::unique_ptr<Steam> steam;
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    {
        test::LogCapture log;
        // Without a login handler the state can't be looked up: the answer is false and one log
        // line gives the reason.
        EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
        EXPECT_EQ(log.Count("LoginHandler is null. Steam 2FA status could not be checked,"), 1u);
    }
    // With a handler: the store's auth module is asked, false without one.
    store.SetTokenAuthLoginHandler(std::make_unique<tvk::auth::TokenAuthLoginHandler>(store.GetSteam(), "a", 0));
    test::LogCapture log;
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    // The pointer given to the wrapper is filled step by step: first no Steam, then Steam without
    // an auth module, then a new module. The answer stays false at each step.
    steam = std::make_unique<Steam>();
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    steam->GetSteamAuthModule() = std::make_unique<SteamAuth>();
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    // The "LoginHandler is null" line belongs to a missing handler; a missing Steam or auth module
    // is answered silently.
    EXPECT_TRUE(log.Lines().empty());

    // Clearing the login drops the handler.
    store.ClearTokenAuthLogin();
    // False would be the answer with or without the handler, so the log line counted next is what
    // proves that it is gone.
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    EXPECT_EQ(log.Count("LoginHandler is null"), 1u);
}

TEST(AuthLibWrapper, TheDesktopHasNoPartnerShop) {
    DesktopAuthLibWrapper desktop = MakeDesktop();
    EXPECT_EQ(desktop.ShowFederatedShop(tvk::auth::STEAM, ""), 0);
    // Records the failed assertion so that the test can go on: a partner other than STEAM trips
    // it, and the call still returns 0.
    test::AssertCapture asserts;
    EXPECT_EQ(desktop.ShowFederatedShop(tvk::auth::GOOGLE, ""), 0);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "partner == tvk::auth::SocialLoginPartners::STEAM");
}

TEST(AuthLibWrapper, TheStoreShopOpensWithTheHeldCodeOnce) {
    std::unique_ptr<Steam> steam;
    DesktopApplicationContext context(steam);
    SteamAuthLibWrapper store(&context, "a", "b", "https://shop.example.test", "d", steam);
    // An empty path falls back to the membership page. This base has no trailing slash, so one is
    // put in when the two are joined.
    EXPECT_EQ(store.ShopUrl("", "T"),
              "https://shop.example.test/store/veldmoor/membership?steamMode=quellmark&otlToken=T");
    EXPECT_EQ(store.ShopUrl("store/x", "T"), "https://shop.example.test/store/x?steamMode=quellmark&otlToken=T");
    {
        test::LogCapture log;
        // No code has been fetched yet, so there is nothing to put in otlToken: the shop stays
        // closed and the result is 0.
        EXPECT_EQ(store.ShowFederatedShop(tvk::auth::STEAM, ""), 0);
        EXPECT_TRUE(log.Contains("Attempted to show steam shop, but we had not successfully gotten an OTL code!"));
    }
    test::FakeOpener opener;
    // Planted directly in the held token, which is where ShowFederatedShop takes the code from.
    store.GetGameToken() = GameToken("code-7", tvk::auth::SUCCESS);
    test::LogCapture log;
    // The wrong partner only earns a log line here, unlike on the desktop wrapper: the shop opens
    // all the same and the result is 1.
    EXPECT_EQ(store.ShowFederatedShop(tvk::auth::GOOGLE, ""), 1);
    EXPECT_TRUE(log.Contains("SteamAuthLibWrapper is only capable of logging in with Steam, was given 4"));
    EXPECT_FALSE(log.Contains("code-7"));
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(arg, "https://shop.example.test/store/veldmoor/membership?steamMode=quellmark&otlToken=code-7");
    // Opening the shop uses the code up. The token is back at -2, so another opening needs a newly
    // fetched code.
    EXPECT_EQ(store.GetGameToken().GetStatus(), -2);
}

// The desktop wrapper drives the auth library against the account service,
// with the deployment's client secret in its setting.
class DesktopWrapperTest : public ::testing::Test {
protected:
    // The order matters: the world comes up first and supplies the client secret, the secret goes
    // into the environment, and only then is the wrapper made, because its constructor looks for
    // the setting.
    DesktopWrapperTest() : m_world({}, [](const std::string&) {}) {
        setenv(DesktopAuthLibWrapper::CLIENT_SECRET_SETTING, m_world.Accounts().GetAccount().clientSecret.c_str(), 1);
        m_wrapper = std::make_unique<DesktopAuthLibWrapper>(nullptr, m_world.AccountBaseUrl(), "", "", "");
    }
    // Request state and credentials belong to the auth library, not to the wrapper, so they would
    // carry over into the next test. This body runs before the members are destroyed, while the
    // world is still up.
    ~DesktopWrapperTest() override {
        tvk::auth::ResetRequestState();
        tvk::auth::SetOAuth2Credentials("", "", 0);
        unsetenv(DesktopAuthLibWrapper::CLIENT_SECRET_SETTING);
    }

    // Ticks the wrapper until its token has an outcome.
    bool AwaitToken() {
        // The tick sits inside the polled condition, so the request can move on before each look.
        // A token that was never requested is at -2, which already counts as an outcome: call
        // RequestGameToken first.
        return test::WaitFor([this] {
            m_wrapper->MainLogic();
            return m_wrapper->GetGameToken().GetStatus() != tvk::auth::REQUEST_IN_PROGRESS;
        });
    }
    // Waits for the web layer to go idle without calling GetGameToken, because that call takes the
    // result over. It serves tests that look at the state before the first look, or that expect no
    // token, as after a revoke.
    bool Settle() {
        return test::WaitFor([this] {
            m_wrapper->MainLogic();
            return tvk::auth::m_authWeb->GetRequestStatus() == tvk::auth::AUTH_IDLE;
        });
    }
    // Gives "METHOD path" for each request. Comparing the whole list also shows that nothing
    // further was asked of the service.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const WebRequest& r : m_world.Accounts().Requests()) paths.push_back(r.method + " " + r.path);
        return paths;
    }

    // Declared before the wrapper and so destroyed after it: the service outlives its client.
    testworld::World m_world;
    std::unique_ptr<DesktopAuthLibWrapper> m_wrapper;
};

TEST_F(DesktopWrapperTest, BeforeAnyRequestTheTokenIsUntouchedAndNothingIsAsked) {
    EXPECT_EQ(m_wrapper->GetGameToken().GetStatus(), -2);
    EXPECT_EQ(m_wrapper->GetGameToken().GetTokenString(), "");
    EXPECT_FALSE(m_wrapper->IsRefreshTokenAvailable());
    // Checked last, because reading the token and asking about a refresh token must not cause a
    // request either.
    EXPECT_TRUE(m_world.Accounts().Requests().empty());
}

TEST_F(DesktopWrapperTest, AFetchedTokenIsTakenOnceAndNothingSecretIsLogged) {
    test::LogCapture log;
    // With 0 as the expiry the access token is checked with the service before use, which is why
    // check_token precedes the play request in the list below.
    DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
    EXPECT_TRUE(m_wrapper->IsRefreshTokenAvailable());
    EXPECT_TRUE(m_wrapper->RequestGameToken());
    // -3 is the in-progress status that AwaitToken waits to see replaced.
    EXPECT_EQ(m_wrapper->GetGameToken().GetStatus(), -3);
    ASSERT_TRUE(AwaitToken());
    EXPECT_EQ(m_wrapper->GetGameToken().GetStatus(), 0);
    EXPECT_EQ(m_wrapper->GetGameToken().GetTokenString(), "game-token-1");
    EXPECT_TRUE(log.Contains("Game token login result: 0 "));
    // The auth library handed its token over: asked again, it has none.
    EXPECT_EQ(m_wrapper->GetGameToken().GetTokenString(), "game-token-1");
    EXPECT_EQ(tvk::auth::GetToken(), "");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /shield/oauth/check_token", "GET " + PLAY}));
    // The credentials sent and the token received are both looked for. The result line found above
    // shows that the capture was live, so their absence means something.
    for (const char* secret : {"game-token-1", "access-1", "refresh-1", "qmtest"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
}

TEST_F(DesktopWrapperTest, ALauncherSessionBuysATokenToo) {
    // This pair is enough without an OAuth2 pair, and it takes a shorter way: one POST for the
    // token, with no check and no play request.
    DesktopAuthLibWrapper::SetGameSessionCredentials("session-1", "account-1");
    EXPECT_TRUE(m_wrapper->IsRefreshTokenAvailable());
    m_wrapper->RequestGameToken();
    ASSERT_TRUE(AwaitToken());
    EXPECT_EQ(m_wrapper->GetGameToken().GetTokenString(), "game-token-1");
    EXPECT_EQ(Paths(), (std::vector<std::string>{"POST /game-session/v1/tokens"}));
    // The fixture's destructor names only the OAuth2 pair, so the session pair is emptied here,
    // before a later test can find a login available.
    DesktopAuthLibWrapper::SetGameSessionCredentials("", "");
}

TEST_F(DesktopWrapperTest, ARefusedFetchGivesNotAuthorisedAtTheFirstLookAndKeepsIt) {
    const uint64_t inAnHour = uint64_t(time(nullptr)) + 3600;
    DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", inAnHour);
    m_world.Accounts().FailNext(PLAY, 401);
    m_wrapper->RequestGameToken();
    // Not AwaitToken, whose status check would take the reply before the test can look at it in
    // the library.
    ASSERT_TRUE(Settle());
    // The reply is in, but the wrapper takes it only when asked.
    EXPECT_EQ(tvk::auth::GetResultCode(), tvk::auth::NOT_AUTHORISED);
    // A copy, so the read further down is a separate look: the wrapper must repeat 1401 after
    // having handed it out once.
    const GameToken first = m_wrapper->GetGameToken();
    EXPECT_EQ(first.GetStatus(), 1401);
    EXPECT_EQ(first.GetTokenString(), "");
    EXPECT_EQ(m_wrapper->GetGameToken().GetStatus(), 1401);
}

TEST_F(DesktopWrapperTest, SigningOutRevokesTheRefreshTokenAndForgetsThePair) {
    const uint64_t inAnHour = uint64_t(time(nullptr)) + 3600;
    DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", inAnHour);
    // Planted so that -2 after signing out shows a held token being dropped, not one that was
    // never there.
    m_wrapper->GetGameToken() = GameToken("old", tvk::auth::SUCCESS);
    m_wrapper->InvalidateRefreshToken();
    // This and the next check come before Settle: the held token and the pair must be gone at
    // once, without waiting for the service.
    EXPECT_EQ(m_wrapper->GetGameToken().GetStatus(), -2);
    // No later refresh may use the old token.
    EXPECT_EQ(tvk::auth::m_authWeb->GetOAuth2TokenPair().m_OAuth2RefreshToken, "INVALID");
    ASSERT_TRUE(Settle());
    const std::vector<WebRequest> requests = m_world.Accounts().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/shield/oauth/revoke");
    // The body carries the old refresh token, so it has to be put into the request before the pair
    // is overwritten with "INVALID".
    EXPECT_EQ(requests[0].body, "&token=refresh-1&token_type_hint=refresh_token");
    EXPECT_FALSE(m_wrapper->IsRefreshTokenAvailable());
}

TEST(AuthLibWrapperSecret, WithoutTheSettingTheServiceRefusesTheClient) {
    // Comes before the wrapper is made, since the constructor is what reports the missing setting.
    // The test uses no fixture because DesktopWrapperTest would set the secret.
    unsetenv(DesktopAuthLibWrapper::CLIENT_SECRET_SETTING);
    testworld::World world({}, [](const std::string&) {});
    test::LogCapture log;
    DesktopAuthLibWrapper wrapper(nullptr, world.AccountBaseUrl(), "", "", "");
    EXPECT_TRUE(log.Contains("No OAuth client secret is set (TVK_AUTH_CLIENT_SECRET)"));
    DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
    wrapper.RequestGameToken();
    ASSERT_TRUE(test::WaitFor([&] {
        wrapper.MainLogic();
        return wrapper.GetGameToken().GetStatus() != tvk::auth::REQUEST_IN_PROGRESS;
    }));
    EXPECT_NE(wrapper.GetGameToken().GetStatus(), tvk::auth::SUCCESS);
    // The same clean-up as in the fixture's destructor, for the same library-wide state.
    tvk::auth::ResetRequestState();
    tvk::auth::SetOAuth2Credentials("", "", 0);
}

}  // namespace
}  // namespace tvk::quellmark::auth
