#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "hal/platform/auth/desktop_auth_lib_wrapper.h"
#include "hal/platform/auth/steam_auth_lib_wrapper.h"
#include "hal/platform/steam.h"
#include "log_capture.h"
#include "platform_fake_opener.h"

namespace tvk::quellmark::auth {
namespace {

DesktopAuthLibWrapper MakeDesktop() {
    return DesktopAuthLibWrapper(nullptr, "https://auth.example.test/", "extra", "https://shop.example.test/",
                                 "https://secure.example.test/");
}

TEST(PlatformAuthWrapper, GameTokens) {
    const GameToken fresh;
    EXPECT_EQ(fresh.GetTokenString(), "");
    EXPECT_EQ(fresh.GetStatus(), -2);
    GameToken token("abc", 0);
    token.Reset(1401);
    EXPECT_EQ(token.GetTokenString(), "");
    EXPECT_EQ(token.GetStatus(), 1401);

    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    for (AuthLibWrapper* w : {static_cast<AuthLibWrapper*>(&desktop), static_cast<AuthLibWrapper*>(&store)}) {
        const GameToken made = w->CreateGameTokenFromResult("tok", 1407);
        EXPECT_EQ(made.GetTokenString(), "tok");
        EXPECT_EQ(made.GetStatus(), 1407);
        w->GetGameToken() = GameToken("held", 0);
        EXPECT_EQ(w->GetGameToken().GetTokenString(), "held");
        w->ClearTokenAuthLogin();
        EXPECT_EQ(w->GetGameToken().GetTokenString(), "");
        EXPECT_EQ(w->GetGameToken().GetStatus(), -2);
    }
}

TEST(PlatformAuthWrapper, AccountCreationOpensTheSecureBaseWithTheFunnelPath) {
    test::FakeOpener opener;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    desktop.LaunchAccountCreationFlow();
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(arg, "https://secure.example.test/m=account-creation/g=quellmark/create_account_funnel.ws");
}

TEST(PlatformAuthWrapper, AccountCreationWithABaseThatIsNoWebAddressOpensNothing) {
    test::FakeOpener opener;
    DesktopAuthLibWrapper desktop(nullptr, "a", "b", "c", "");
    desktop.LaunchAccountCreationFlow();
    usleep(200 * 1000);
    EXPECT_FALSE(opener.Ran());
}

TEST(PlatformAuthWrapper, UnofferedOperationsLogAtErrorLevel) {
    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    struct Case {
        AuthLibWrapper* wrapper;
        const char* text;
    };
    for (const Case& c : {Case{&desktop, "DESKTOP NYI"}, Case{&store, "STEAM NYI"}}) {
        AuthLibWrapper& w = *c.wrapper;
        const std::function<void()> calls[] = {
            [&] { w.InitialiseAnalyticsService(); },   [&] { w.InitialiseAttributionService(); },
            [&] { w.CopyDeviceTokenToClipboard(); },   [&] { w.OpenNotificationSettings(); },
            [&] { w.OpenMobileBrowser("https://x"); }, [&] { w.SetAttributionAccountId(77); },
            [&] { w.SendAnalyticsEvent("e"); },        [&] { w.SendAttributionEvent("e"); },
            [&] { w.NotificationAsyncStart(); },
        };
        test::LogCapture log;
        for (const auto& call : calls) call();
        EXPECT_EQ(log.Count(c.text), 9u) << c.text;
        EXPECT_EQ(log.Count("ERROR"), 9u) << c.text;
    }
}

TEST(PlatformAuthWrapper, NotificationServiceNeedsNoWork) {
    std::unique_ptr<Steam> steam;
    DesktopAuthLibWrapper desktop = MakeDesktop();
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    test::LogCapture log;
    desktop.InitialiseNotificationService();
    store.InitialiseNotificationService();
    EXPECT_EQ(log.Count("Notification Service initialized; no special work needed on desktop"), 1u);
    EXPECT_EQ(log.Count("Notification Service initialized; no special work needed on Steam"), 1u);
    EXPECT_EQ(log.Count("DEBUG"), 2u);
}

TEST(PlatformAuthWrapper, TwoFactorState) {
    DesktopAuthLibWrapper desktop = MakeDesktop();
    EXPECT_FALSE(desktop.IsTwoFactorAuthEnabled());

    std::unique_ptr<Steam> steam;
    SteamAuthLibWrapper store(nullptr, "a", "b", "c", "d", steam);
    {
        test::LogCapture log;
        EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
        EXPECT_EQ(log.Count("LoginHandler is null. Steam 2FA status could not be checked,"), 1u);
    }
    // With a handler: the store's auth module is asked, false without one.
    store.SetTokenAuthLoginHandler(std::make_unique<TokenAuthLoginHandler>(store.GetSteam()));
    test::LogCapture log;
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    steam = std::make_unique<Steam>();
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    steam->GetSteamAuthModule() = std::make_unique<SteamAuth>();
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    EXPECT_TRUE(log.Lines().empty());

    // Clearing the login drops the handler.
    store.ClearTokenAuthLogin();
    EXPECT_FALSE(store.IsTwoFactorAuthEnabled());
    EXPECT_EQ(log.Count("LoginHandler is null"), 1u);
}

}  // namespace
}  // namespace tvk::quellmark::auth
