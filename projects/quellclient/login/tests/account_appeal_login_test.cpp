// The account appeal against the test world's appeal page, which holds the
// test deployment's private account-appeal key; pages open in a recording
// platform context.
#include "quellclient/login/account_appeal_login.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encryption/xtea.h"
#include "log_capture.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"
#include "recording_context.h"
#include "testworld/world.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

using testworld::AccountAppealService;
using Appeal = AccountAppealLogin;

// Saves the trusted domains, narrows them to quellmark.example for the length of a test and puts
// them back afterwards. A test configures the appeal service through Set, calls Run to start an
// appeal and poll it to a final result, then compares that result with what the service recorded
// about its requests and what the context recorded about opened pages. The tests of the block,
// reply and address helpers need no world and call the static functions with fixed inputs. The
// trusted domains are shared by the whole process, so whoever changes them here also restores
// them.
class AccountAppealLoginTest : public ::testing::Test {
protected:
    AccountAppealLoginTest() : m_world({}, [](const std::string&) {}), m_context(m_steam) {
        // Saved before the next line overwrites them; the destructor has no other source for the
        // old pair.
        m_savedDomains = javapal::RadiZeved::GetTrustedDomains();
        javapal::RadiZeved::SetTrustedDomains("quellmark.example", "");
        m_base = m_world.AccountBaseUrl();
    }
    ~AccountAppealLoginTest() override {
        javapal::RadiZeved::SetTrustedDomains(m_savedDomains[0], m_savedDomains[1]);
    }
    // Starts an appeal and polls it to its end.
    Appeal::Result Run(const std::string& name, const std::string& base) {
        Appeal appeal;
        appeal.Start(base, name, &m_context);
        Appeal::Result result = Appeal::RESULT_PENDING;
        // The lambda keeps each polled value, so the final result is still there after the wait.
        // If the wait gives up, the check fails and Run returns RESULT_PENDING.
        EXPECT_TRUE(test::WaitFor([&] {
            result = appeal.Poll();
            return result != Appeal::RESULT_PENDING;
        }));
        // Once Poll has given a final result the appeal must also have stopped running.
        EXPECT_FALSE(appeal.IsRunning());
        return result;
    }
    Appeal::Result Run(const std::string& name) { return Run(name, m_base); }
    void Set(const AccountAppealService::Settings& settings) { m_world.Appeal().Set(settings); }

    testworld::World m_world;
    // Declared before m_context because the constructor builds the context from it; no test here
    // fills it.
    std::unique_ptr<Steam> m_steam;
    test::RecordingContext m_context;
    std::array<std::string, 2> m_savedDomains;
    std::string m_base;
};

TEST(AccountAppealBlocks, TheLoginNameFillsWholeEightByteBlocks) {
    const Appeal::ExchangeKey key = {1, 2, 3, 4};
    struct Case {
        std::string name;
        size_t size;
    };
    // Sizes are the code-page length plus a terminating zero, rounded up to 8. Seven letters make
    // 8 bytes, eight letters make 9 and so need 16, and fifteen fill 16 exactly. The accented name
    // is three UTF-8 bytes but two in the code page, so it still fits one block.
    const Case cases[] = {{"", 8}, {"1234567", 8}, {"12345678", 16}, {"a\xc3\xa9", 8}, {std::string(15, 'x'), 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> block = Appeal::EncryptLoginName(c.name, key);
        ASSERT_EQ(block.size(), c.size);
        // Decrypts in place, and the count is in blocks, not bytes: 16 bytes are passed as 2.
        xtea::DecryptBlocks(block.data(), block.size() / 8, key);
        // A zero-terminated code-page string, the rest zero.
        const std::string plain(reinterpret_cast<const char*>(block.data()));
        EXPECT_EQ(plain, c.name == "a\xc3\xa9" ? std::string("a\xe9") : c.name);
        // Starts at the terminator itself, so a seven-letter name still has its last byte checked.
        for (size_t i = plain.size(); i < block.size(); ++i) EXPECT_EQ(block[i], 0) << i;
    }
}

TEST(AccountAppealBlocks, RepliesAreToldApartByTheirLeadingWord) {
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    EXPECT_EQ(Appeal::ClassifyReply(bytes("WRONG")), Appeal::RESULT_WRONG);
    EXPECT_EQ(Appeal::ClassifyReply(bytes("WRONG and then some")), Appeal::RESULT_WRONG);
    EXPECT_EQ(Appeal::ClassifyReply(bytes("OFFLINE")), Appeal::RESULT_OFFLINE);
    EXPECT_EQ(Appeal::ClassifyReply(bytes("RELOAD\n")), Appeal::RESULT_RELOAD);
    EXPECT_EQ(Appeal::ClassifyReply(bytes("Not permitted for social network accounts.")), Appeal::RESULT_SOCIAL);
    // A cut-off word or one that is not at the very start matches nothing, which is reported as
    // RESULT_PENDING.
    EXPECT_EQ(Appeal::ClassifyReply(bytes("WRON")), Appeal::RESULT_PENDING);
    EXPECT_EQ(Appeal::ClassifyReply(bytes("xWRONG")), Appeal::RESULT_PENDING);
    // The first eight bytes are read with the highest byte first, giving 0x0102, and the ninth is
    // ignored. Fewer than eight bytes give 0, the value that stops an appeal from being sent.
    EXPECT_EQ(Appeal::ParseChallenge({0, 0, 0, 0, 0, 0, 1, 2, 9}), 0x0102u);
    EXPECT_EQ(Appeal::ParseChallenge({1, 2, 3, 4, 5, 6, 7}), 0u);
}

TEST(AccountAppealBlocks, OnlySecureAddressesAreUsed) {
    EXPECT_TRUE(Appeal::IsAcceptedServiceBase("https://services.quellmark.example/l=en/a=0/"));
    // Plain http passes for the loopback address only; the next two lines refuse it for a named
    // host and refuse another scheme even on loopback.
    EXPECT_TRUE(Appeal::IsAcceptedServiceBase("http://127.0.0.1:4000/"));
    EXPECT_FALSE(Appeal::IsAcceptedServiceBase("http://services.quellmark.example/l=en/a=0/"));
    EXPECT_FALSE(Appeal::IsAcceptedServiceBase("ftp://127.0.0.1/"));

    // This test has no fixture, so it saves and restores the domains itself. It uses only EXPECT
    // checks, which do not return early, so the restore at the end is reached even when one fails.
    const std::array<std::string, 2> saved = javapal::RadiZeved::GetTrustedDomains();
    javapal::RadiZeved::SetTrustedDomains("quellmark.example", "");
    EXPECT_TRUE(Appeal::IsAcceptedAppealPage("https://secure.quellmark.example/m=accountappeal/x"));
    EXPECT_TRUE(Appeal::IsAcceptedAppealPage("https://quellmark.example/"));
    EXPECT_FALSE(Appeal::IsAcceptedAppealPage("http://secure.quellmark.example/m=accountappeal/x"));
    // A match on the end of the host name is not enough: the trusted domain must be the whole host
    // or follow a dot. The next line covers the domain standing at the front instead of the end.
    EXPECT_FALSE(Appeal::IsAcceptedAppealPage("https://evilquellmark.example/"));
    EXPECT_FALSE(Appeal::IsAcceptedAppealPage("https://quellmark.example.evil.test/"));
    // The loopback exception for the service address does not extend to the page that gets opened.
    EXPECT_FALSE(Appeal::IsAcceptedAppealPage("https://127.0.0.1/"));
    EXPECT_FALSE(Appeal::IsAcceptedAppealPage("javascript:alert(1)"));
    javapal::RadiZeved::SetTrustedDomains(saved[0], saved[1]);
}

TEST_F(AccountAppealLoginTest, AnAcceptedAppealOpensThePageItsServiceSent) {
    AccountAppealService::Settings settings;
    settings.padding = 16;  // zero bytes after the address are dropped
    Set(settings);
    test::LogCapture log;
    EXPECT_EQ(Run("appeal-user"), Appeal::RESULT_OPENED);
    ASSERT_EQ(m_context.m_opened.size(), 1u);
    EXPECT_EQ(m_context.m_opened[0], settings.pageAddress);
    EXPECT_TRUE(m_context.m_externals[0]);

    const std::vector<std::string> queries = m_world.Appeal().Queries();
    // One request fetches the challenge and a second carries the appeal.
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0], "data1=req");
    const std::vector<AccountAppealService::Appeal> appeals = m_world.Appeal().Appeals();
    ASSERT_EQ(appeals.size(), 1u);
    EXPECT_TRUE(appeals[0].opened);
    EXPECT_TRUE(appeals[0].challengeMatched);
    EXPECT_EQ(appeals[0].loginName, "appeal-user");
    // The same size as the encrypted login name: 11 letters and the zero make 12 bytes, rounded up
    // to 16.
    EXPECT_EQ(appeals[0].blockCSize, 16u);
    EXPECT_EQ(appeals[0].dest, "passwordchoice.ws");
    // The name travels only inside the encrypted block, and is not logged.
    EXPECT_EQ(queries[1].find("appeal-user"), std::string::npos);
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("appeal-user"), std::string::npos) << line;
}

TEST_F(AccountAppealLoginTest, TheServicesAnswersAndFailures) {
    struct Case {
        const char* name;
        // Left empty, the service answers by the login name: it sends the page for "appeal-user"
        // and refuses "somebody-else".
        std::string answer;
        int status;
        std::string login;
        std::string page;
        Appeal::Result expected;
    };
    const std::string page = AccountAppealService::Settings().pageAddress;
    const Case cases[] = {
        {"wrong, with more text", "WRONG and then some", 200, "appeal-user", page, Appeal::RESULT_WRONG},
        {"unknown name", "", 200, "somebody-else", page, Appeal::RESULT_WRONG},
        {"offline", "OFFLINE", 200, "appeal-user", page, Appeal::RESULT_OFFLINE},
        {"reload", "RELOAD", 200, "appeal-user", page, Appeal::RESULT_RELOAD},
        {"social", "Not permitted for social network accounts.", 200, "appeal-user", page, Appeal::RESULT_SOCIAL},
        {"server error", "oops", 500, "appeal-user", page, Appeal::RESULT_FAILED},
        {"page elsewhere", "", 200, "appeal-user", "https://evil.test/passwordchoice.ws", Appeal::RESULT_FAILED},
        {"plain http page", "", 200, "appeal-user", "http://secure.quellmark.example/x", Appeal::RESULT_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountAppealService::Settings settings;
        settings.answer = c.answer;
        settings.status = c.status;
        settings.pageAddress = c.page;
        Set(settings);
        EXPECT_EQ(Run(c.login), c.expected);
    }
    // The context is shared by all the rows, so this one check shows that none of them opened a
    // page.
    EXPECT_TRUE(m_context.m_opened.empty());
    // A page that does not open is a failure too.
    Set(AccountAppealService::Settings());
    m_context.m_opens = false;
    EXPECT_EQ(Run("appeal-user"), Appeal::RESULT_FAILED);
    // The attempt is recorded even though it failed, so the address had passed its checks and only
    // the opening went wrong.
    EXPECT_EQ(m_context.m_opened.size(), 1u);
}

TEST_F(AccountAppealLoginTest, WithoutAChallengeTheAppealIsNotSent) {
    AccountAppealService::Settings settings;
    settings.challenge = 0;
    Set(settings);
    EXPECT_EQ(Run("appeal-user"), Appeal::RESULT_FAILED);
    // The challenge request is the only one made; without a usable challenge the second never
    // leaves.
    EXPECT_EQ(m_world.Appeal().Queries(), std::vector<std::string>{"data1=req"});
    EXPECT_TRUE(m_world.Appeal().Appeals().empty());
}

TEST_F(AccountAppealLoginTest, AnAddressOfAnotherFormIsNeverAsked) {
    const std::string port = std::to_string(m_world.HttpPort());
    // The host merely begins with "localhost", so it gets no loopback exception and plain http is
    // refused.
    EXPECT_EQ(Run("appeal-user", "http://localhost.quellmark.example:" + port + "/"), Appeal::RESULT_FAILED);
    EXPECT_EQ(Run("appeal-user", "not an address"), Appeal::RESULT_FAILED);
    EXPECT_TRUE(m_world.Appeal().Queries().empty());
}

TEST_F(AccountAppealLoginTest, TheExchangeRunsWhileTheCallerGoesOn) {
    Appeal appeal;
    appeal.Start(m_base, "appeal-user", &m_context);
    // Start returns while the exchange is still under way, before any call to Poll.
    EXPECT_TRUE(appeal.IsRunning());
    // Cancelled, it ends without a result and opens nothing.
    appeal.Cancel();
    EXPECT_FALSE(appeal.IsRunning());
    // After Cancel the result stays pending, so a loop that waits for another value, like the one
    // in Run, would not end; callers have to look at IsRunning as well.
    EXPECT_EQ(appeal.Poll(), Appeal::RESULT_PENDING);
    EXPECT_TRUE(m_context.m_opened.empty());
}

}  // namespace
}  // namespace tvk::quellmark
