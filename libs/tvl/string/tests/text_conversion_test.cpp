/*
 * Fixes the behaviour of the conversions between Windows-1252, UTF-8, UTF-16 and numbers as text,
 * mostly at their limits. Tables list the input next to the expected value and, for decoders, the
 * expected advance, because a decoder that fails must still move on for its callers' loops to end.
 * Outputs are preset to a known value, which shows whether a call replaces, appends to or leaves
 * them alone. Where a failed check is expected, an AssertCapture is put in place before the call
 * and queried afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "tvl/fixed_string.h"
#include "tvl/string/text_conversion.h"
#include "tvl/string/utf8_repair.h"

namespace tvk::stringtools {
namespace {

// Pairs a UTF-16 unit with its Windows-1252 byte, so one table can drive both directions.
struct CodePage {
    char16_t unicode;
    unsigned char byte;
};
// The 27 characters Windows-1252 places in 0x80-0x9F.
const CodePage kHighCharacters[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86}, {0x2021, 0x87},
    {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C}, {0x017D, 0x8E}, {0x2018, 0x91},
    {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95}, {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98},
    {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B}, {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

TEST(CP1252Test, MapsBothWays) {
    for (const CodePage& c : kHighCharacters) {
        // The cast is needed where char is signed: 0x80 would otherwise compare as -128.
        EXPECT_EQ(static_cast<unsigned char>(WideToCP1252(c.unicode)), c.byte) << std::hex << int(c.unicode);
        std::u16string wide;
        char byte = static_cast<char>(c.byte);
        CP1252ToWide(&byte, 1, wide);
        EXPECT_EQ(wide, std::u16string(1, c.unicode));
    }
    EXPECT_EQ(WideToCP1252(u'A'), 'A');
    EXPECT_EQ(static_cast<unsigned char>(WideToCP1252(0xE9)), 0xE9);
    // 0x81 and 0x9D are bytes the code page leaves undefined, so the code points of the same
    // number have no byte either. Zero is not unmapped: it passes through like any other code
    // below 0x80.
    for (char16_t unmapped : {char16_t(0x81), char16_t(0x9D), char16_t(0x100), char16_t(0x4E2D), char16_t(0)}) {
        char expected = unmapped == 0 ? '\0' : '?';
        EXPECT_EQ(WideToCP1252(unmapped), expected) << int(unmapped);
    }
}

TEST(CP1252Test, WideFromBytesSkipsZerosAndUndefined) {
    // The old content must be gone afterwards, since this form replaces its output.
    std::u16string out = u"old";
    const char bytes[] = {'a', '\0', '\x80', '\x81', '\xE9'};
    CP1252ToWide(bytes, 5, out);
    // The zero byte is dropped, while the undefined 0x81 still takes a place as a 0x0000 unit, so
    // five bytes give four units.
    EXPECT_EQ(out, (std::u16string{u'a', 0x20AC, 0x0000, 0x00E9}));
}

TEST(CP1252Test, CodepointOrZeroTellsAQuestionMarkFromAMissingCharacter) {
    struct Case {
        uint32_t codepoint;
        uint8_t code;
    };
    // A real '?' comes back as '?', and a character without a byte comes back as 0, which plain
    // WideToCP1252 cannot tell apart. Code point 0 also gives 0.
    const Case cases[] = {
        {'<', '<'}, {'?', '?'}, {0, 0}, {0xE9, 0xE9}, {0x20AC, 0x80}, {0x0178, 0x9F},
        {0x4E00, 0}, {0xFFFF, 0}, {0x10000, 0}, {0x1F600, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CodepointToCP1252OrZero(c.codepoint), c.code) << std::hex << c.codepoint;
}

TEST(CP1252Test, BufferConversionChecksRoom) {
    char dest[8];
    std::memset(dest, 'x', sizeof(dest));
    const char16_t src[] = {u'h', 0x20AC, u'!'};
    // Three characters at offset 2 end at 5, where the terminator goes. The returned 3 does not
    // count it.
    EXPECT_EQ(WideToCP1252(src, 3, dest, 2, 8), 3);
    EXPECT_EQ(std::string(dest + 2), std::string("h\x80!"));
    const wchar_t wsrc[] = {L'o', static_cast<wchar_t>(0x10041), L'k'};  // low 16 bits: 'A'
    // Where wchar_t has 16 bits the cast above has already dropped the upper bits, so the result
    // is the same.
    EXPECT_EQ(WideToCP1252(wsrc, 3, dest, 0, 8), 3);
    EXPECT_STREQ(dest, "oAk");

    // The capture must exist before the failing call, so that its failed check can be counted.
    test::AssertCapture capture;
    std::memset(dest, 'x', sizeof(dest));
    // Offset 5 plus 3 characters is 8, and the sum has to stay below the size of 8.
    EXPECT_EQ(WideToCP1252(src, 3, dest, 5, 8), 0);  // the terminator would not fit
    EXPECT_EQ(capture.Count(), 1u);
    // The check comes before the first write, so the buffer is unchanged.
    EXPECT_EQ(dest[5], 'x');
}

TEST(UTF8Test, EncodesUpToThreeBytes) {
    struct Case {
        uint32_t codepoint;
        std::string bytes;
    };
    // Rows sit on both sides of each length change: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
    // 0x10000. Above 0xFFFF nothing is written and the returned end equals the start, which reads
    // as an empty string.
    const Case cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0x7FFF, "\xE7\xBF\xBF"},
        {0x8000, "\xE8\x80\x80"},
        {0x9000, "\xE9\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, ""},
        {0x10FFFF, ""},
    };
    for (const Case& c : cases) {
        char out[4] = {};
        char* end = CodepointToUTF8(c.codepoint, out);
        EXPECT_EQ(std::string(out, end), c.bytes) << std::hex << c.codepoint;
    }
}

TEST(UTF8Test, EveryBasicPlaneCharacterRoundTrips) {
    // Starts at 1 because 0 is also what the decoders return on failure. Surrogate values are part
    // of the range, as neither direction singles them out.
    for (uint32_t cp = 1; cp <= 0xFFFF; ++cp) {
        // At most three bytes are written, so the last one stays zero and ends the text for the
        // form without a length.
        char buffer[4] = {};
        char* end = CodepointToUTF8(cp, buffer);
        ASSERT_NE(end, buffer) << cp;
        int length = static_cast<int>(end - buffer);
        int pos = 0;
        ASSERT_EQ(GetUTF8NextChar(buffer, pos, length), cp);
        ASSERT_EQ(pos, length);
        pos = 0;
        ASSERT_EQ(GetUTF8NextChar(buffer, pos), cp);
        // Going backwards starts just behind the character and has to land on its first byte.
        int back = length;
        ASSERT_EQ(GetUTF8PrevChar(buffer, back), cp);
        ASSERT_EQ(back, 0);
    }
}

TEST(UTF8Test, DecodingStopsAtMalformedOrCutSequences) {
    struct Case {
        std::vector<char> bytes;  // exactly the bytes there are, no slack
        uint32_t value;
        int advance;
    };
    // A malformed sequence gives 0 and advances by one byte, however many its lead byte announced.
    // A stray continuation byte loses its top bit: 0xA9 & 0x7F is 0x29.
    const Case cases[] = {
        {{'A'}, 'A', 1},
        {{'\xC3', '\0'}, 0, 1},          // lead byte, then the terminator
        {{'\xE2', '\x82', '\0'}, 0, 1},  // three-byte lead cut short
        {{'\xE2', '\0'}, 0, 1},
        {{'\xC3', 'A'}, 0, 1},           // continuation missing
        {{'\x80'}, 0, 1},                // stray continuation reads as one byte
        {{'\xA9'}, 0x29, 1},
        {{'\0'}, 0, 1},
    };
    for (const Case& c : cases) {
        std::vector<char> heap(c.bytes);  // out-of-bounds reads show under the sanitiser
        int pos = 0;
        EXPECT_EQ(GetUTF8NextChar(heap.data(), pos), c.value);
        EXPECT_EQ(pos, c.advance);
    }
    int pos = 0;
    // A null text gives 0 and, unlike a malformed one, does not move the position.
    EXPECT_EQ(GetUTF8NextChar(nullptr, pos), 0u);
    EXPECT_EQ(pos, 0);
}

TEST(UTF8Test, BoundedDecodingRespectsLength) {
    // The two-byte character fills positions 0 and 1, the euro sign 2 to 4.
    const char text[] = "\xC3\xA9\xE2\x82\xAC";
    int pos = 0;
    EXPECT_EQ(GetUTF8NextChar(text, pos, 5), 0xE9u);
    EXPECT_EQ(pos, 2);
    // At position 2 only two bytes remain below the limit, one short of the three needed, so the
    // call fails and moves by one.
    EXPECT_EQ(GetUTF8NextChar(text, pos, 4), 0u);  // the euro sign runs past 4
    EXPECT_EQ(pos, 3);
    pos = 5;
    // At the end there is nothing to step over, so the position stays.
    EXPECT_EQ(GetUTF8NextChar(text, pos, 5), 0u);
    EXPECT_EQ(pos, 5);
}

TEST(UTF8Test, PreviousCharacter) {
    // Characters begin at 0, 1 and 3, and 6 is the end; walking back visits 3, 1 and 0.
    const char text[] = "a\xC3\xA9\xE2\x82\xAC";
    int pos = 6;
    EXPECT_EQ(GetUTF8PrevChar(text, pos), 0x20ACu);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(GetUTF8PrevChar(text, pos), 0xE9u);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(GetUTF8PrevChar(text, pos), uint32_t('a'));
    EXPECT_EQ(pos, 0);
    // At the start the call returns 0 and stays put, so a caller going backwards has to test the
    // position itself.
    EXPECT_EQ(GetUTF8PrevChar(text, pos), 0u);
    EXPECT_EQ(pos, 0);
}

TEST(UTF8Test, CodepointDecodingTakesFourByteSequencesWhole) {
    struct Case {
        std::vector<char> bytes;  // exactly the bytes there are, no slack
        uint32_t value;
        size_t advance;
    };
    // Failure is reported as UTF8_INVALID here, not as 0, so a zero byte in the text remains a
    // valid result. Each failure advances by one byte, which lets decoding pick up again at the
    // next byte.
    const Case cases[] = {
        {{'A', 'B'}, 'A', 1},
        {{'\0'}, 0, 1},
        {{'\xC3', '\xA9'}, 0xE9, 2},
        {{'\xE2', '\x82', '\xAC'}, 0x20AC, 3},
        {{'\xF0', '\x9F', '\x98', '\x80'}, 0x1F600, 4},
        {{'\xF0', '\x9F', '\x98'}, UTF8_INVALID, 1},  // cut off by the length
        {{'\xC3'}, UTF8_INVALID, 1},
        {{'\xE2', 'A', '\xAC'}, UTF8_INVALID, 1},     // continuation missing
        {{'\x80', 'A'}, UTF8_INVALID, 1},              // stray continuation
        {{'\xF8', '\x80', '\x80', '\x80', '\x80'}, UTF8_INVALID, 1},
    };
    for (const Case& c : cases) {
        std::vector<char> heap(c.bytes);  // out-of-bounds reads show under the sanitiser
        size_t pos = 0;
        EXPECT_EQ(DecodeUTF8Codepoint(heap.data(), heap.size(), pos), c.value) << int(uint8_t(c.bytes[0]));
        EXPECT_EQ(pos, c.advance) << int(uint8_t(c.bytes[0]));
    }
}

// Every byte that starts no well-formed character becomes one U+FFFD; the
// result is text a strict reader takes as it is.
TEST(UTF8Test, InvalidBytesAreReplacedOneEach) {
    // These three bytes are U+FFFD in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        std::string out;
    };
    // The number of replacements equals the number of bad bytes, not of bad sequences: a
    // surrogate's three bytes give three.
    const Case cases[] = {
        {"", ""},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"S\xFF\xFFS", "S" + r + r + "S"},
        {"\x80x", r + "x"},                              // stray continuation
        {"x\xE2\x82", "x" + r + r},                      // cut off at the end
        {"\xC0\xAF", r + r},                             // overlong "/"
        {"\xE0\x80\x80", r + r + r},                     // overlong zero
        {"\xED\xA0\x80", r + r + r},                     // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},             // past U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},        // U+10FFFF itself
        {r, r},
    };
    for (const Case& c : cases) {
        const std::string got = ReplaceInvalidUTF8(c.in);
        EXPECT_EQ(got, c.out) << c.in;
        // A second pass must change nothing, since the replacement is itself well-formed.
        EXPECT_EQ(ReplaceInvalidUTF8(got), got) << c.in;
    }
}

TEST(CP1252Test, FromUTF8GivesOneBytePerCharacter) {
    struct Case {
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"", ""},
        {"Caf\xC3\xA9", "Caf\xE9"},
        {"\xE2\x82\xAC\xC5\xB8", "\x80\x9F"},
        {"\xE4\xB8\xAD", "?"},                   // no code page byte
        {"a\xF0\x9F\x98\x80" "b", "a?b"},       // above U+FFFF: one "?", no stray bytes
        {std::string("x\0y", 3), "x?y"},           // a zero would end the text early
        {"\xE2\x82", "??"},                       // cut off: each byte on its own
        {"\xC2\x81", "?"},                        // U+0081 has no byte in the code page
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UTF8ToCP1252(StringView(c.utf8.data(), c.utf8.size())), c.cp1252) << c.utf8;
        // The count has to match the converted size, because it is what a caller sizes the
        // destination with.
        EXPECT_EQ(CountUTF8Codepoints(c.utf8.data(), c.utf8.size()), c.cp1252.size()) << c.utf8;
    }
    EXPECT_EQ(CodepointToCP1252(0), '?');
    EXPECT_EQ(CodepointToCP1252(0x10000), '?');
    EXPECT_EQ(CodepointToCP1252(UTF8_INVALID), '?');
}

TEST(CP1252Test, ToUTF8AppendsEveryCharacterAndRoundTrips) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // The leading "<" shows that the function appends and does not replace.
        std::string utf8 = "<";
        AppendCP1252AsUTF8(utf8, &byte, 1);
        const char16_t wide = CP1252ToWide(byte);
        if (wide == 0) {  // zero and the five undefined bytes are left out
            EXPECT_EQ(utf8, "<") << b;
            continue;
        }
        // Four bytes are enough, as a char16_t encodes to at most three.
        char expected[4];
        // The conversion runs as an argument, so the bytes are in place before the string
        // constructor reads them.
        EXPECT_EQ(utf8, "<" + std::string(expected, CodepointToUTF8(wide, expected))) << b;
        EXPECT_EQ(UTF8ToCP1252(StringView(utf8)), std::string("<") + byte) << b;
    }
    // The same call also has to work on a fixed_string; 0x80 becomes three bytes, 0x81 vanishes
    // and 'b' stays one.
    fixed_string<8> small("a");
    const char bytes[] = {'\x80', '\x81', 'b'};
    AppendCP1252AsUTF8(small, bytes, sizeof(bytes));
    EXPECT_EQ(small, "a\xE2\x82\xAC" "b");
}

TEST(UTF16to8, ConvertsUnitsAndSurrogatePairs) {
    struct Case {
        std::u16string text;
        const char* expected;
    };
    // The valid pair 0xD83D, 0xDE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate
    // without its partner becomes U+FFFD, and the unit after it is still converted.
    const Case cases[] = {
        {u"A", "A"},
        {u"\u00e9", "\xc3\xa9"},
        {u"\u20ac", "\xe2\x82\xac"},
        {std::u16string{0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
        {std::u16string{0xDE00, u'x'}, "\xef\xbf\xbdx"},              // low surrogate alone
        {std::u16string{0xD83D, u'x'}, "\xef\xbf\xbdx"},              // high surrogate alone
        {std::u16string{0xD83D, 0xDE00, 0xDE00}, "\xf0\x9f\x98\x80\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        fixed_string<260> out("stale");
        // The result counts the units read, not the bytes written: the pair alone returns 2
        // although it makes four bytes.
        EXPECT_EQ(UTF16to8(c.text.data(), c.text.size(), out), c.text.size());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(UTF16to8, StopsAtZeroOrLengthAndTakesWholeCodePointsFromWideCharacters) {
    fixed_string<260> out;
    // The zero in the middle ends the text, so 'c' is not reached.
    const wchar_t text[] = {L'a', L'b', 0, L'c', 0};
    EXPECT_EQ(UTF16to8(text, out), 2u);
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(UTF16to8(text, 1, out), 1u);
    EXPECT_EQ(out, "a");
    // Needs a 32-bit wchar_t, where one element holds a whole code point. 0x110000 lies past the
    // last code point and becomes U+FFFD.
    const wchar_t emoji[] = {static_cast<wchar_t>(0x1F600), static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(UTF16to8(emoji, out), 2u);
    EXPECT_EQ(out, "\xf0\x9f\x98\x80\xef\xbf\xbd");
}

TEST(FromTextTest, ViewFormsParseLeadingNumber) {
    int i = -1;
    // Parsing takes the longest leading number and ignores what follows it.
    EXPECT_TRUE(FromText(StringView("42abc"), i));
    EXPECT_EQ(i, 42);
    EXPECT_TRUE(FromText(StringView("-ff"), i, 16));
    EXPECT_EQ(i, -255);
    // 4000000000 does not fit a signed 32-bit int, so the unsigned form has to parse it by itself.
    unsigned int u = 0;
    EXPECT_TRUE(FromText(StringView("4000000000"), u));
    EXPECT_EQ(u, 4000000000u);
    long long ll = 0;
    EXPECT_TRUE(FromText(StringView("-9000000000"), ll));
    EXPECT_EQ(ll, -9000000000LL);
    unsigned long long ull = 0;
    EXPECT_TRUE(FromText(StringView("18446744073709551615"), ull));
    EXPECT_EQ(ull, 18446744073709551615ULL);
    // The view ends where it says, even inside a longer text.
    EXPECT_TRUE(FromText(StringView("12345", 2), i));
    EXPECT_EQ(i, 12);
    float f = 0;
    EXPECT_TRUE(FromText(StringView("2.5x"), f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    double d = 0;
    EXPECT_TRUE(FromText(StringView("-1e3"), d));
    EXPECT_DOUBLE_EQ(d, -1000.0);
}

TEST(FromTextTest, FailureLeavesOutputUntouched) {
    // None of these has a digit where the number should start: " x1" fails after its space is
    // skipped, and a sign alone is no number.
    for (const char* bad : {"", "abc", " x1", "-", "+"}) {
        int i = 7;
        EXPECT_FALSE(FromText(StringView(bad), i)) << bad;
        EXPECT_FALSE(FromText(bad, i)) << bad;
        EXPECT_EQ(i, 7);
        double d = 7;
        EXPECT_FALSE(FromText(StringView(bad), d)) << bad;
        EXPECT_FALSE(FromText(bad, d)) << bad;
        float f = 7;
        EXPECT_FALSE(FromText<float>(bad, f)) << bad;
        unsigned long long ull = 7;
        EXPECT_FALSE(FromText(bad, ull)) << bad;
        EXPECT_EQ(d, 7);
        EXPECT_EQ(f, 7);
        EXPECT_EQ(ull, 7u);
    }
    int i = 7;
    // The variable gives the null a const char* type, which selects the C-string form.
    const char* null = nullptr;
    EXPECT_FALSE(FromText(null, i));
}

TEST(FromTextTest, CStringFormsParse) {
    int i = 0;
    // Leading blanks are skipped, and parsing stops at the blank after 17.
    EXPECT_TRUE(FromText("  17 apples", i));
    EXPECT_EQ(i, 17);
    // In base 36 the letters go on from 9, so 'a' is 10 and 'z' is 35.
    EXPECT_TRUE(FromText("z", i, 36));
    EXPECT_EQ(i, 35);
    float f = 0;
    EXPECT_TRUE(FromText<float>("0.25", f));
    EXPECT_FLOAT_EQ(f, 0.25f);
    fixed_string<8> text("99");
    EXPECT_TRUE(FromText(text, i));
    EXPECT_EQ(i, 99);
}

TEST(FromTextTest, Booleans) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // Only lowercase words are accepted, and any nonzero number counts as true, so "-3" is true
    // and "TRUE" fails.
    const Case cases[] = {
        {"true", true, true}, {"false", true, false}, {"1", true, true},       {"0", true, false},
        {"-3", true, true},   {"yes", false, false},  {"TRUE", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected value exposes a success that writes nothing.
        bool v = !c.value;
        bool before = v;
        EXPECT_EQ(FromText(StringView(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : before) << c.text;
        bool w = before;
        EXPECT_EQ(FromText(c.text, w), c.ok) << c.text;
        // The C-string form has to agree with the view form, in failure too.
        EXPECT_EQ(w, v) << c.text;
    }
}

TEST(ToTextTest, IntegersFitOrLeaveBufferAlone) {
    char buf[16];
    std::strcpy(buf, "keep");
    // The buffer is returned even when the number does not fit, so the return value does not tell
    // success from failure.
    EXPECT_EQ(ToText(buf, 4, 12345), buf);
    EXPECT_STREQ(buf, "keep");
    // The sign is written apart from the magnitude, so -255 is "-FF" and not a two's complement
    // pattern; digits are uppercase.
    ToText(buf, 16, -255, 16);
    EXPECT_STREQ(buf, "-FF");
    // Five digits and the terminator need exactly 6 bytes; with 5, below, the old text stays.
    ToText(buf, 6, 12345);
    EXPECT_STREQ(buf, "12345");
    std::strcpy(buf, "keep");
    ToText(buf, 5, 12345);
    EXPECT_STREQ(buf, "keep");
    ToText(buf, 16, 0u);
    EXPECT_STREQ(buf, "0");
    ToText(buf, 16, 35u, 36);
    EXPECT_STREQ(buf, "Z");
    char big[40];
    // The smallest value has no positive counterpart in long long, which makes it the case to
    // watch when the sign is split off.
    ToText(big, 40, static_cast<long long>(INT64_MIN));
    EXPECT_STREQ(big, "-9223372036854775808");
    // Base 2 is the longest output: 64 digits and the terminator, or a sign more for other 64-bit
    // input.
    char bits[72];
    ToText(bits, sizeof(bits), 18446744073709551615ULL, 2);
    EXPECT_EQ(std::string(bits), std::string(64, '1'));
    // The magnitude is 2 to the 63rd, a one followed by 63 zeros.
    ToText(bits, sizeof(bits), static_cast<long long>(INT64_MIN), 2);
    EXPECT_EQ(std::string(bits), "-1" + std::string(63, '0'));
}

TEST(ToTextTest, BoolsAndFloats) {
    char buf[16];
    ToText(buf, 16, true);
    EXPECT_STREQ(buf, "true");
    // "false" with its terminator takes 6 bytes, the smallest size accepted.
    ToText(buf, 6, false);
    EXPECT_STREQ(buf, "false");
    test::AssertCapture capture;
    std::strcpy(buf, "keep");
    // "true" would fit in 5 bytes, but the check does not look at the value and asks for more than
    // 5 either way.
    ToText(buf, 5, true);
    // The text of the checked condition is compared, so renaming the parameter or rewording the
    // check in ToText breaks this test.
    EXPECT_EQ(capture.Asserts().back().expression, "uTextSize > 5");
    ToText(buf, 16, true, 16);
    EXPECT_EQ(capture.Asserts().back().expression, "radix == 10");
    EXPECT_STREQ(buf, "keep");
    // Forgets the two expected failures, so that the count at the end speaks for the
    // floating-point calls alone.
    capture.Clear();

    ToText(buf, 16, 2.5f);
    EXPECT_STREQ(buf, "2.5");
    ToText(buf, 16, 3.0);
    EXPECT_STREQ(buf, "3");
    ToText(buf, 16, -0.125);
    EXPECT_STREQ(buf, "-0.125");
    std::strcpy(buf, "keep");
    // 31 digits do not fit into 16 bytes. The buffer is left alone, and no check fires for it.
    ToText(buf, 16, 1e30);
    EXPECT_STREQ(buf, "keep");
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(ToTextTest, TrimNumericZeros) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Zeros go only when there is a decimal point: "100" keeps both, while "0.0" loses the last
    // zero and then the point.
    const Case cases[] = {{"2.500000", "2.5"}, {"3.000000", "3"}, {"100", "100"}, {"0.0", "0"}, {"10.", "10"},
                          {"", ""}};
    for (const Case& c : cases) {
        char buf[16];
        std::strcpy(buf, c.in);
        // The returned length must agree with the terminator that was written.
        EXPECT_EQ(TrimNumericZeros(buf, static_cast<int>(std::strlen(buf))), static_cast<int>(std::strlen(c.out)));
        EXPECT_STREQ(buf, c.out);
    }
}

TEST(ItoaTest, WritesRightAlignedAndChecksRoom) {
    char buf[8];
    // The size goes in as the room available and comes out as the length of the text.
    size_t size = sizeof(buf);
    char* text = internal::itoa(buf, size, -42, 10);
    EXPECT_STREQ(text, "-42");
    EXPECT_EQ(size, 3u);
    // The text ends at the last byte of the buffer: 8 - 1 for the terminator - 3 characters puts
    // it at offset 4.
    EXPECT_EQ(text, buf + 8 - 1 - 3);
    // Has to be set again, because the previous call overwrote it with 3.
    size = sizeof(buf);
    text = internal::utoa(buf, size, 0, 2);
    EXPECT_STREQ(text, "0");
    EXPECT_EQ(size, 1u);

    test::AssertCapture capture;
    size = 3;
    internal::itoa(buf, size, -42, 10);  // needs 4 bytes
    EXPECT_EQ(capture.Count(), 1u);
    // A size of 0 is how the caller learns that nothing was converted.
    EXPECT_EQ(size, 0u);
    size = sizeof(buf);
    internal::utoa(buf, size, 5, 37);
    EXPECT_EQ(capture.Asserts().back().expression, "radix >= 2 && radix <= 36");
}

TEST(TextConversion, UTF8ToLowerCoversTheCodePageCapitals) {
    struct Case {
        const char* in;
        const char* out;
    };
    // The multiplication sign U+00D7 lies among the accented capitals but has no lower case.
    // U+0178 is the capital whose partner, U+00FF, is in another block.
    const Case cases[] = {
        {"ALICE", "alice"},
        {"\xC3\x89lan \xC3\x97", "\xC3\xA9lan \xC3\x97"},       // É -> é; the multiplication sign stays
        {"\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF"},  // Š Œ Ž Ÿ
        {"\xC4\xB9", "\xC4\xBA"},                             // Ĺ in the odd-capital range
        {"a\xFF" "B", "a\xFF" "b"},                           // a stray byte stays as it was
        {"\xF0\x9F\x98\x80X", "\xF0\x9F\x98\x80x"},           // four-byte characters are kept whole
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        UTF8ToLower(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

}  // namespace
}  // namespace tvk::stringtools
