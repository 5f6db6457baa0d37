// The login manager: launcher tokens, the credential in the login block,
// partner sign-in results and the developer quick-login file.
#include "quellclient/login/login_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "file_test_folder.h"
#include "hal/credentials/private_file.h"
#include "hal/system/auth/auth.h"
#include "log_capture.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/auth/desktop_auth_lib_wrapper.h"

namespace tvk::quellmark {
namespace {

using auth::DesktopAuthLibWrapper;
using auth::GameToken;
using auth::ThirdPartySignInResult;

// Exercises LoginManager through inputs that belong to the whole process: the launcher's
// environment, the auth library's globals and the title screen's static fields. LoginManagerTest
// clears them around each test; a test then sets what it needs before it constructs a manager
// where the environment matters, because the constructor reads it. Outcomes are read from the
// manager, from the wrapper lent to it, from the packed login bytes or from the captured log.
// DevCredentialsTest adds a temporary folder and its own credential store, so quick-login tests
// leave the user's store alone.
const char* const LAUNCHER_VARIABLES[] = {LoginManager::ENV_DISPLAY_NAME, LoginManager::ENV_ACCESS_TOKEN,
                                          LoginManager::ENV_REFRESH_TOKEN, LoginManager::ENV_SESSION_ID,
                                          LoginManager::ENV_CHARACTER_ID};

// A fresh auth library and a clean launcher environment and title screen.
class LoginManagerTest : public ::testing::Test {
protected:
    // Cleaning at both ends keeps variables already set in the surrounding shell out of the first
    // test, and one test's values out of the next.
    LoginManagerTest() { Clean(); }
    ~LoginManagerTest() override { Clean(); }
    // Static and free of fixture members, so a test can also call it between the rows of a table.
    static void Clean() {
        // A variable the manager reads but this list lacks would leak between tests, so the list
        // has to grow along with the launcher's names.
        for (const char* name : LAUNCHER_VARIABLES) unsetenv(name);
        tvk::auth::Init("", "", "", "", "", "", "", "", "");
        TitleScreen::m_loginUser.clear();
        TitleScreen::m_loginPass.clear();
        TitleScreen::SetDisplayName("");
    }
    // The manager keeps only a raw pointer, so a test holds the returned wrapper in a local
    // declared before the manager.
    std::unique_ptr<DesktopAuthLibWrapper> MakeWrapper() {
        return std::make_unique<DesktopAuthLibWrapper>(nullptr, "http://127.0.0.1:9/", "", "", "");
    }
};

// A non-empty access token decides first and the session is then ignored; otherwise a non-empty
// session is used. Either one alone marks the launcher as in use, even without its partner value,
// while empty values count as absent.
TEST_F(LoginManagerTest, LauncherTokensAreHandedToTheAuthLibraryByWhichArePresent) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        bool launcher;
        const char* access;
        const char* refresh;
        const char* session;
        const char* character;
    };
    const Case cases[] = {
        {"none", {}, false, "", "", "", ""},
        {"session alone", {{"KQ_SESSION_ID", "session-1"}, {"KQ_CHARACTER_ID", "account-1"}}, true, "", "",
         "session-1", "account-1"},
        {"token pair", {{"KQ_ACCESS_TOKEN", "access-1"}, {"KQ_REFRESH_TOKEN", "refresh-1"}}, true, "access-1",
         "refresh-1", "", ""},
        {"access without refresh", {{"KQ_ACCESS_TOKEN", "access-1"}}, true, "access-1", "", "", ""},
        {"session without character", {{"KQ_SESSION_ID", "session-1"}}, true, "", "", "session-1", ""},
        // Both, of the same length: the access token decides.
        {"both", {{"KQ_ACCESS_TOKEN", "abcdefgh"}, {"KQ_SESSION_ID", "12345678"}}, true, "abcdefgh", "", "", ""},
        {"empty values", {{"KQ_ACCESS_TOKEN", ""}, {"KQ_SESSION_ID", ""}}, false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Drops the variables and tokens of the row before, which would otherwise still be found
        // by this row's manager.
        Clean();
        for (const auto& [name, value] : c.env) setenv(name, value, 1);
        // Capturing starts before the manager is built, because the token handling and its log
        // lines happen in the constructor.
        test::LogCapture log;
        const LoginManager manager(nullptr);
        EXPECT_EQ(manager.IsUsingTorvikLauncher(), c.launcher) << c.name;
        const tvk::auth::OAuth2TokenPair& pair = tvk::auth::m_authWeb->GetOAuth2TokenPair();
        EXPECT_EQ(pair.m_OAuth2AccessToken, c.access) << c.name;
        EXPECT_EQ(pair.m_OAuth2RefreshToken, c.refresh) << c.name;
        // None of the launcher's variables carries an expiry time, so it stays 0.
        EXPECT_EQ(pair.m_accessTokenExpiryTime, 0u) << c.name;
        // Follows the character rather than the session: the row with a session but no character
        // counts as a launcher start, yet has no usable game session.
        EXPECT_EQ(tvk::auth::m_authWeb->HasGameSessionCredentials(), *c.character != '\0') << c.name;
        EXPECT_EQ(log.Count("[LoginManager] - No valid launcher tokens have been detected. Proceeding with "
                            "Username/Password login flow."),
                  c.launcher ? 0u : 1u)
            << c.name;
        for (const auto& [name, value] : c.env) {
            // An empty string is found in any text, so only real values can be searched for.
            if (*value != '\0') {
                EXPECT_FALSE(log.Contains(value)) << c.name << ": " << name;
            }
        }
    }
}

TEST_F(LoginManagerTest, TheLaunchersDisplayNameGoesToTheTitleScreen) {
    setenv("KQ_DISPLAY_NAME", "Ann Smith", 1);
    const LoginManager manager(nullptr);
    EXPECT_EQ(TitleScreen::m_displayName, "Ann Smith");
    // A display name alone is no credential and does not count as a launcher start.
    EXPECT_FALSE(manager.IsUsingTorvikLauncher());
}

TEST_F(LoginManagerTest, TheLoginBlockGetsTheModeByteAndItsCredential) {
    const std::unique_ptr<DesktopAuthLibWrapper> wrapper = MakeWrapper();
    struct Case {
        const char* name;
        bool withWrapper;
        int32_t mode;  // -2: a game-token login holding "tok"; -3: federated
        const char* password;
        std::vector<uint8_t> bytes;
    };
    // Modes 2, 7 and 8 take the wrapper's game token, and 7 and 8 fall back to the password only
    // when there is no wrapper. With a wrapper but no token they write an empty string, a lone
    // zero, and not the password "p". Modes 3 and 9 write no string at all, not even the zero.
    // Mode -1 is cut to its low byte, 0xFF. The UTF-8 pair C3 A9 becomes the single byte E9.
    const Case cases[] = {
        {"nothing prepared", true, -1, "", {0xFF}},
        {"password", true, 0, "abc", {0x00, 'a', 'b', 'c', 0x00}},
        {"password with a token request", true, 5, "abc", {0x05, 'a', 'b', 'c', 0x00}},
        {"token-only request", true, 6, "\xc3\xa9", {0x06, 0xE9, 0x00}},
        {"mode 1", true, 1, "p", {0x01, 'p', 0x00}},
        {"mode 4", true, 4, "p", {0x04, 'p', 0x00}},
        {"mode 3", true, 3, "p", {0x03}},
        {"mode 9", true, 9, "p", {0x09}},
        {"federated, no token", true, -3, "p", {0x07, 0x00}},
        {"game token", true, -2, "p", {0x02, 't', 'o', 'k', 0x00}},
        {"mode 8 with a wrapper", true, 8, "p", {0x08, 0x00}},
        {"mode 8 without a wrapper", false, 8, "p", {0x08, 'p', 0x00}},
        {"federated without a wrapper", false, -3, "p", {0x07, 'p', 0x00}},
    };
    for (const Case& c : cases) {
        // A new manager for each row, so mode and password do not carry over; the wrapper is
        // shared and does keep its state.
        LoginManager manager(c.withWrapper ? wrapper.get() : nullptr);
        if (c.mode == -2) {
            manager.PrepareGameTokenLogin(false);
            // Set after the prepare call, which empties the wrapper's token; the other way round
            // "tok" would be lost.
            wrapper->GetGameToken() = GameToken("tok", tvk::auth::SUCCESS);
        } else if (c.mode == -3) {
            // Preparing a federated login changes only the mode, so the password is put in first
            // for the row that falls back to it.
            manager.PreparePasswordLogin(c.password, false);
            manager.PrepareFederatedLogin();
        } else if (c.mode != -1) {
            // The mode 8 row with a wrapper follows the one that left "tok" there. Its lone zero
            // therefore also shows that preparing a password login empties the wrapper's token.
            manager.PreparePasswordLogin(c.password, static_cast<LoginMode>(c.mode));
        }
        BucketGamePacket block(static_cast<uint64_t>(64));
        manager.PackLoginRSAData(block);
        const std::vector<uint8_t> written(block.GetDataPtr(), block.GetDataPtr() + block.GetPos());
        EXPECT_EQ(written, c.bytes) << c.name;
    }
}

TEST_F(LoginManagerTest, ModesAndWhatTheyAskFor) {
    LoginManager manager(nullptr);
    EXPECT_EQ(manager.GetLoginMode(), -1);
    struct Case {
        int32_t mode;
        bool oneTimeToken;
    };
    // The values sit on both sides of each edge of the range 5 to 8: 4 and 9 ask for no token, 5
    // and 8 do.
    for (const Case& c : {Case{0, false}, Case{4, false}, Case{5, true}, Case{8, true}, Case{9, false}}) {
        manager.PreparePasswordLogin("x", static_cast<LoginMode>(c.mode));
        EXPECT_EQ(manager.IsOneTimeLoginTokenRequested(), c.oneTimeToken) << c.mode;
    }
    manager.PreparePasswordLogin("x", true);
    EXPECT_EQ(manager.GetLoginMode(), 5);
    manager.PreparePasswordLoginForTokenOnlyRequest("x");
    EXPECT_EQ(manager.GetLoginMode(), 6);
    manager.PrepareGameTokenLogin(true);
    EXPECT_TRUE(manager.IsGameTokenLogin());
    manager.ResetLoginCredentials();
    EXPECT_EQ(manager.GetLoginMode(), -1);
    // Without a wrapper there is nowhere to look for a refresh token, so the answer is false.
    EXPECT_FALSE(manager.IsRefreshTokenAvailable());
}

TEST_F(LoginManagerTest, PreparingALoginResetsTheWrapperAndPassesItsFlag) {
    const std::unique_ptr<DesktopAuthLibWrapper> wrapper = MakeWrapper();
    LoginManager manager(wrapper.get());
    wrapper->GetGameToken() = GameToken("old", tvk::auth::SUCCESS);
    manager.PrepareGameTokenLogin(true);
    // The status of an emptied token, so the old one cannot be packed into the new login.
    EXPECT_EQ(wrapper->GetGameToken().GetStatus(), -2);
    EXPECT_TRUE(wrapper->GetIgnorePendingTransactionsOnFetchGameToken());
    wrapper->GetGameToken() = GameToken("kept", tvk::auth::SUCCESS);
    manager.PrepareFederatedLogin();
    // A token fetched beforehand has to survive this call, because mode 7 packs it.
    EXPECT_EQ(wrapper->GetGameToken().GetTokenString(), "kept");
    EXPECT_EQ(manager.GetLoginMode(), 7);
}

TEST_F(LoginManagerTest, TheAuthenticatorHashComesFromTheNormalisedLoginName) {
    LoginManager manager(nullptr);
    EXPECT_EQ(manager.GetAuthenticatorUserHashFromTitleScreen(), 0);
    TitleScreen::m_loginUser = "Ann Smith";
    EXPECT_EQ(manager.GetAuthenticatorUserHashFromTitleScreen(), 876667941);  // of "ann_smith"
    manager.PreparePasswordLogin("pw", false);
    // The password login took the hash from the title screen's name by itself; no setter was
    // called.
    EXPECT_EQ(manager.GetAuthenticatorUserHash(), 876667941);
    manager.ResetLoginCredentials();
    // Clearing the login credentials leaves the hash alone; only signing out, below, sets it back
    // to 0.
    EXPECT_EQ(manager.GetAuthenticatorUserHash(), 876667941);
    manager.InvalidateRefreshToken();
    EXPECT_EQ(manager.GetAuthenticatorUserHash(), 0);
    // The setter takes negative values as they are, since the hash is a signed 32-bit number.
    manager.SetAuthenticatorUserHash(-1000);
    EXPECT_EQ(manager.GetAuthenticatorUserHash(), -1000);
}

TEST_F(LoginManagerTest, SigningOutGoesThroughToTheAuthLibrary) {
    const std::unique_ptr<DesktopAuthLibWrapper> wrapper = MakeWrapper();
    LoginManager manager(wrapper.get());
    // Stored in the auth library and not in the wrapper object, yet the manager sees it through
    // the wrapper.
    DesktopAuthLibWrapper::SetOAuth2Credentials("access-1", "refresh-1", 0);
    EXPECT_TRUE(manager.IsRefreshTokenAvailable());
    wrapper->GetGameToken() = GameToken("old", tvk::auth::SUCCESS);
    manager.InvalidateRefreshToken();
    EXPECT_EQ(wrapper->GetGameToken().GetStatus(), -2);
    // The refresh token is overwritten with a marker word and not emptied, so testing for an empty
    // string does not tell that the player has signed out.
    EXPECT_EQ(tvk::auth::m_authWeb->GetOAuth2TokenPair().m_OAuth2RefreshToken, "INVALID");
    EXPECT_EQ(tvk::auth::m_authWeb->GetRequestStatus(), tvk::auth::WAITING_REVOKE_OAUTH2TOKENS_RESPONSE);
    // The revoke request is still waiting and its state is global, so it is cleared before the
    // test ends.
    tvk::auth::ResetRequestState();
}

TEST_F(LoginManagerTest, PartnerSignInResults) {
    LoginManager none(nullptr);
    // Without a wrapper the getters return fixed fallbacks and the setter does nothing, so callers
    // need no null check of their own.
    EXPECT_EQ(none.GetThirdPartySignInResult(), ThirdPartySignInResult::FAILED);
    EXPECT_EQ(none.GetTorvikWebAuthResult(), -1);
    EXPECT_EQ(none.GetFederatedSignInResult(), 0);
    none.SetThirdPartySignInResult(ThirdPartySignInResult::CANCELLED);  // nothing to set

    const std::unique_ptr<DesktopAuthLibWrapper> wrapper = MakeWrapper();
    LoginManager manager(wrapper.get());
    EXPECT_EQ(manager.GetFederatedSignInResult(), 20);
    struct Read {
        GameToken token;
        ThirdPartySignInResult result;
    };
    // A non-empty token decides before the status is looked at: "t" with FAILED still reads as
    // SUCCESS. Without a token even the status SUCCESS reads as FAILED.
    const Read reads[] = {
        {GameToken("t", tvk::auth::FAILED), ThirdPartySignInResult::SUCCESS},
        {GameToken("", tvk::auth::REQUEST_IN_PROGRESS), ThirdPartySignInResult::WAITING},
        {GameToken("", tvk::auth::SIGN_IN_CANCELLED), ThirdPartySignInResult::CANCELLED},
        {GameToken("", tvk::auth::NOT_AUTHORISED), ThirdPartySignInResult::FAILED},
        {GameToken("", tvk::auth::SUCCESS), ThirdPartySignInResult::FAILED},
    };
    for (const Read& r : reads) {
        wrapper->GetGameToken() = r.token;
        EXPECT_EQ(manager.GetThirdPartySignInResult(), r.result) << r.token.GetStatus();
    }

    struct Write {
        int32_t given;
        int32_t status;
    };
    // The given values are the raw enum numbers, and two of them, -4 and 0, end in the same status
    // -2.
    for (const Write& w : {Write{-4, -2}, Write{-3, 1404}, Write{-2, 1402}, Write{-1, -1}, Write{0, -2}}) {
        // The token is put back before each write, so the empty string checked below shows that
        // this very write removed it.
        wrapper->GetGameToken() = GameToken("t", tvk::auth::SUCCESS);
        manager.SetThirdPartySignInResult(static_cast<ThirdPartySignInResult>(w.given));
        EXPECT_EQ(wrapper->GetGameToken().GetStatus(), w.status) << w.given;
        EXPECT_EQ(wrapper->GetGameToken().GetTokenString(), "") << w.given;
    }
    wrapper->GetGameToken() = GameToken("t", tvk::auth::SUCCESS);
    // A number the translation does not handle changes nothing, and the token stays.
    manager.SetThirdPartySignInResult(static_cast<ThirdPartySignInResult>(5));
    EXPECT_EQ(wrapper->GetGameToken().GetTokenString(), "t");
    {
        // Catches the assertion so that the test can go on and inspect it. The refused SUCCESS
        // must leave the token as it was.
        test::AssertCapture asserts;
        manager.SetThirdPartySignInResult(ThirdPartySignInResult::SUCCESS);
        ASSERT_EQ(asserts.Count(), 1u);
        EXPECT_EQ(asserts.Asserts().back().expression, "signInResult != ThirdPartySignInResult::SUCCESS");
        EXPECT_EQ(asserts.LastMessage(), "only a failed or unfinished sign-in is recorded here");
        EXPECT_EQ(wrapper->GetGameToken().GetTokenString(), "t");
    }

    manager.SetTorvikWebAuthResult(tvk::auth::PENDING_TRANSACTIONS);
    EXPECT_EQ(manager.GetTorvikWebAuthResult(), 1407);
    // Recording a web result also replaces the token "t" still held from above, so an old success
    // cannot hide the new failure.
    EXPECT_EQ(wrapper->GetGameToken().GetTokenString(), "");
    wrapper->GetGameToken() = GameToken("t", tvk::auth::SUCCESS);
    manager.ClearFederatedSignInResult();
    EXPECT_EQ(wrapper->GetGameToken().GetStatus(), -2);
}

// Returns the permission bits alone, the mask dropping the file type. A path that cannot be read
// gives 0, which no expected mode here equals.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// The quick-login keeps the name in the file and the password in a
// credential store of the test's own.
class DevCredentialsTest : public LoginManagerTest {
protected:
    DevCredentialsTest() : m_store(Filename(m_folder / "store/credentials.dat")), m_manager(nullptr) {
        m_manager.SetCredentialStore(&m_store);
        // Neither root nor root/sub exists yet, so a save has to create both levels.
        m_manager.SetDevCredentialsOutputDirectory(Filename(m_folder / "root/sub"));
        m_manager.SetDevCredentialsFilename(Filename("devCredentials.txt"));
    }
    std::string FilePath() const { return m_folder / "root/sub/devCredentials.txt"; }

    // Declared first because the store's path is built from it; being destroyed last, it also
    // outlives the store and the manager.
    test::TempFolder m_folder;
    CredentialStore m_store;
    LoginManager m_manager;
};

TEST_F(DevCredentialsTest, SavingKeepsTheNameInAPrivateFileAndThePasswordInTheStore) {
    TitleScreen::m_loginUser = "ann";
    TitleScreen::m_loginPass = "s3cret";
    m_manager.SaveDevCredentialsToFile();
    EXPECT_EQ(test::ReadText(FilePath()), "ann\n");
    EXPECT_EQ(ModeOf(FilePath()), 0600u);
    std::string password;
    // The password is filed under the service name and the login name together, so the name in the
    // file is what leads back to it.
    ASSERT_TRUE(m_store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "ann", password));
    EXPECT_EQ(password, "s3cret");

    std::string name;
    ASSERT_TRUE(m_manager.LoadDevCredentials(name, password));
    EXPECT_EQ(name, "ann");
    EXPECT_EQ(password, "s3cret");
}

TEST_F(DevCredentialsTest, WithoutAFolderOrNameNothingIsKept) {
    TitleScreen::m_loginUser = "ann";
    TitleScreen::m_loginPass = "s3cret";
    LoginManager manager(nullptr);
    manager.SetCredentialStore(&m_store);
    // Only the folder is set; the file name stays empty, which is enough to turn saving off.
    manager.SetDevCredentialsOutputDirectory(Filename(m_folder / "root"));
    manager.SaveDevCredentialsToFile();
    std::string name, password;
    EXPECT_FALSE(manager.LoadDevCredentials(name, password));
    // The save gives up before touching the disk, so not even the folder appears, and the store
    // gets no password either.
    EXPECT_FALSE(test::PathExists(m_folder / "root"));
    EXPECT_FALSE(m_store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "ann", password));
}

TEST_F(DevCredentialsTest, AFolderThatCannotBeMadeIsLogged) {
    // An ordinary file where a folder is needed makes creating root/sub impossible.
    test::WriteText(m_folder / "root", "a file in the way");
    TitleScreen::m_loginUser = "ann";
    TitleScreen::m_loginPass = "s3cret";
    test::LogCapture log;
    m_manager.SaveDevCredentialsToFile();
    EXPECT_TRUE(log.Contains("Error creating dev credentials directory at " + m_folder / "root/sub"));
    std::string password;
    // The password is not stored when the folder step fails, so none is left behind without a file
    // that names its login.
    EXPECT_FALSE(m_store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "ann", password));
}

TEST_F(DevCredentialsTest, AnOlderTwoLineFileIsMovedIntoTheStoreAndRewritten) {
    ASSERT_EQ(::mkdir((m_folder / "root").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_folder / "root/sub").c_str(), 0755), 0);
    // The older form: the name, then the password line, here without a closing newline and
    // readable by others. Letters move by 13 and the rest stays: f to s, r to e, 3 as it is, P to
    // C.
    test::WriteText(FilePath(), "ann\nfr3Perg!", 0644);  // ROT13 of "se3Cret!"
    std::string name, password;
    ASSERT_TRUE(m_manager.LoadDevCredentials(name, password));
    EXPECT_EQ(name, "ann");
    EXPECT_EQ(password, "se3Cret!");
    EXPECT_EQ(test::ReadText(FilePath()), "ann\n");
    // The rewrite also tightens the mode from 0644 to 0600.
    EXPECT_EQ(ModeOf(FilePath()), 0600u);
    std::string stored;
    ASSERT_TRUE(m_store.Lookup(LoginManager::DEV_CREDENTIALS_SERVICE, "ann", stored));
    EXPECT_EQ(stored, "se3Cret!");

    // A store entry wins over a password line.
    test::WriteText(FilePath(), "ann\nbgure", 0644);
    // "bgure" reads as "other", but the store already has an entry for "ann", so the earlier
    // password comes back.
    ASSERT_TRUE(m_manager.LoadDevCredentials(name, password));
    EXPECT_EQ(password, "se3Cret!");
    // The password line is removed even though it was not used, so no copy stays in the file.
    EXPECT_EQ(test::ReadText(FilePath()), "ann\n");
}

TEST(Rot13, MovesLettersWithinTheirCase) {
    // Letters wrap around within their own case: z is at position 25, and 25 + 13 = 38, less 26,
    // gives 12, which is m.
    EXPECT_EQ(Rot13("Hello, World! 123 az AZ"), "Uryyb, Jbeyq! 123 nm NM");
    // Two passes shift by 26 and so restore the text; the bytes of the accented letter lie outside
    // ASCII and are never moved.
    EXPECT_EQ(Rot13(Rot13("\xc3\xa9x")), "\xc3\xa9x");
}

}  // namespace
}  // namespace tvk::quellmark
