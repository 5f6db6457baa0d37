/*
 * Checks the desktop application context without a store client: the membership flag in a
 * configuration address, preference defaults, folders, suspend and resume, and the active input
 * form. Each test builds its own context on one shared null Steam pointer. The membership cases
 * run a second time through a subclass whose device preference answers true, and the form test
 * installs a stub application to see the input layer being asked for.
 */
#include "quellmark/clientlib/app/application_context.h"

#include <gtest/gtest.h>

#include "framework/base_app.h"
#include "log_capture.h"
#include "hal/paths/system_paths.h"
#include "quellmark/clientlib/auth/auth_lib_wrapper.h"
#include "hal/platform/steam.h"
#include "hal/thread/this_thread.h"
#include "quellmark/clientlib/input/input_form.h"

namespace tvk::quellmark {
namespace {

// Stays null throughout. A unique_ptr can't be copied, so the contexts take it by reference, and
// at namespace scope it outlives them.
std::unique_ptr<Steam> g_noSteam;

class MembersContext : public DesktopApplicationContext {
public:
    MembersContext() : DesktopApplicationContext(g_noSteam) {}
    bool LoadPreferenceFromDevice(const std::string& key, bool) const override {
        // Ignores the default and answers true, as if the membership were stored on the device.
        m_asked = key;
        return true;
    }
    // Mutable because the override that writes it is const.
    mutable std::string m_asked;
};

TEST(ApplicationContext, ConfigureJavUrlAddsTheMembershipFlagOnce) {
    struct Case {
        const char* url;
        const char* desktop;
        const char* members;
    };
    // An m already in the query is kept whatever its value. Otherwise the flag is appended, after
    // "?" when the address has no query yet and after "&" when it has. The name must match whole:
    // "mode=1" is no m, so that address still gains one.
    const Case cases[] = {
        {"a?b=1", "a?b=1&m=0", "a?b=1&m=1"},
        {"a?m=1", "a?m=1", "a?m=1"},
        {"a?b=1&m=0", "a?b=1&m=0", "a?b=1&m=0"},
        {"http://h/jav_config.ws", "http://h/jav_config.ws?m=0", "http://h/jav_config.ws?m=1"},
        {"a?mode=1", "a?mode=1&m=0", "a?mode=1&m=1"},
    };
    DesktopApplicationContext desktop(g_noSteam);
    MembersContext members;
    for (const Case& c : cases) {
        EXPECT_EQ(desktop.ConfigureJavUrl(c.url), c.desktop) << c.url;
        EXPECT_EQ(members.ConfigureJavUrl(c.url), c.members) << c.url;
    }
    EXPECT_EQ(members.m_asked, "fhtagn");
}

TEST(ApplicationContext, TheDesktopKeepsNoDevicePreferencesAndAnswersTheDefault) {
    DesktopApplicationContext desktop(g_noSteam);
    // Both defaults are tried on one key, since a stored value could agree with one of them but
    // not with both.
    EXPECT_TRUE(desktop.LoadPreferenceFromDevice("fhtagn", true));
    EXPECT_FALSE(desktop.LoadPreferenceFromDevice("fhtagn", false));
    EXPECT_EQ(desktop.LoadPreferenceFromDevice("name", std::string("x")), "x");
    EXPECT_EQ(desktop.LoadPreferenceFromDevice("n", 7), 7);
    EXPECT_EQ(desktop.GetScreenRatio(), 0.0f);
}

TEST(ApplicationContext, DesktopFoldersAreTheUserCacheAndDataFolders) {
    DesktopApplicationContext desktop(g_noSteam);
    const std::string cache(SystemPaths::GetCacheFolder().c_str());
    EXPECT_EQ(desktop.GetLocalStoragePath(), cache);
    EXPECT_EQ(desktop.GetHomeDirectory(), SystemPaths::GetUserFolder());
    // The two names leave no trace in the path: the result is the plain cache folder.
    EXPECT_EQ(desktop.GetCacheLocation("quellmark", "live", 0), Filename(cache));
    EXPECT_EQ(desktop.GetUIDLocation(0), Filename(cache) / "random.dat");
    // Files meant for the user to open go to the user's data folder.
    EXPECT_EQ(desktop.GetPublicStorage(), SystemPaths::GetPublicDataFolder());
}

TEST(ApplicationContext, SuspendAndResume) {
    DesktopApplicationContext desktop(g_noSteam);
    desktop.InitServices();  // no wrapper: nothing to start
    EXPECT_FALSE(desktop.IsApplicationSuspended());
    desktop.SuspendApplication();
    EXPECT_TRUE(desktop.IsApplicationSuspended());
    desktop.ResumeApplication();
    EXPECT_FALSE(desktop.IsApplicationSuspended());
}

TEST(ApplicationContext, WithoutAStoreClientTheDesktopWrapperIsMadeAndFormsAreKept) {
    DesktopApplicationContext desktop(g_noSteam);
    desktop.InitAuthLibWrapper("https://auth.invalid/", "x", "https://store-auth.invalid/", "https://shop.invalid/",
                               "https://secure.invalid/");
    ASSERT_NE(desktop.GetAuthLibWrapper(), nullptr);
    EXPECT_FALSE(desktop.GetAuthLibWrapper()->IsTwoFactorAuthEnabled());
    {
        // Starts after the wrapper is made, so the counted lines come from InitServices alone.
        test::LogCapture log;
        desktop.InitServices();
        EXPECT_EQ(log.Count("DESKTOP NYI"), 2u);  // analytics and attribution
        EXPECT_TRUE(log.Contains("Notification Service initialized"));
    }
    const shared_ptr<input::InputForm> form = desktop.CreateInputForm(2);
    EXPECT_EQ(form->GetFormType(), 2);
    // Compares the pointers: the context must hold the very form it handed out, not an equal one.
    EXPECT_EQ(desktop.GetActiveInputForm().get(), form.get());
}

TEST(ApplicationContext, PreferenceKeyNames) {
    EXPECT_EQ(ApplicationContext::MEMBERS_PREFERENCE_KEY, "fhtagn");
    EXPECT_EQ(ApplicationContext::DISPLAYNAME_KEY, "name");
    EXPECT_EQ(ApplicationContext::AUTHENTICATOR_HASH, "wgahnagl");
    EXPECT_EQ(ApplicationContext::IOS_DATA_DOWNLOAD_PROMPT_ACCEPTED, "phnglui");
    EXPECT_EQ(ApplicationContext::UIDFileName, "random.dat");
    DesktopApplicationContext context(g_noSteam);
    EXPECT_EQ(context.GetScreenRenderOffset(), 0);
}

class InputApp : public BaseApp {
public:
    void MainLogic() override {}
    tvk::input::Input* GetInputHAL() override {
        // The null result leaves no keyboard to act on, so this count is the evidence that hiding
        // was attempted.
        ++m_inputAsked;
        m_askedOnMainThread = this_thread::IsMainThread();
        return nullptr;
    }
    int m_inputAsked = 0;
    bool m_askedOnMainThread = false;
};

TEST(ApplicationContext, ClosingTheFormHidesTheKeyboardOnTheMainThread) {
    this_thread::SetMainThread(true);
    InputApp app;
    BaseApp::SetAppInstance(&app);
    DesktopApplicationContext context(g_noSteam);
    const auto form = make_shared<input::InputForm>(3);
    context.SetActiveInputForm(form);
    context.CloseActiveInputForm();
    // Read through the test's own shared pointer, which keeps the form alive after the context
    // lets go of it.
    EXPECT_EQ(form->GetFormType(), input::INPUT_FORM_CLOSED);
    EXPECT_FALSE(context.GetActiveInputForm());
    EXPECT_EQ(app.m_inputAsked, 1);
    EXPECT_TRUE(app.m_askedOnMainThread);

    context.CloseActiveInputForm();  // nothing open: nothing happens
    EXPECT_EQ(app.m_inputAsked, 1);
    // The stub is a local, so the global pointer to it is cleared before it goes out of scope; the
    // last case also needs it null.
    BaseApp::SetAppInstance(nullptr);

    // Without an application the form still closes.
    input::InputForm alone(1);
    alone.Close();
    EXPECT_TRUE(alone.IsClosed());
}

}  // namespace
}  // namespace tvk::quellmark
