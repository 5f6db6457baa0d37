// Main state 0 in-process against the test world: where the configuration
// document is fetched from, the parameters it carries, the trust of its
// host, the fall-backs, and the asset ports and loader set up after it. The
// program's home folder is the temporary one client_test.cpp sets.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/hiscores/hiscores_manager.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "test_world.h"

namespace tvk {
namespace {

using quellmark::Client;
using quellmark::TitleScreen;
using quellmark::javapal::RadiZeved;

// Gives the seven positions that Main expects, without a program name, and varies only world and
// environment. The extra entries start at index 7, which a later test uses to name its case.
std::vector<std::string> Args(const std::string& worldId, const std::string& modeWhere,
                              const std::vector<std::string>& extra) {
    std::vector<std::string> args = {worldId, modeWhere, "live", "highmem", "members", "english", "quellmark"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// Each test gets its own client. The trusted domains and the title screen's load string are static
// and outlive it, so the former are saved and restored and the latter is cleared.
class ClientConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_trusted = RadiZeved::GetTrustedDomains();
        TitleScreen::m_loadString.clear();
        m_app = std::make_unique<QuellClient>();
    }
    void TearDown() override {
        quellmark::VovoVodur3Cache::ClearLoggedInAccountId();
        // Quitting comes before the reset because client() reaches through m_app, which is empty
        // afterwards.
        client().MainQuit();
        m_app.reset();
        RadiZeved::SetTrustedDomains(m_trusted[0], m_trusted[1]);
    }
    Client& client() { return m_app->GetClient(); }

    // Ticks main state 0 until it is left (bounded, not timed).
    quellmark::MainState RunConfig() {
        // The state is set by hand, so the fetch starts here whatever state Main left the client
        // in.
        client().GetMainStates().SetMainState(quellmark::STATE_FETCH_CONFIG);
        // After 10000 passes the loop gives up and the unchanged fetch state is returned. A fetch
        // that hangs then shows as a failed comparison in the caller instead of a test that never
        // ends.
        for (int i = 0; i < 10000 && client().GetMainStates().GetMainState() == quellmark::STATE_FETCH_CONFIG; ++i) {
            client().MainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return client().GetMainStates().GetMainState();
    }

    std::array<std::string, 2> m_trusted;
    std::unique_ptr<QuellClient> m_app;
};

// The whole path in one run: the test world serves a document, main state 0 downloads and reads
// it, and the client then holds its values as settings, asset ports, a loader and a login manager.
TEST_F(ClientConfigTest, TheDocumentsParametersReachTheClient) {
    test::TestWorld world("", {"--param", "25=217.3", "--param", "5=65536", "--param", "3=TRUE", "--param", "8=yes",
                               "--param", "21=4", "--param", "26=2", "--param", "11=https://auth.example/"});
    ASSERT_TRUE(world.IsRunning()) << world.Log();
    ASSERT_TRUE(client().Main(Args("1", "local", {"--configURI", world.GetPorts().configUri})));
    ASSERT_EQ(RunConfig(), quellmark::STATE_LOADING) << world.Log();
    EXPECT_EQ(TitleScreen::m_loadString, "Reading server config...");
    EXPECT_EQ(client().GetConfigDocument().GetServerVersion(), "217.3");
    EXPECT_EQ(client().GetConfigDocument().GetServerMajorVersion(), 217);
    // The version text 217.3 is split at the point into major 217 and minor 3, and the text itself
    // is kept as well.
    EXPECT_EQ(client().GetConfigDocument().GetServerMinorVersion(), 3);
    // The suffix follows from parameter 5, given as 65536 here; the value 3 in a later test leaves
    // it empty.
    EXPECT_EQ(client().GetConfigDocument().GetCacheDirSuffix(), "beta");
    // Parameter 3 was sent as TRUE, so capitals are accepted for a truth value.
    EXPECT_TRUE(client().GetSettings().IsMembersWorld());
    // The word yes is not a number, so parameter 8 reads as 0 and the document is still accepted.
    EXPECT_EQ(client().GetConfigDocument().GetParam8(), 0);
    EXPECT_EQ(client().GetConfigDocument().GetTermsAndPrivacyVersion(), 4);
    EXPECT_EQ(client().GetConfigDocument().GetEngineMode(), 2);
    EXPECT_EQ(client().GetConfigDocument().GetAuthServiceUrl(), "https://auth.example/");
    EXPECT_EQ(client().GetSettings().GetModeWhere().id, ModeWhere::LOCAL.id);
    // The world and its asset ports come from the document.
    EXPECT_EQ(client().GetSettings().GetWorldId(), world.GetPorts().worldId);
    EXPECT_EQ(client().GetSettings().GetGameHost(), "127.0.0.1");
    EXPECT_EQ(client().GetConfigDocument().GetAssetPortPrimary(), world.GetPorts().asset);
    EXPECT_EQ(client().GetConfigDocument().GetAssetPortSecondary(), 50000 + world.GetPorts().worldId);
    EXPECT_NE(client().GetAssetLoader().GetClassicStore().GetCaskLoader(), nullptr);
    EXPECT_EQ(client().GetAssetLoader().GetAssets().GetLoadStage(), 0);
    // The account services: the desktop wrapper the context owns, and the
    // login manager over it; no quick-login file outside developer builds.
    ASSERT_NE(client().GetLoginAttempt().GetLoginManager(), nullptr);
    EXPECT_NE(client().GetLoginAttempt().GetLoginManager()->GetAuthWrapper(), nullptr);
    // Both sides must be the same object: the login manager uses the context's wrapper and does
    // not make one of its own.
    EXPECT_EQ(client().GetLoginAttempt().GetLoginManager()->GetAuthWrapper(), client().GetApplicationContext()->GetAuthLibWrapper());
    EXPECT_TRUE(client().GetLoginAttempt().GetLoginManager()->GetDevCredentialsFilename().IsEmpty());
}

TEST_F(ClientConfigTest, ParameterConversions) {
    struct Case {
        int number;
        const char* value;
        int major;
        int minor;
    };
    // From the construction defaults 216 and 1.
    const Case versions[] = {{25, "217", 217, 1}, {25, "217.3", 217, 3}, {25, "abc", 216, 1}, {25, "-4.x", -4, 1}};
    for (const Case& c : versions) {
        // A new client for each case brings the defaults back, without which a value kept from the
        // previous case would look like a default. The old client is destroyed before the new one
        // is made.
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
        client().SetParameter(c.number, c.value);
        ASSERT_TRUE(client().GetConfigDocument().ReadJavConfigParameters());
        EXPECT_EQ(client().GetConfigDocument().GetServerMajorVersion(), c.major) << c.value;
        EXPECT_EQ(client().GetConfigDocument().GetServerMinorVersion(), c.minor) << c.value;
        // The text is stored as it came, even when no number could be read from it.
        EXPECT_EQ(client().GetConfigDocument().GetServerVersion(), c.value);
    }
}

TEST_F(ClientConfigTest, OutOfRangeLanguageAndGameModeKeepTheirDefaults) {
    struct Case {
        const char* language;
        const char* modeGame;
        const Language* expectedLanguage;
        int32_t nameSpace;
    };
    // Languages 7, -1 and 999999 are out of range and leave English, while 6 and 1 are valid. Game
    // modes 6, -1 and 77 likewise keep the default, and only the valid mode 0 changes the name
    // space, to -1.
    const Case cases[] = {
        {"7", "6", &Language::EN, 0},  {"-1", "-1", &Language::EN, 0}, {"999999", "77", &Language::EN, 0},
        {"6", "5", &Language::ES_MX, 0}, {"1", "0", &Language::DE, -1},
    };
    for (const Case& c : cases) {
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
        client().SetParameter(6, c.language);
        client().SetParameter(10, c.modeGame);
        ASSERT_TRUE(client().GetConfigDocument().ReadJavConfigParameters());
        EXPECT_EQ(client().GetSettings().GetLanguage(), c.expectedLanguage) << c.language;
        EXPECT_EQ(client().GetConfigDocument().GetNameSpace(), c.nameSpace) << c.modeGame;
        // The last case chooses another game mode, so the comparison with QUELLMARK is made only
        // where name space 0 is expected.
        if (c.nameSpace == 0) {
            EXPECT_EQ(client().GetConfigDocument().GetModeGame(), &ModeGame::QUELLMARK) << c.modeGame;
        }
    }
}

TEST_F(ClientConfigTest, DigestAddressAndBetaFlag) {
    test::TestWorld world("", {"--param", "5=3"});
    ASSERT_TRUE(world.IsRunning());
    ASSERT_TRUE(client().Main(Args("1", "local", {"--configURI", world.GetPorts().configUri})));
    ASSERT_EQ(RunConfig(), quellmark::STATE_LOADING);
    EXPECT_EQ(client().GetConfigDocument().GetCacheDirSuffix(), "");
    EXPECT_EQ(client().GetConfigDocument().GetPriceDigestUrl(), "");
}

TEST_F(ClientConfigTest, ALiveDocumentFromAnUntrustedHostIsRejected) {
    // With both trusted names empty, localhost does not count as a trusted host for the rest of
    // the test.
    RadiZeved::SetTrustedDomains("", "");
    client().GetSettings().SetModeWhereForTesting(int32_t(ModeWhere::LOCAL.id));
    // The reader only names the address here; nothing is fetched.
    client().SetJavConfigReader("http://localhost:1/jav_config.ws");
    // Parameter 15 makes the document claim the live environment, which is where the address check
    // applies. The client itself was set to local, so the refusal comes from what the document
    // says.
    client().SetParameter(15, "0");
    client().SetParameter(17, "http://worlds.example/");
    client().SetParameter(25, "300.2");
    test::LogCapture log;
    EXPECT_FALSE(client().GetConfigDocument().ReadJavConfigParameters());
    EXPECT_TRUE(log.Contains("Environment is LIVE, but Config URL is not compatible!"));
    // Parameters are applied in order and reading stops at 15, so the 300.2 given as parameter 25
    // leaves the default 216 in place. The world list address in 17 is skipped for the same
    // reason.
    EXPECT_EQ(client().GetConfigDocument().GetServerMajorVersion(), 216);  // parameters after 15 are not applied
    EXPECT_NE(client().GetSettings().GetWorldListUrl(), "http://worlds.example/");
}

TEST_F(ClientConfigTest, AnUntrustedConfigurationHostIsNeverFetched) {
    // "localhost" reaches the test world but is not a trusted name: neither
    // the command line's address nor a launcher link may choose it, whatever
    // the environment and whatever the document would say about itself.
    RadiZeved::SetTrustedDomains("", "");
    test::TestWorld world("", {"--param", "15=0"});
    ASSERT_TRUE(world.IsRunning());
    const std::string hostPort = "localhost:" + std::to_string(world.GetPorts().http);
    // The three launches vary both the environment and the way the address arrives, two as an
    // option and one as a launcher link. The expected result is the same for all of them.
    const std::vector<std::vector<std::string>> launches = {
        Args("1", "local", {"--configURI", "http://" + hostPort + "/jav_config.ws"}),
        Args("1", "wtqa", {"torvik-jav://" + hostPort + "/jav_config.ws"}),
        Args("1", "live", {"--configURI", "http://" + hostPort + "/jav_config.ws"}),
    };
    for (const auto& args : launches) {
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        test::LogCapture log;
        // Main still succeeds, since the command line is well formed; the host is refused only
        // when main state 0 is about to fetch.
        ASSERT_TRUE(client().Main(args));
        EXPECT_EQ(RunConfig(), quellmark::STATE_ERROR) << args[7];
        // The message shows the address with http for the link too, because the link has been
        // converted by the time the host is checked.
        EXPECT_TRUE(log.Contains("host http://" + hostPort + "/jav_config.ws was rejected! startup will fail."));
        EXPECT_EQ(TitleScreen::m_loadString.rfind("Error connecting to server.", 0), 0u);
    }
    // The log of the test world is the proof that no request went out. This must come before the
    // trusted launch below, which does fetch from the same world.
    EXPECT_EQ(world.Log().find("http GET"), std::string::npos) << world.Log();

    // Named as trusted, the same host is fetched.
    RadiZeved::SetTrustedDomains("localhost", "");
    // The client is made anew because the previous one ended in the error state.
    m_app.reset();
    m_app = std::make_unique<QuellClient>();
    ASSERT_TRUE(client().Main(Args("1", "local", {"--configURI", "http://" + hostPort + "/jav_config.ws"})));
    EXPECT_EQ(RunConfig(), quellmark::STATE_LOADING) << world.Log();
}

// An address given explicitly has no fall-back: when it fails, start-up ends in the error state.
// Compare the rental and local launches below, which go on without a document.
TEST_F(ClientConfigTest, AFailedFetchEndsInTheErrorState) {
    test::TestWorld world("");
    ASSERT_TRUE(world.IsRunning());
    struct Case {
        const char* modeWhere;
        const char* logLine;
    };
    // The outcome is the same in both environments and only the log line differs: live is reported
    // as such, while local names the address that failed.
    const Case cases[] = {{"live", "Failed to download JavConfig for live server: "},
                          {"local", "Failed to download JavConfig from specific URL: http://127.0.0.1:"}};
    for (const Case& c : cases) {
        m_app.reset();
        m_app = std::make_unique<QuellClient>();
        test::LogCapture log;
        // The port belongs to the running test world, so the host can be reached and it is the
        // path that makes the fetch fail.
        const std::string missing = "http://127.0.0.1:" + std::to_string(world.GetPorts().http) + "/missing.ws";
        ASSERT_TRUE(client().Main(Args("1", c.modeWhere, {"--configURI", missing})));
        EXPECT_EQ(RunConfig(), quellmark::STATE_ERROR);
        EXPECT_TRUE(log.Contains(c.logLine)) << c.modeWhere;
        EXPECT_EQ(TitleScreen::m_loadString,
                  "Error connecting to server.<br>Please check your network connection and try again");
        // Asset loading is set up only after the configuration step succeeds, so no loader may
        // exist here.
        EXPECT_EQ(client().GetAssetLoader().GetClassicStore().GetCaskLoader(), nullptr);
    }
}

TEST_F(ClientConfigTest, ARentalServerIsTriedOverHttpsThenHttpThenGoneWithout) {
    // The rental host has to pass the trust check as well, so localhost is named as trusted before
    // the launch.
    RadiZeved::SetTrustedDomains("localhost", "");
    test::LogCapture log;
    // Only a game address is given, so the client builds the configuration addresses itself from
    // that host and world 7.
    ASSERT_TRUE(client().Main(Args("7", "wtqa", {"--gameaddress", "localhost"})));
    EXPECT_EQ(RunConfig(), quellmark::STATE_LOADING);
    const auto lines = log.Lines();
    std::vector<std::string> tried;
    for (const std::string& line : lines) {
        // The addresses are collected from the log in the order they were tried, so the comparison
        // below checks the order as well as the text.
        const std::string mark = "Attempting to download JavConfig from a rental server: ";
        const size_t at = line.find(mark);
        if (at != std::string::npos) tried.push_back(line.substr(at + mark.size()));
    }
    // Each port is a base plus the world: 50000 + 7 for https, then 7000 + 7 for http.
    EXPECT_EQ(tried, (std::vector<std::string> {"https://localhost:50007/jav_config.ws",
                                                "http://localhost:7007/jav_config.ws"}));
    EXPECT_TRUE(log.Contains("Failed first attempt to download JavConfig. Retrying..."));
    EXPECT_TRUE(log.Contains("Failed to download JavConfig after two attempts"));
    // The count covers both tries. Once it reaches 2 the client stops trying and goes on to
    // loading.
    EXPECT_EQ(client().GetConfigDocument().GetConfigAttempt(), 2);
    // Without a document the command line's world and host stand.
    EXPECT_EQ(client().GetConfigDocument().GetAssetPortPrimary(), 40007);
    EXPECT_EQ(client().GetSettings().GetGameHost(), "localhost");
}

// With no address at all a local client has nothing to download, so it goes straight on and the
// ports come from world 12: 40012 and 50012.
TEST_F(ClientConfigTest, LocalWithoutAnAddressGoesOnWithoutADocument) {
    test::LogCapture log;
    ASSERT_TRUE(client().Main(Args("12", "local", {})));
    EXPECT_EQ(RunConfig(), quellmark::STATE_LOADING);
    EXPECT_TRUE(log.Contains("Local modewhere: Continuing without JavConfig data"));
    EXPECT_EQ(client().GetConfigDocument().GetAssetPortPrimary(), 40012);
    EXPECT_EQ(client().GetConfigDocument().GetAssetPortSecondary(), 50012);
    // The attempt count stays at 1, because going on without a document is not treated as a
    // failure to be retried.
    EXPECT_EQ(client().GetConfigDocument().GetConfigAttempt(), 1);
}

// The item tags and the high scores are made as main state 0 ends, not
// with the client; finishing the initialisation again (a second session in
// one process) makes them afresh, the logged-in account's tags saved by the
// old manager and read back by the new one.
TEST_F(ClientConfigTest, ItemTagsAndHighScoresAreMadeAsStartUpEndsAndMadeAgainWithoutLoss) {
    EXPECT_EQ(client().GetAccountData().GetObjTags(), nullptr) << "not with the client";
    EXPECT_EQ(client().GetChatState().GetHiscoresManager(), nullptr);
    ASSERT_TRUE(client().Main(Args("12", "local", {})));
    ASSERT_EQ(RunConfig(), quellmark::STATE_LOADING);
    ASSERT_NE(client().GetAccountData().GetObjTags(), nullptr);
    ASSERT_NE(client().GetChatState().GetHiscoresManager(), nullptr);

    // Tags are stored per account, so an account id and its directory must exist before there is
    // anywhere to save them.
    quellmark::VovoVodur3Cache::SetLoggedInAccountId("61");
    quellmark::VovoVodur3Cache::GetAccountDirectory().CreateDirectories();
    client().GetAccountData().GetObjTags()->AddTag(995, "cheap", 3);
    // The malformed answer is deliberate: it puts the manager into the error status, a mark by
    // which the old manager can be told from a new one.
    EXPECT_FALSE(client().GetChatState().GetHiscoresManager()->UnpackLiteResponse("not,a,record\n"));
    EXPECT_EQ(client().GetChatState().GetHiscoresManager()->GetStatus(), quellmark::HiscoresManager::STATUS_ERROR);
    // Running the last step of the initialisation again replaces both managers while an account is
    // logged in. The tags must be saved before the old manager goes, or the one added above would
    // be lost.
    ASSERT_TRUE(client().GetConfigDocument().FinishInitialization());
    ASSERT_NE(client().GetAccountData().GetObjTags(), nullptr);
    // The new manager starts with nothing in memory, so finding the tag shows that it went through
    // the account's directory.
    EXPECT_TRUE(client().GetAccountData().GetObjTags()->HasTag(995, "cheap", 3)) << "saved, then read back";
    ASSERT_NE(client().GetChatState().GetHiscoresManager(), nullptr);
    // A status of none instead of the earlier error shows that the high scores manager was
    // replaced and not reused.
    EXPECT_EQ(client().GetChatState().GetHiscoresManager()->GetStatus(), quellmark::HiscoresManager::STATUS_NONE)
        << "a new manager";
    client().SaveAndClosePerAccountData();
    // Closing the account's data also empties the tags in memory, so they do not carry over to the
    // next account.
    EXPECT_TRUE(client().GetAccountData().GetObjTags()->AreTagsEmpty());
}

TEST_F(ClientConfigTest, WebAndRentalAddresses) {
    ASSERT_TRUE(client().Main(Args("5", "wtqa", {"--gameaddress", "rental.example"})));
    // The rental address adds the world to the base port it is given: 50000 + 5.
    EXPECT_EQ(client().GetConfigDocument().ConstructRentalJavConfigUrl("https", 50000), "https://rental.example:50005/jav_config.ws");
    struct Case {
        int32_t modeWhere;
        const char* subdomain;
        bool secure;
        std::string expected;
    };
    const std::string domain =
        client().GetConfigDocument().GetBaseUrl("x", false).substr(std::string("http://x-wtqa.").size());
    // What remains is split at the first slash into the domain and the path, and the path is then
    // checked once by itself.
    const std::string tail = domain.substr(domain.find('/'));
    const std::string web = domain.substr(0, domain.find('/'));
    EXPECT_EQ(tail, "/l=en/a=0/");
    // The test environments add their name to the subdomain, as in secure-wtqa; local replaces the
    // subdomain altogether, and live uses it unchanged. The flag chooses between https and http.
    const Case cases[] = {
        {int32_t(ModeWhere::WTQA.id), "secure", true, "https://secure-wtqa." + web + "/l=en/a=0/"},
        {int32_t(ModeWhere::WTRC.id), "secure", false, "http://secure-wtrc." + web + "/l=en/a=0/"},
        {int32_t(ModeWhere::LOCAL.id), "secure", true, "https://local." + web + "/l=en/a=0/"},
        {int32_t(ModeWhere::LIVE.id), "services", true, "https://services." + web + "/l=en/a=0/"},
    };
    for (const Case& c : cases) {
        client().GetSettings().SetModeWhereForTesting(c.modeWhere);
        EXPECT_EQ(client().GetConfigDocument().GetBaseUrl(c.subdomain, c.secure), c.expected);
    }
    // Parameter 9 adds the p part to the path and parameter 14 replaces the 0 after a=, once the
    // parameters have been read.
    client().SetParameter(9, "pv");
    client().SetParameter(14, "3");
    ASSERT_TRUE(client().GetConfigDocument().ReadJavConfigParameters());
    // The last case of the loop left the environment at live, which is why the subdomain has no
    // suffix here.
    EXPECT_EQ(client().GetConfigDocument().GetBaseUrl("secure", true), "https://secure." + web + "/l=en/a=3/p=pv/");
}

}  // namespace
}  // namespace tvk
