/*
 * Checks how an error report is put together and sent: base address, fixed parameters and escaped
 * error text become one request to a loopback HTTP server, whose recorded targets are read back.
 * Reports go through a local record, or through the process-wide one where the static entry point
 * or the fatal hook is tested. The constructed flag and g_logAndAbortHandler outlive a test, so
 * they are set and put back with care. The code-page encoder is also tested by itself.
 */
#include "quellmark/clientlib/error/quellmark_client_error.h"

#include <gtest/gtest.h>

#include "tvl/string/string_tools.h"

#include "http_test_server.h"
#include "hal/system/callstack/callstack.h"
#include "log_capture.h"
#include "logger/log_and_abort.h"
#include "quellmark/clientlib/error/cp1252_url.h"

namespace tvk::quellmark {
namespace {

// Local records share the process-wide "constructed" flag with the real one;
// the flag is put back after each test.
class ClientErrorTest : public ::testing::Test {
protected:
    // A report goes to the base address plus clienterror.ws, so tests use a base of /svc/ to reach
    // this route.
    void SetUp() override { m_server.Route("/svc/clienterror.ws", "ok"); }
    void TearDown() override { QuellmarkClientError::m_singletonOK = true; }

    // Without a "?" find gives npos, and npos + 1 wraps to 0, so the whole target is returned.
    std::string Query(const std::string& target) { return target.substr(target.find('?') + 1); }
    // The value of key in a target's query.
    std::string Value(const std::string& target, const std::string& key) {
        // The added "&" at both ends lets the first and last parameters match like the others, and
        // the leading one keeps v from matching inside cv. The + 2 below steps over "&" and "=":
        // key e found at 10 has its value at 13.
        const std::string query = "&" + Query(target) + "&";
        const size_t at = query.find("&" + key + "=");
        // Kept apart from an empty value, because a user name not yet known is sent as an empty u.
        if (at == std::string::npos) return "<absent>";
        const size_t start = at + key.size() + 2;
        return query.substr(start, query.find('&', start) - start);
    }

    test::LoopbackHttpServer m_server;
};

TEST_F(ClientErrorTest, BaseUrlIsTheScriptDirectoryOrGainsASlash) {
    struct Case {
        const char* url;
        const char* base;
    };
    // A script name is cut off, while a plain last part such as "base" is kept and gains a slash.
    // Query and fragment don't count, so the slash in "a/b" is not taken for the end of the
    // directory. A user part is dropped from the host only: the "@" in "dir@x" stays.
    const Case cases[] = {
        {"http://h:1/dir/jav_config.ws", "http://h:1/dir/"},
        {"http://h:1/dir/jav_config.ws?m=0&binaryType=a/b", "http://h:1/dir/"},
        {"http://h/jav_config.ws#frag/x", "http://h/"},
        {"http://h/base", "http://h/base/"},
        {"http://h/base/", "http://h/base/"},
        {"http://h/base?token=abc", "http://h/base/"},
        {"http://user:pw@h:1/dir/jav_config.ws", "http://h:1/dir/"},
        {"http://h/dir@x/jav_config.ws", "http://h/dir@x/"},
    };
    for (const Case& c : cases) {
        QuellmarkClientError record;
        // An address already in place shows that the next call replaces it and doesn't merely fill
        // an empty one.
        record.SetBaseURL("http://previous/");
        record.SetBaseURL(c.url);
        EXPECT_EQ(record.GetBaseURL(), c.base) << c.url;
        record.SetBaseURL("");
        EXPECT_EQ(record.GetBaseURL(), c.base) << "an empty address changes nothing";
    }
}

TEST_F(ClientErrorTest, MessageOnlyReportCarriesEveryKeyInOrder) {
    QuellmarkClientError record;
    record.SetBaseURL(m_server.Url("/svc/jav_config.ws?m=0"));
    record.SetClientType(5);
    // The two bytes C3 AB are one character, with the code-page byte EB, so the report must carry
    // %EB and not %C3%AB.
    record.SetUserName("Zo\xC3\xAB Bob");  // UTF-8 "Zoë Bob"
    record.ReportErrorImpl("boom & bust", nullptr);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    EXPECT_EQ(m_server.Targets()[0],
              "/svc/clienterror.ws?cv=216&cs=1&u=Zo%EB+Bob&v1=Torvik&v2=1.0&ct=5&e=boom+%26+bust");
}

TEST_F(ClientErrorTest, StackOnlyReportHasNoSeparator) {
    QuellmarkClientError record;
    record.SetBaseURL(m_server.Url("/svc/"));
    callstack::Callstack stack;
    // With no frames the comparison of e below would hold between two empty strings and prove
    // nothing.
    ASSERT_GT(stack.Capture(0), 0u);
    record.ReportErrorImpl(nullptr, &stack);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    const std::string e = Value(m_server.Targets()[0], "e");
    EXPECT_EQ(e, cp1252::URLEncodeCP1252(QuellmarkClientError::ParseStackTrace(stack)));
    // %7C is the escaped "|" that joins stack and message; with a stack alone it must not appear.
    EXPECT_EQ(e.find("%7C"), std::string::npos);
    EXPECT_EQ(Value(m_server.Targets()[0], "u"), "");  // no name before login
    EXPECT_EQ(Value(m_server.Targets()[0], "ct"), "0");
}

TEST_F(ClientErrorTest, StackAndMessageAreJoinedAndLogged) {
    test::LogCapture log;
    QuellmarkClientError record;
    record.SetBaseURL(m_server.Url("/svc/"));
    callstack::Callstack stack;
    stack.Capture(0);
    record.ReportErrorImpl("bad opcode 7", &stack);
    const std::string condensed = QuellmarkClientError::ParseStackTrace(stack);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    // Stack and message are joined before encoding, so the separator is escaped too, while the log
    // gets the same text unescaped.
    EXPECT_EQ(Value(m_server.Targets()[0], "e"), cp1252::URLEncodeCP1252(condensed + " | bad opcode 7"));
    EXPECT_TRUE(log.Contains("Error: " + condensed + " | bad opcode 7"));
}

TEST_F(ClientErrorTest, CondensedStackIsFileAtLinePerFrame) {
    callstack::Callstack stack;
    stack.Capture(0);
    const std::string condensed = QuellmarkClientError::ParseStackTrace(stack);
    ASSERT_FALSE(condensed.empty());
    // Items without directories, one blank between them.
    for (const std::string& item : split(condensed, ' ')) {
        // The last "@" is the separator, so a file name that contains one is still split
        // correctly.
        const size_t at = item.rfind('@');
        ASSERT_NE(at, std::string::npos) << condensed;
        EXPECT_GT(at, 0u) << condensed;
        EXPECT_EQ(item.find('/'), std::string::npos) << condensed;
        const std::string line = item.substr(at + 1);
        // Parsing and printing must give the same text back: "12" passes, "012" and "12x" do not.
        EXPECT_EQ(line, std::to_string(std::stoi(line))) << condensed;
    }
    EXPECT_NE(condensed.find("tvk_clientlib_tests@"), std::string::npos) << condensed;

    callstack::Callstack empty;
    EXPECT_EQ(QuellmarkClientError::ParseStackTrace(empty), "");
}

TEST_F(ClientErrorTest, NothingIsSentWithoutABaseAddressOrAfterDestruction) {
    {
        QuellmarkClientError record;
        record.ReportErrorImpl("dropped", nullptr);
    }
    QuellmarkClientError::Get().SetBaseURL(m_server.Url("/svc/"));
    // Cleared by hand to imitate the state after destruction while the object still exists and can
    // be called.
    QuellmarkClientError::m_singletonOK = false;
    QuellmarkClientError::ReportError("dropped too", nullptr);
    QuellmarkClientError::m_singletonOK = true;
    QuellmarkClientError::ReportError("sent", nullptr);
    // Three reports were made and one arrived, so the first two were dropped and not held back for
    // later.
    ASSERT_EQ(m_server.Targets().size(), 1u);
    EXPECT_EQ(Value(m_server.Targets()[0], "e"), "sent");
}

TEST_F(ClientErrorTest, SecretsNeverLeaveInTheReportOrTheLog) {
    test::LogCapture log;
    QuellmarkClientError record;
    record.SetBaseURL(m_server.Url("/svc/"));
    record.ReportErrorImpl("login failed password=hunter2 at https://auth.example/t?refresh=r3fr35h", nullptr);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    const std::string target = m_server.Targets()[0];
    // The name "refresh" is in the list as well, because an address loses its whole query, names
    // included, while password keeps its name and loses its value.
    for (const char* secret : {"hunter2", "r3fr35h", "refresh"}) {
        EXPECT_EQ(target.find(secret), std::string::npos) << secret;
        EXPECT_FALSE(log.Contains(secret)) << secret;
    }
    EXPECT_EQ(Value(target, "e"), cp1252::URLEncodeCP1252("login failed password=*** at https://auth.example/t?***"));
}

TEST_F(ClientErrorTest, LongReportIsCutWithoutSplittingAnEscape) {
    QuellmarkClientError record;
    record.SetBaseURL(m_server.Url("/svc/"));
    std::string message;
    // Two bytes of UTF-8 become one code-page byte and then three characters, so the whole text
    // would be 4500 characters long.
    for (int i = 0; i < 1500; ++i) message += "\xC3\xA9";  // each one "%E9"
    record.ReportErrorImpl(message.c_str(), nullptr);
    ASSERT_EQ(m_server.Targets().size(), 1u);
    const std::string url = m_server.Url(m_server.Targets()[0]);
    EXPECT_LE(url.size(), QuellmarkClientError::MAX_URL_LENGTH - 1);
    // Only whole three-character escapes may stay, so up to two characters of room can be left
    // over: the length is the limit less 1, 2 or 3.
    EXPECT_GE(url.size(), QuellmarkClientError::MAX_URL_LENGTH - 3);
    const std::string e = Value(url, "e");
    ASSERT_EQ(e.size() % 3, 0u);
    for (size_t i = 0; i < e.size(); i += 3) ASSERT_EQ(e.substr(i, 3), "%E9") << i;
}

// At namespace scope, so the counting hook needs no capture.
int g_hookCalls = 0;

TEST_F(ClientErrorTest, FirstBaseAddressInstallsTheFatalHookOnce) {
    // Emptied first, since an earlier test may have given the process-wide record an address and
    // so left a hook installed.
    g_logAndAbortHandler = {};
    QuellmarkClientError::Get().SetBaseURL(m_server.Url("/svc/"));
    ASSERT_TRUE(static_cast<bool>(g_logAndAbortHandler));

    // The fatal path reports the text with the stack where it was hit.
    g_logAndAbortHandler("fatal text");
    ASSERT_EQ(m_server.Targets().size(), 1u);
    const std::string e = Value(m_server.Targets()[0], "e");
    // "+%7C+" is the encoded " | ", so this shows the message following a stack.
    EXPECT_NE(e.find("+%7C+fatal+text"), std::string::npos) << e;
    EXPECT_NE(e.find("tvk_clientlib_tests%40"), std::string::npos) << e;

    // A second address leaves an installed hook alone.
    g_hookCalls = 0;
    // If the second address replaced this hook, the call below would send another report instead
    // of raising the count.
    g_logAndAbortHandler = [](const char*) { ++g_hookCalls; };
    QuellmarkClientError::Get().SetBaseURL(m_server.Url("/svc/other/"));
    g_logAndAbortHandler("x");
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(m_server.Targets().size(), 1u);
    // The handler is process-wide; leaving it set would let the counting hook reach later tests.
    g_logAndAbortHandler = {};
}

TEST(Cp1252Url, EncodesThroughTheCodePage) {
    struct Case {
        const char* utf8;
        const char* encoded;
    };
    // Letters, digits and "*-._" pass unchanged and a blank becomes "+". Anything else is first
    // turned into its code-page byte and then escaped, so the three bytes of the euro sign give a
    // single escape.
    const Case cases[] = {
        {"aZ09*-._", "aZ09*-._"},
        {"a b", "a+b"},
        {"&=?/%+", "%26%3D%3F%2F%25%2B"},
        {"\xE2\x82\xAC", "%80"},              // euro sign, 0x80 in the code page
        {"\xC3\xBF", "%FF"},                  // y with diaeresis
        {"\xE4\xB8\xAD", "%3F"},              // no code: "?"
        {"\xF0\x9F\x98\x80", "%3F"},          // above U+FFFF: one "?"
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252::URLEncodeCP1252(c.utf8), c.encoded) << c.utf8;
}

}  // namespace
}  // namespace tvk::quellmark
