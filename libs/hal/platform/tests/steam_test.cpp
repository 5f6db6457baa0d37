/*
 * Pins down what the store layer answers when no store client is there. One test goes through the
 * owning object, whose module pointers must be null; the other constructs each module class
 * directly, since the owner supplies none, and checks its default answers. Callers can thus rely
 * on both the null check and the defaults.
 */
#include <gtest/gtest.h>

#include "hal/platform/steam.h"

namespace tvk {
namespace {

TEST(PlatformSteam, NoStoreClientAndNoModules) {
    EXPECT_FALSE(Steam::ValidateSteamAPIExists());
    Steam steam;
    // Init reports success but keeps neither argument, so the id read below is 0 and not 123.
    EXPECT_TRUE(steam.Init(123, true));
    EXPECT_FALSE(steam.IsSteamClient());
    steam.MainLogic();
    EXPECT_EQ(steam.GetAppID(), 0);
    EXPECT_EQ(steam.GetSteamOverlayModule(), nullptr);
    EXPECT_EQ(steam.GetSteamAuthModule(), nullptr);
    EXPECT_EQ(steam.GetSteamAppModule(), nullptr);
    EXPECT_EQ(steam.GetSteamRichPresenceModule(), nullptr);
    EXPECT_EQ(steam.GetSteamAchievementsModule(), nullptr);
    // The getters hand out the owner's own pointers.
    EXPECT_EQ(&steam.GetSteamAuthModule(), &steam.GetSteamAuthModule());
}

TEST(PlatformSteam, ModulesAnswerNothingHere) {
    SteamOverlay overlay;
    // Captured by reference, so a call of the stored callback by any of the overlay operations
    // below would show in the check after them.
    bool called = false;
    overlay.SetOnChanged([&called](bool) { called = true; });
    overlay.OpenBrowser("https://example.com");
    overlay.SetNotificationPosition(2);
    EXPECT_FALSE(overlay.IsOverlayEnabled());
    EXPECT_FALSE(overlay.IsOverlayActive());
    EXPECT_FALSE(overlay.IsOverlayRequested());
    EXPECT_FALSE(called);

    SteamAuth auth;
    auth.OpenTicket();
    auth.CancelTicket();
    EXPECT_FALSE(auth.IsTwoFactorAuthEnabled());
    EXPECT_EQ(auth.GetTicketStatus(), SteamAuth::TICKET_NONE);
    EXPECT_EQ(auth.GetTicketHexString(), "");

    // Unlike the owner's Init, this constructor keeps the id it is given.
    SteamApp app(4242);
    EXPECT_EQ(app.GetAppID(), 4242);
    EXPECT_EQ(app.GetCommandLineArgs(), "");
    EXPECT_EQ(app.GetAppInstallDirectory(), "");
    EXPECT_EQ(app.GetLanguageCode(), "");

    SteamRichPresence presence;
    EXPECT_TRUE(presence.SetRichPresenceStatus("In the lobby"));
    EXPECT_TRUE(presence.SetRichPresenceStatusCustom("status", "x"));
    presence.ClearRichPresenceStatus();

    SteamAchievements achievements;
    EXPECT_FALSE(achievements.SetAchievementLockState("first", true, true));
    EXPECT_FALSE(achievements.SetAchievementStatProgress("first", 3, true));
    EXPECT_FALSE(achievements.UploadAchivements());
    // Both outputs start at values other than the expected ones, so the checks fail if a query
    // leaves them unwritten.
    bool unlocked = true;
    int32_t progress = 9;
    EXPECT_FALSE(achievements.GetAchievementLockState("first", unlocked));
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(achievements.GetAchievementStatProgress("first", progress));
    EXPECT_EQ(progress, 0);
}

}  // namespace
}  // namespace tvk
