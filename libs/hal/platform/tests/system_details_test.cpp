/*
 * Checks the locale, environment and deep link helpers against real process variables and a sample
 * link. Variables are changed through ScopedEnv objects, whose scopes decide which value a lookup
 * sees. Outputs are mostly filled beforehand, because the helpers differ in whether they
 * overwrite, keep or append to what the caller passes in.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hal/platform/system_details.h"
#include "scoped_env.h"

namespace tvk {
namespace {

using test::ScopedEnv;

TEST(PlatformSystemDetails, LanguageCodeOfLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"de_DE.UTF-8", "de"}, {"fr", "fr"},    {"pt_BR@euro", "pt"}, {"en_GB", "en"},
        {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"},    {"", "en"},
    };
    // The locale is streamed into the failure message, to tell which case broke.
    for (const auto& c : cases) EXPECT_EQ(LanguageCodeOfLocale(c.first), c.second) << c.first;
}

TEST(PlatformSystemDetails, LanguageCodeFollowsTheLocaleVariablesInOrder) {
    // LC_ALL is out of the way and both others are set, so "es" shows that LC_MESSAGES goes before
    // LANG.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", "es_ES.UTF-8"), lang("LANG", "de_DE.UTF-8");
    std::string code;
    EXPECT_TRUE(SystemDetails::GetLanguageCode(code));
    EXPECT_EQ(code, "es");
    {
        ScopedEnv over("LC_ALL", "sv_SE");
        EXPECT_TRUE(SystemDetails::GetLanguageCode(code));
        EXPECT_EQ(code, "sv");
    }
    // The inner LC_ALL has ended with its block; with LC_MESSAGES gone too, LANG is the last one
    // left and gives "de".
    ScopedEnv noMessages("LC_MESSAGES", nullptr);
    EXPECT_TRUE(SystemDetails::GetLanguageCode(code));
    EXPECT_EQ(code, "de");
}

TEST(PlatformSystemDetails, EnvironmentVariables) {
    ScopedEnv guard("TVK_PLATFORM_TEST_VAR", nullptr);
    std::string out = "kept";
    // Unset: out stays as it was, and the answer is whether it is non-empty.
    EXPECT_TRUE(SystemDetails::GetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", out));
    EXPECT_EQ(out, "kept");
    out.clear();
    EXPECT_FALSE(SystemDetails::GetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", out));

    EXPECT_TRUE(SystemDetails::SetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", "a=b c"));
    EXPECT_TRUE(SystemDetails::GetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", out));
    EXPECT_EQ(out, "a=b c");

    // Set but empty: out is emptied.
    EXPECT_TRUE(SystemDetails::SetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", ""));
    // Filled again so that the empty result below proves the variable's empty value was copied
    // over it.
    out = "old";
    EXPECT_FALSE(SystemDetails::GetTargetEnvironmentVariable("TVK_PLATFORM_TEST_VAR", out));
    EXPECT_EQ(out, "");

    // setenv refuses an empty name or one containing "=", which comes back as false.
    EXPECT_FALSE(SystemDetails::SetTargetEnvironmentVariable("BAD=NAME", "x"));
    EXPECT_FALSE(SystemDetails::SetTargetEnvironmentVariable("", "x"));
}

TEST(PlatformSystemDetails, NoBundleValuesAndNoDeepLink) {
    std::string out = "kept";
    EXPECT_TRUE(SystemDetails::GetBundleParameter("CFBundleShortVersionString", out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(SystemDetails::GetDeepLink(), "");
}

TEST(PlatformSystemDetails, DeepLinkingValues) {
    const std::string link = "quell://open?launchurl=https://h/p&quell_ids=1,22,-3&quell_ids=9";
    std::string value = "kept";
    SystemDetails::GetDeepLinkingValueForKey(link, "launchurl", value);
    EXPECT_EQ(value, "https://h/p");
    value = "kept";
    SystemDetails::GetDeepLinkingValueForKey(link, "missing", value);
    EXPECT_EQ(value, "kept");
    SystemDetails::GetDeepLinkingValueForKey("", "launchurl", value);
    EXPECT_EQ(value, "kept");

    // The 7 is there beforehand to show that values are appended: "1,22,-3" makes it four entries,
    // and the 9 of the second pair is not read.
    std::vector<int> ids{7};
    SystemDetails::GetDeepLinkingValuesForKey(link, "quell_ids", ids);  // the first pair wins
    EXPECT_EQ(ids, (std::vector<int>{7, 1, 22, -3}));
    // A missing key leaves the value empty, so nothing is appended, not even a 0.
    SystemDetails::GetDeepLinkingValuesForKey(link, "missing", ids);
    EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
}  // namespace tvk
