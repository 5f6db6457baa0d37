/*
 * Checks how markup changes measuring, colour state, line splitting and the rectangle of a
 * substring, without drawing anything. Expected widths are built from the font's own advances and
 * kerning entries, so they hold for whatever metrics the test font has. Tags act on static members
 * of PixfontGeneric, which makes the state tests depend on the order of their calls. Log capture
 * confirms that bad tags are reported and then ignored.
 */
#include <gtest/gtest.h>

#include "log_capture.h"
#include "test_font.h"

namespace tvk::quellmark::jstring {
namespace {

using test::MakeTestFont;

class PixfontMarkup : public ::testing::Test {
protected:
    void SetUp() override { font = MakeTestFont(); }
    void TearDown() override { PixfontGeneric::m_inlineImages = shared_ptr<Array<graphics::Pix8>>(); }
    // Ten inline images, image i is i + 2 pixels wide.
    void InstallImages() {
        // With ten images, index 9 is the last valid one and index 3 is 5 pixels wide.
        auto images = make_shared<Array<graphics::Pix8>>(10);
        for (int i = 0; i < 10; ++i) (*images)[uint64_t(i)] = graphics::Pix8(i + 2, 3, 2);
        PixfontGeneric::m_inlineImages = images;
    }
    std::vector<std::string> Split(const std::string& text, std::vector<int> widths) {
        // Room for 100 lines; the returned count tells how many were filled.
        Array<std::string> lines(100);
        const int n = font->SplitString(text, widths, lines);
        return std::vector<std::string>(lines.begin(), lines.begin() + n);
    }
    // The cast keeps characters above 127 from becoming negative indexes.
    int Adv(char c) const { return font->m_advances[uint8_t(c)]; }

    shared_ptr<PixfontGeneric> font;
};

TEST_F(PixfontMarkup, MeasuringSkipsTagsAndUnclosedText) {
    EXPECT_EQ(font->StringWid(""), 0);
    // A "<" that is never closed swallows the rest of the text, so "b" adds nothing.
    EXPECT_EQ(font->StringWid("a<b"), Adv('a'));
    EXPECT_EQ(font->StringWid("<lt>"), Adv('<'));
    // A ">" outside a tag is an ordinary character, kerned on both sides. The pair's index is
    // first * 256 + second.
    EXPECT_EQ(font->StringWid("x>y"), font->StringWid("x") + Adv('>') + font->StringWid("y") +
                                          font->m_kerning['x' * 256 + '>'] + font->m_kerning['>' * 256 + 'y']);
    EXPECT_EQ(font->StringWid("a<<col=ff>b"), font->StringWid("ab"));            // a second "<" restarts the tag
    EXPECT_EQ(font->StringWid(StringView("ab\0ab", 5)), font->StringWid("ab"));  // stops at a zero byte
}

TEST_F(PixfontMarkup, ImageTagsAddTheirWidthAndBreakKerning) {
    InstallImages();
    // No kerning entry for V and A is added, because the image stands between them.
    EXPECT_EQ(font->StringWid("V<img=3>A"), Adv('V') + 5 + Adv('A'));
    tvk::test::LogCapture log;
    EXPECT_EQ(font->StringWid("<img=10>"), 0);
    EXPECT_TRUE(log.Contains("Invalid img tag: img=10"));
    EXPECT_EQ(font->StringWid("<img=-1>"), 0);
    EXPECT_TRUE(log.Contains("Invalid img tag: img=-1"));
    PixfontGeneric::m_inlineImages = shared_ptr<Array<graphics::Pix8>>();
    // Without installed images even index 0 is invalid: it adds no width and is logged once.
    EXPECT_EQ(font->StringWid("<img=0>"), 0);
    EXPECT_EQ(log.Count("Invalid img tag: img=0"), 1u);
}

TEST_F(PixfontMarkup, StateTags) {
    tvk::test::LogCapture log;
    PixfontGeneric::ResetState(0, 0);
    // Colour and shadow 0 are stored as 1, while the default keeps the value passed in. The
    // closing tag below therefore brings back 0, not 1.
    EXPECT_EQ(PixfontGeneric::m_currentCol, 1);
    EXPECT_EQ(PixfontGeneric::m_currentShadow, 1);
    EXPECT_EQ(PixfontGeneric::m_defaultCol, 0);
    PixfontGeneric::UpdateState("/shad");
    EXPECT_EQ(PixfontGeneric::m_currentShadow, 0);
    PixfontGeneric::ResetState(0x123456, -1);
    PixfontGeneric::UpdateState("col=zz");
    EXPECT_TRUE(log.Contains("Error parsing tag: col=zz"));
    // A value that can't be parsed leaves the current colour alone.
    EXPECT_EQ(PixfontGeneric::m_currentCol, 0x123456);
    PixfontGeneric::UpdateState("col=0xff00ff");
    EXPECT_EQ(PixfontGeneric::m_currentCol, 0xFF00FF);
    PixfontGeneric::UpdateState("/col");
    EXPECT_EQ(PixfontGeneric::m_currentCol, 0x123456);
    PixfontGeneric::UpdateState("str");
    EXPECT_EQ(PixfontGeneric::m_strikeout, 0x800000);
    PixfontGeneric::UpdateState("u");
    // A bare tag picks a fixed colour, 0 for underlining; -1 is what stands for no line.
    EXPECT_EQ(PixfontGeneric::m_underline, 0);
    PixfontGeneric::UpdateState("u=ff");
    EXPECT_EQ(PixfontGeneric::m_underline, 0xFF);
    PixfontGeneric::UpdateState("shad=00ff00");
    EXPECT_EQ(PixfontGeneric::m_currentShadow, 0x00FF00);
    PixfontGeneric::m_alpha = 20;
    PixfontGeneric::UpdateState("br");
    // A line break ends strikeout and puts the alpha back to 255.
    EXPECT_EQ(PixfontGeneric::m_strikeout, -1);
    EXPECT_EQ(PixfontGeneric::m_alpha, 255);
    PixfontGeneric::UpdateState("COL=ff");  // case-sensitive: ignored
    EXPECT_EQ(PixfontGeneric::m_currentCol, 0x123456);

    EXPECT_TRUE(PixfontGeneric::SupportedTag("img=4"));
    EXPECT_TRUE(PixfontGeneric::SupportedTag("gt"));
    // Tags that need a value are not recognised without one.
    EXPECT_FALSE(PixfontGeneric::SupportedTag("col"));
    EXPECT_FALSE(PixfontGeneric::SupportedTag("img"));
}

TEST_F(PixfontMarkup, EscapeTurnsBracketsIntoTags) {
    EXPECT_EQ(PixfontGeneric::Escape("a<b>c"), "a<lt>b<gt>c");
    // Escaped brackets measure and kern like plain characters, so all four neighbouring pairs
    // count.
    EXPECT_EQ(font->StringWid(PixfontGeneric::Escape("a<b>c")),
              font->StringWid("a") + Adv('<') + font->StringWid("b") + Adv('>') + font->StringWid("c") +
                  font->m_kerning['a' * 256 + '<'] + font->m_kerning['<' * 256 + 'b'] +
                  font->m_kerning['b' * 256 + '>'] + font->m_kerning['>' * 256 + 'c']);
}

TEST_F(PixfontMarkup, SplittingAtSpacesHyphensAndBreaks) {
    const int aaa = font->StringWid("aaa");
    // The space at a break is dropped, whereas a hyphen stays at the end of its line.
    EXPECT_EQ(Split("aaa bbb", {aaa}), (std::vector<std::string>{"aaa", "bbb"}));
    const int foo = font->StringWid("foo-");
    EXPECT_EQ(Split("foo-bar", {foo}), (std::vector<std::string>{"foo-", "bar"}));
    // A word without a break point stays whole even when it is wider than the limit.
    EXPECT_EQ(Split("abcdefgh", {5}), (std::vector<std::string>{"abcdefgh"}));
    EXPECT_EQ(Split("a<br>b", {100}), (std::vector<std::string>{"a<br>", "b"}));
    // The break tag stays on the line it ends, and a final one opens no empty line.
    EXPECT_EQ(Split("a<br>", {100}), (std::vector<std::string>{"a<br>"}));
    const int exact = font->StringWid("ab ab");
    // The limit is inclusive: a line of exactly that width is not split.
    EXPECT_EQ(Split("ab ab", {exact}), (std::vector<std::string>{"ab ab"}));
    EXPECT_EQ(Split("aa aa aa", {}), (std::vector<std::string>{"aa aa aa"}));
    // Each limit applies to its line, the last one to every later line.
    EXPECT_EQ(Split("aa aa aa aa", {font->StringWid("aa aa"), font->StringWid("aa")}),
              (std::vector<std::string>{"aa aa", "aa", "aa"}));
    EXPECT_TRUE(Split("", {10}).empty());

    std::string many;
    for (int i = 0; i < 101; ++i) many += "x<br>";
    // 101 breaks are reported as 100 lines, the cap on the prediction.
    EXPECT_EQ(font->PredictLinesMultiline(many, 100), 100);
}

TEST_F(PixfontMarkup, PredictedWidthIsTheWidestLine) {
    EXPECT_EQ(font->PredictWidthMultiline("aa<br>aaaa<br>a", 1000), font->StringWid("aaaa<br>"));
    EXPECT_EQ(font->PredictWidthMultiline("", 1000), 0);
}

TEST_F(PixfontMarkup, JustificationWidth) {
    PixfontGeneric::ResetState(0, -1);
    const int w = font->StringWid("a b c");
    font->CalculateSpaceWidth("a b c", w + 10);
    // The 10 spare pixels are shared by two spaces, 5 each, held in units of 1/256 pixel: 5 * 256
    // = 1280.
    EXPECT_EQ(PixfontGeneric::m_extraSpaceWidth, 1280);  // 5 pixels a space
    font->CalculateSpaceWidth("a<col=ffffff>b", 30);
    EXPECT_EQ(PixfontGeneric::m_extraSpaceWidth, 1280);  // no space outside tags: unchanged
}

TEST_F(PixfontMarkup, SubstringRectangle) {
    const dash3d::GridRect none = font->GetCentreStringSubStringRect(0, 1, "", 50, 40);
    // Empty text gives an empty rectangle at the anchor itself, not raised by the ascent.
    EXPECT_EQ(none, dash3d::GridRect(50, 40, 0, 0));
    const dash3d::GridRect r = font->GetCentreStringSubStringRect(1, 2, "abba", 50, 40);
    // Both indexes are inclusive, so 1 to 2 covers "bb". Its left edge is the start of the centred
    // text plus the width of the "a" before it.
    EXPECT_EQ(r.x, 50 - font->StringWid("abba") / 2 + font->StringWid("a"));
    EXPECT_EQ(r.y, 40 - font->m_maxAscent);
    EXPECT_EQ(r.width, font->StringWid("bb"));
    EXPECT_EQ(r.height, font->m_maxAscent + font->m_maxDescent);
}

}  // namespace
}  // namespace tvk::quellmark::jstring
