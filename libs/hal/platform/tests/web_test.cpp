#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hal/platform/web.h"
#include "platform_fake_opener.h"

namespace tvk {
namespace {

using Pairs = Web::KeyValueParams;

TEST(PlatformWeb, ParseKeyValueParamsKeepsPairsUpToTheFirstMalformedOne) {
    struct Case {
        const char* url;
        Pairs expected;
    };
    const Case cases[] = {
        {"x?a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"x?a=&b=2", {}},
        {"x?=1", {}},
        {"x", {}},
        {"x?", {}},
        {"x?a=1&=2&c=3", {{"a", "1"}}},
        {"x?a=1&b=&c=3", {{"a", "1"}}},
        {"x?a=1&b", {{"a", "1"}}},
        {"x?a=1=2", {{"a", "1=2"}}},
        {"x?a=%20b&c=d?e", {{"a", "%20b"}, {"c", "d?e"}}},  // nothing is decoded
        {"quell://x?launchurl=https://h/p&quell_ids=1,2", {{"launchurl", "https://h/p"}, {"quell_ids", "1,2"}}},
    };
    for (const Case& c : cases) {
        Pairs out;
        Web::ParseKeyValueParams(c.url, out);
        EXPECT_EQ(out, c.expected) << c.url;
    }
}

TEST(PlatformWeb, ParseKeyValueParamsAppendsToWhatIsThere) {
    Pairs out{{"k", "v"}};
    Web::ParseKeyValueParams("x?a=1", out);
    EXPECT_EQ(out, (Pairs{{"k", "v"}, {"a", "1"}}));
}

TEST(PlatformWeb, ValidateURLRejectsAllButHttpAndHttps) {
    struct Case {
        std::string url;
        bool rejected;
    };
    const Case cases[] = {
        {"http://example.com", false},
        {"https://example.com/a?b=c", false},
        {"HTTP://example.com", true},
        {"Https://example.com", true},
        {"ftp://example.com", true},
        {"file:///etc/passwd", true},
        {"javascript:alert(1)", true},
        {" https://example.com", true},
        {"https:/example.com", true},
        {"", true},
        {"https://example.com/\nrm -rf", true},
        {std::string("https://example.com/\0x", 22), true},
        {"https://example.com/\x7f", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Web::ValidateURL(c.url), c.rejected) << c.url;
}

TEST(PlatformWeb, OpenURLOfARejectedAddressStartsNothing) {
    test::FakeOpener opener;
    for (const char* url : {"HTTPS://example.com", "file:///etc/passwd", "-h", "x; touch pwned"}) {
        EXPECT_FALSE(Web::OpenURL(url, true)) << url;
        EXPECT_FALSE(Web::OpenURLOverlaid(url)) << url;
    }
    usleep(200 * 1000);  // a wrongly started opener would have reported by now
    EXPECT_FALSE(opener.Ran());
}

TEST(PlatformWeb, OpenURLHandsTheAddressOverAsOneUninterpretedArgument) {
    test::FakeOpener opener;
    const std::string url = "https://example.com/p?q=a b;touch${IFS}pwned&r=$(id)`id`'\"|x";
    ASSERT_TRUE(Web::OpenURL(url, false));
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(arg, url);
}

TEST(PlatformWeb, OpenURLOverlaidOpensInTheBrowser) {
    test::FakeOpener opener;
    ASSERT_TRUE(Web::OpenURLOverlaid("http://example.com/"));
    int argc = 0;
    std::string arg;
    ASSERT_TRUE(opener.WaitForRun(argc, arg));
    EXPECT_EQ(arg, "http://example.com/");
}

}  // namespace
}  // namespace tvk
