/*
 * Checks that the fixed texts can be reached in consistent ways: by global name, by slot in
 * g_texts with its entry in g_textNames, and, for three-line messages, through a TextTriple. Some
 * checks compare addresses, to prove that a name or a triple member refers to the array slot
 * itself. Others compare wording, which also pins the strings that the list copies or joins from
 * earlier entries.
 */
#include "quellmark/vd2lib/constants/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace tvk::quellmark::constants::text {
namespace {

// Returns the first exact, case-sensitive match, or -1 if the name is absent. The pairwise check
// at the end of the next test makes that first match the only one.
int IndexOf(const char* name) {
    for (int i = 0; i < TEXT_COUNT; ++i)
        if (std::strcmp(g_textNames[i], name) == 0) return i;
    return -1;
}

TEST(Text, AllTextsInDeclarationOrder) {
    // A TEXT entry counts as one and a TRIPLE as three. Adding an entry changes this total and
    // shifts the index of the texts listed after it, so the rows below may need new numbers too.
    EXPECT_EQ(TEXT_COUNT, 551);
    EXPECT_STREQ(g_textNames[0], "members_object");
    EXPECT_STREQ(g_textNames[TEXT_COUNT - 1], "cantLoginArticleUrl");
    // Spot checks across the families; the names resolve to their slots.
    struct Case {
        const char* name;
        const std::string* text;
        int index;
    };
    const Case cases[] = {{"take", &take, 4},
                          {"mainloadjc", &mainloadjc, 93},
                          {"visitSupportPage", &visitSupportPage, 119},
                          {"login5_c", &login5_c, 147},
                          {"dobDateFormatError3", &dobDateFormatError3, 505},
                          {"gameSubjectToDesktop", &gameSubjectToDesktop, 531}};
    for (const Case& c : cases) {
        EXPECT_EQ(IndexOf(c.name), c.index) << c.name;
        // Compares addresses, not wording, since many texts are equal: the global name must be a
        // reference to this slot, not a copy.
        EXPECT_EQ(c.text, &g_texts[c.index]) << c.name;
    }
    for (int i = 0; i < TEXT_COUNT; ++i)
        for (int j = i + 1; j < TEXT_COUNT; ++j) ASSERT_STRNE(g_textNames[i], g_textNames[j]);
}

TEST(Text, EmptyLiteralsAndCopiesOfEmptyLines) {
    // 84 texts are empty literals; accountappeal_m2_a and _c copy the empty
    // redirect1 and redirect3, which makes 86 empty texts in all.
    int empty = 0;
    for (const std::string& t : g_texts) empty += t.empty();
    EXPECT_EQ(empty, 86);
    EXPECT_TRUE(redirect1.empty());
    EXPECT_TRUE(accountappeal_m2_a.empty());
    // A single space is not empty, so this text stays out of the count above.
    EXPECT_EQ(miniseperator, " ");
}

TEST(Text, QuotedTexts) {
    // Joined from termsAndConditions and privacyPolicy when the array is built, so rewording
    // either of those changes this text as well.
    EXPECT_EQ(gameSubjectToDesktop,
              "Use of this game is subject to our <col=ffd200>Terms and Conditions</col> and <col=ffd200>Privacy "
              "Policy</col>.");
    EXPECT_EQ(gameSubjectToMobile,
              "Use of this game is subject to our <col=ffd200>Terms and Conditions</col>, <col=ffd200>Privacy "
              "Policy</col> and <col=ffd200>Software Licence</col>.");
    EXPECT_EQ(login31_b, "in order to play the game.  Please set it");
    EXPECT_EQ(loading_nojavcfg, "Error connecting to server.<br>Please check your network connection and try again");
    EXPECT_EQ(muteon, "Moderator option: Mute player for 48 hours: <lt>ON<gt>");
    // An ordinary string that spells the word, not a null pointer.
    EXPECT_EQ(null, "null");
    EXPECT_EQ(continu, "Continue");
    EXPECT_EQ(pending_transactions3, "Apply them to %s?");
    // The one text beyond ASCII: the copyright sign as two UTF-8 bytes.
    EXPECT_NE(copyright.find("\xC2\xA9"), std::string::npos);
    // The placeholder is stored unfilled, like the %s above.
    EXPECT_NE(copyright.find("%d"), std::string::npos);
}

TEST(Text, CopiesEqualTheirSources) {
    EXPECT_EQ(login32_c, visitSupportPage);
    EXPECT_EQ(gamecenterUnderage2, login55_b);
    EXPECT_EQ(gamecenterUnderage3, login55_c);
    EXPECT_EQ(accountappeal_m2_b, redirect2);
    EXPECT_EQ(accountappeal_m2_c, redirect3);
    // This pair and the next two are separate literals that happen to agree, not copies, so
    // rewording one side alone fails here.
    EXPECT_EQ(removeignore1, removefriend1);
    EXPECT_EQ(million, million_short);
    EXPECT_EQ(thousand, thousand_short);
    EXPECT_NE(&million, &million_short);  // four separate texts
}

TEST(Text, OnlyPatternLacksAColon) {
    // chatcol11 to chatcol13 come from the triple with stem chatcol1 and suffixes 1 to 3. Plain
    // chatcol1 is a text of its own, "red:", and differs from triple::chatcol1.
    const std::string* prefixes[] = {&chatcol0,  &chatcol1,  &chatcol2,    &chatcol3,    &chatcol4,    &chatcol5,
                                     &chatcol6,  &chatcol7,  &chatcol8,    &chatcol9,    &chatcol10,   &chatcol11,
                                     &chatcol12, &chatcol13, &chateffect1, &chateffect2, &chateffect3, &chateffect4,
                                     &chateffect5};
    // The right side is false for chatcol13 alone, so a colon added there fails as surely as one
    // lost elsewhere. back() needs a text that is not empty.
    for (const std::string* p : prefixes) EXPECT_EQ(p->back() == ':', p != &chatcol13) << *p;
    EXPECT_EQ(chatcol13, "pattern");
}

TEST(Text, WebAddressesUseHttps) {
    for (const std::string* url : {&termsAndConditionsUrl, &privacyPolicyUrl, &eulaUrl, &torvikLauncherUrl,
                                   &cantLoginArticleUrl})
        EXPECT_EQ(url->rfind("https://", 0), 0u) << *url;
    EXPECT_NE(eulaUrl.find("/en-GB/legal/eula-veldmoor-quellmark"), std::string::npos);
    EXPECT_NE(cantLoginArticleUrl.find("/hc/en-gb/articles/360001552065"), std::string::npos);
}

TEST(TextTriple, LinesOfAMessageTravelTogether) {
    struct Case {
        const TextTriple& message;
        const char* a;
        const char* b;
        const char* c;
    };
    const Case cases[] = {
        {triple::login5, "Either your account is still logged in, or the last",
         "world you were using has become unavailable.", "Please try again later."},
        {triple::loginm2, "", "Error connecting to server.", ""},
        {triple::loginhop, "You have only just left another world.", "Your profile will be transferred in:",
         " seconds."},
        {triple::login32, "The unpaid balance on your account needs", "to be resolved before you can play.",
         "Please visit the support page for assistance."},
        {triple::account_appeal_login, "Please enter your Quellmark username",
         "or email address. Please note your Veldmoor", "progress is not transferred to Quellmark."},
        {triple::redirect, "", "Page has opened in the browser.", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.a, c.a);
        EXPECT_EQ(c.message.b, c.b);
        EXPECT_EQ(c.message.c, c.c);
    }
    // The suffix picks the member: suffix 3 of stem dobDateFormatError is c, which must share its
    // address with dobDateFormatError3.
    EXPECT_EQ(&triple::dobDateFormatError.c, &dobDateFormatError3);
    EXPECT_EQ(&triple::dobDateFormatError.a, &dobDateFormatError1);
    EXPECT_EQ(&triple::gamecenterUnderage.b, &gamecenterUnderage2);
}

}  // namespace
}  // namespace tvk::quellmark::constants::text
