// Strings and characters run by the interpreter over scripts in the fixture
// encoder's text form: case changes through code page 1252, the game
// calendar (in UTC, pinned here), comparisons, substrings and searches in
// characters and bytes, markup, the player's appearance, and text measured
// in the fixtures' block font.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cachegen/sprite_encoder.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "tvl/string/text_conversion.h"

namespace tvk::quellmark::test {
namespace {

// Runs one-line scripts through the interpreter and compares what they leave on the string and int
// stacks. Str and Int write the operand instructions, a test joins them with a command number, and
// RunText of the base class turns the line into a script, runs it and empties the stacks. Tables
// that go through ExpectStacks also check that no fault was raised and that the other stack stayed
// empty, while the plain loops compare one stack. The time zone belongs to the whole process, so
// it is replaced before each test and put back afterwards.
class StringCommands : public ScriptTextTest {
protected:
    void SetUp() override {
        ScriptTextTest::SetUp();
        // The value is copied into a string at once because setenv may invalidate the pointer
        // getenv returned. A null pointer means TZ was not set, which m_hadTz keeps apart from a
        // TZ set to an empty text.
        const char* tz = std::getenv("TZ");
        m_savedTz = tz != nullptr ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        // The C library takes up a changed TZ here; without the call, local time conversions could
        // keep the old zone.
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ScriptTextTest::TearDown();
    }
    // Script texts hold code page 1252: other bytes are written escaped.
    static std::string Str(const std::string& utf8) {
        std::string out = "push_constant_string \"";
        for (const char c : stringtools::UTF8ToCP1252(utf8)) {
            // char may be signed. As a plain char, the byte E9 of an e with acute would be
            // negative, pass the test for ASCII and print as FFFFFFE9; as uint8_t it is written
            // \xE9.
            const auto b = static_cast<uint8_t>(c);
            if (b < 0x80 && c != '"' && c != '\\') {
                out += c;
            } else {
                // A backslash, an x, two digits and the final zero take five of the eight bytes.
                char hex[8];
                std::snprintf(hex, sizeof(hex), "\\x%02X", b);
                out += hex;
            }
        }
        return out + "\"";
    }
    static std::string Int(int32_t v) { return "push_constant_int " + std::to_string(v); }

    std::string m_savedTz;
    bool m_hadTz = false;
};

// One line of script and what it must leave, bottom first. ExpectStacks is a template that reads
// these members by name.
struct StringCase {
    std::string code;
    std::vector<std::string> strings;
    std::vector<int32_t> ints;
};

TEST_F(StringCommands, BuildingAndComparingTexts) {
    // 4102 writes a plus sign even for 0, unlike 4101's plain joining. 4107 gives only a sign:
    // "ab" against "abc" is -1 because the shorter text comes first. 4110 takes the first text for
    // 1 and the second for 2.
    const StringCase cases[] = {
        {Str("x") + "; " + Int(-12) + "; 4100 0", {"x-12"}, {}},
        {Str("ab") + "; " + Str("cd") + "; 4101 0", {"abcd"}, {}},
        {Str("Level ") + "; " + Int(0) + "; 4102 0", {"Level +0"}, {}},
        {Str("Level ") + "; " + Int(-4) + "; 4102 0", {"Level -4"}, {}},
        {Int(-3) + "; 4106 0", {"-3"}, {}},
        {Str("abc") + "; " + Str("abd") + "; 4107 0", {}, {-1}},
        {Str("ab") + "; " + Str("abc") + "; 4107 0", {}, {-1}},
        {Str("b") + "; " + Str("B") + "; 4107 0", {}, {1}},
        {Str("same") + "; " + Str("same") + "; 4107 0", {}, {0}},
        {Str("yes") + "; " + Str("no") + "; " + Int(2) + "; 4110 0", {"no"}, {}},
        {Str("yes") + "; " + Str("no") + "; " + Int(1) + "; 4110 0", {"yes"}, {}},
        {Str("<col=ff0000>") + "; 4111 0", {"<lt>col=ff0000<gt>"}, {}},
        {Str("a") + "; " + Int(0x20AC) + "; 4112 0", {"a\xE2\x82\xAC"}, {}},
    };
    ExpectStacks(cases);
}

TEST_F(StringCommands, CaseChangesFollowCodePage1252) {
    // The literals are split after a hex escape because the escape would otherwise swallow a
    // following B, b or e as another digit. The sharp s stays as it is, having no capital in code
    // page 1252, while y with diaeresis has one there, outside Latin-1.
    const StringCase cases[] = {
        {Str("\xC3\x80" "B\xC3\x87 \xC5\x92uvre") + "; 4103 0", {"\xC3\xA0" "b\xC3\xA7 \xC5\x93uvre"}, {}},
        {Str("stra\xC3\x9F" "e \xC3\xBF") + "; 4122 0", {"STRA\xC3\x9F" "E \xC5\xB8"}, {}},
        // The multiplication sign has no lower case.
        {Str("A\xC3\x97" "B") + "; 4103 0", {"a\xC3\x97" "b"}, {}},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).strings, c.strings);
    }
}

TEST_F(StringCommands, DatesOfTheGameCalendar) {
    // Day 0 is 27 February 2002. Two years of 365 days reach 27 February 2004 at day 730, so 732
    // must land on the leap day; -1 steps back before the start.
    const StringCase cases[] = {
        {Int(0) + "; 4104 0", {"27-Feb-2002"}, {}},
        {Int(732) + "; 4104 0", {"29-Feb-2004"}, {}},
        {Int(-1) + "; 4104 0", {"26-Feb-2002"}, {}},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunText(c.code).strings, c.strings);
    }
}

TEST_F(StringCommands, CharactersPositionsAndSearches) {
    const std::string hello = "h\xC3\xA9llo";
    // 4118 takes a start and an end that is not included: 1 and 3 of the five-character hello give
    // two characters. The accented letter takes two bytes in UTF-8, so 4120 finds the first l at
    // 3, where 4121, counting characters, finds it at 2. 4119 drops a lone closing bracket, but an
    // unclosed opening one takes the rest of the text with it.
    const StringCase cases[] = {
        {Str("\xC3\xA9" "1") + "; 4117 0", {}, {2}},
        {Str(hello) + "; " + Int(1) + "; " + Int(3) + "; 4118 0", {"\xC3\xA9l"}, {}},
        {Str("abc") + "; " + Int(2) + "; " + Int(1) + "; 4118 0", {""}, {}},
        // Positions past the end stop at the end of the text.
        {Str("abc") + "; " + Int(1) + "; " + Int(50) + "; 4118 0", {"bc"}, {}},
        {Str("abc") + "; " + Int(9) + "; " + Int(50) + "; 4118 0", {""}, {}},
        {Str(hello) + "; " + Int('l') + "; 4120 0", {}, {3}},
        {Str("") + "; " + Int('l') + "; 4120 0", {}, {-1}},
        {Str(hello) + "; " + Str("l") + "; " + Int(0) + "; 4121 0", {}, {2}},
        {Str("abcabc") + "; " + Str("c") + "; " + Int(3) + "; 4121 0", {}, {5}},
        {Str("abc") + "; " + Str("x") + "; " + Int(0) + "; 4121 0", {}, {-1}},
        {Str("abc") + "; " + Str("a") + "; " + Int(0) + "; 4121 0", {}, {0}},
        {Str("a<col=ff0000>b</col>c") + "; 4119 0", {"abc"}, {}},
        {Str("a>b") + "; 4119 0", {"ab"}, {}},
        {Str("a<b") + "; 4119 0", {"a"}, {}},
    };
    ExpectStacks(cases);
}

TEST_F(StringCommands, CharacterClassesTakeTheLow16Bits) {
    struct Class {
        int32_t op;
        int32_t c;
        int32_t yes;
    };
    // 65536 + 65 has 65 in its low 16 bits and so counts as the letter A. The codes 8364 and 338
    // lie above 255 and still pass 4113, being characters of code page 1252.
    const Class cases[] = {{4113, 31, 0},   {4113, 8364, 1}, {4113, 65536 + 65, 1}, {4113, 127, 0}, {4113, 338, 1},
                           {4114, '7', 1},  {4114, '_', 0},  {4115, 'q', 1},        {4115, '[', 0}, {4115, '@', 0},
                           {4116, '0', 1},  {4116, 'a', 0}};
    for (const Class& c : cases) {
        SCOPED_TRACE(std::to_string(c.op) + " " + std::to_string(c.c));
        EXPECT_EQ(RunText(Int(c.c) + "; " + std::to_string(c.op) + " 0").ints, std::vector<int32_t> {c.yes});
    }
}

TEST_F(StringCommands, TextsChosenByTheLocalPlayersAppearance) {
    const std::string body = Str("a") + "; " + Str("b") + "; 4105 0";
    const std::string pronoun = Str("a") + "; " + Str("b") + "; " + Str("c") + "; 4123 0";
    // Before the test gives the host a model, 4105 picks its first text and 4123 its third.
    EXPECT_EQ(RunText(body).strings, std::vector<std::string> {"a"});
    EXPECT_EQ(RunText(pronoun).strings, std::vector<std::string> {"c"});
    vd2lib::PlayerModel model;
    // The host keeps the address of a local object, so it is cleared at the end of the test,
    // before TearDown runs.
    m_host.m_localModel = &model;
    model.SetBodytype(1);
    model.SetPronoun(1);
    EXPECT_EQ(RunText(body).strings, std::vector<std::string> {"b"});
    EXPECT_EQ(RunText(pronoun).strings, std::vector<std::string> {"b"});
    model.SetBodytype(0);
    model.SetPronoun(0);
    EXPECT_EQ(RunText(body).strings, std::vector<std::string> {"a"});
    EXPECT_EQ(RunText(pronoun).strings, std::vector<std::string> {"a"});
    // Any pronoun value tested other than 0 and 1 falls to the third text, as it does without a
    // model.
    model.SetPronoun(7);
    EXPECT_EQ(RunText(pronoun).strings, std::vector<std::string> {"c"});
    m_host.m_localModel = nullptr;
}

TEST_F(StringCommands, TextMeasuredInABitmapFont) {
    const std::vector<uint8_t> metrics = cachegen::BlockFontMetrics();
    jstring::PixfontGeneric font(Array<uint8_t>(metrics.data(), metrics.data() + metrics.size()), Array<int32_t>(),
                                 Array<int32_t>(), Array<int32_t>(), Array<int32_t>(), SharedArray<uint32_t>(),
                                 jstring::PixfontGeneric::Glyphs());
    // The font is offered under group 5, the group that measure passes.
    m_host.m_fontGroup = 5;
    m_host.m_font = &font;
    // Pushes the text, the width to wrap at and the font group. 4108 answers with the number of
    // lines and 4109 with the width of the widest. at(0) throws if the script left no int, instead
    // of reading past the end.
    auto measure = [&](const std::string& text, int32_t width, int32_t op) {
        return RunText(Str(text) + "; " + Int(width) + "; " + Int(5) + "; " + std::to_string(op) + " 0").ints.at(0);
    };
    const int32_t abc = measure("abc", 200, 4109);
    EXPECT_GT(abc, 0);
    EXPECT_EQ(measure("abc", 200, 4108), 1);
    // A break tag and a line too narrow for two words both make two lines,
    // the widest of them the first.
    EXPECT_EQ(measure("abc<br>de", 200, 4108), 2);
    EXPECT_EQ(measure("abc<br>de", 200, 4109), abc);
    // Two units more than "abc" leave room for the first word but not for both, so the line breaks
    // at the space and the widest line measures the same as "abc" alone.
    EXPECT_EQ(measure("abc def", abc + 2, 4108), 2);
    EXPECT_EQ(measure("abc def", abc + 2, 4109), abc);
    EXPECT_GT(measure("abc def", 200, 4109), abc);
    // A font group that cannot be had measures 0 and the script goes on.
    const ScriptRun run = RunText(Str("abc") + "; " + Int(100) + "; " + Int(6) + "; 4108 0");
    EXPECT_FALSE(run.raised);
    EXPECT_EQ(run.ints, std::vector<int32_t> {0});
    // The font is a local too, and the host must not point at it once the test returns.
    m_host.m_font = nullptr;
}

}  // namespace
}  // namespace tvk::quellmark::test
