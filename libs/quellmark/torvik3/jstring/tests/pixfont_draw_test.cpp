/*
 * Draws short strings with small test fonts and checks the canvas, either at single pixels, by
 * counting a colour, or by comparing it with a second canvas drawn in a simpler way. One fixture
 * builds a kerned font and an unkerned one for every test; the unkerned one serves where positions
 * are worked out from plain advances. Drawing leaves state in static members of PixfontGeneric,
 * such as the alpha and the inline images, so tests read it right after the call and the fixture
 * clears the images. The last test compares a whole picture with a stored image.
 */
#include <gtest/gtest.h>

#include "golden_image.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/quellmark_font_metric_converter.h"
#include "test_font.h"

namespace tvk::quellmark::jstring {
namespace {

using test::MakeTestFont;

// The array is shared with pix, so whatever is drawn through pix can be read back from pixels. The
// default fill of 0 is the value the translucent plotting treats as untouched.
struct Canvas {
    Canvas(int w, int h, uint32_t fill = 0) : pixels(uint64_t(w) * uint64_t(h)) {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = fill;
        pix.SetPixels(pixels, w, h);
    }
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y); }
    // Takes a snapshot by value, so two canvases can be compared as whole pictures.
    std::vector<uint32_t> Copy() const { return std::vector<uint32_t>(pixels.data(), pixels.data() + pixels.size()); }
    int Count(uint32_t value) const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] == value;
        return n;
    }
    // The topmost row with ink in columns [x0, x1), -1 when none.
    int TopInk(int x0, int x1, uint32_t background = 0) const {
        for (int y = 0; y < pix.GetHeight(); ++y)
            for (int x = x0; x < x1; ++x)
                if (At(x, y) != background) return y;
        return -1;
    }
    // Returns an empty string when the picture matches the stored one.
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), pix.GetWidth(), pix.GetHeight(),
                                            std::string(TVK_GOLDEN_DIR) + "/" + name + ".png");
    }
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D pix;
};

class PixfontDraw : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running on a null font.
    void SetUp() override {
        font = MakeTestFont();
        plain = MakeTestFont(true, test::kBaseline);  // no kerning
        ASSERT_TRUE(font);
        ASSERT_TRUE(plain);
    }
    // The images are static and would otherwise still be installed for the next test.
    void TearDown() override { PixfontGeneric::m_inlineImages = shared_ptr<Array<graphics::Pix8>>(); }
    shared_ptr<PixfontGeneric> font, plain;
};

// A shadow of -1 means none, whereas 0 is a real colour. Colour 0 is drawn as 1 for text and
// shadow alike, hence 0xFF000001.
TEST_F(PixfontDraw, ShadowAndColourZeroAreDrawnAsOne) {
    Canvas none(20, 16), shadow(20, 16), black(20, 16);
    font->DrawString("A", 2, 12, 0xFFFFFF, -1, none.pix);
    font->DrawString("A", 2, 12, 0xFFFFFF, 0, shadow.pix);
    font->DrawString("A", 2, 12, 0, -1, black.pix);
    EXPECT_EQ(none.Count(0xFF000001), 0);
    EXPECT_GT(shadow.Count(0xFF000001), 0);
    // The shadow sits one pixel right and down: A's top-left ink is at (3, 4).
    EXPECT_EQ(shadow.At(3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(shadow.At(3, 6), 0xFF000001u);  // below-right of the ink at (2, 5)
    EXPECT_GT(black.Count(0xFF000001), 0);
    // The two counts must fill all 320 pixels, so no other colour was written.
    EXPECT_EQ(black.Count(0xFF000001) + black.Count(0), 20 * 16);
}

TEST_F(PixfontDraw, StrikeThroughAndUnderlineRows) {
    shared_ptr<PixfontGeneric> f12 = MakeTestFont(true, 12);
    Canvas c(20, 40);
    f12->DrawString("<str><u=ff> ", 2, 30, 0xFFFFFF, -1, c.pix);  // a space plots nothing but is lined
    EXPECT_EQ(c.At(2, 26), 0xFF800000u);                          // y - 4 = top + trunc(12 * 0.7)
    EXPECT_EQ(c.At(4, 26), 0xFF800000u);
    EXPECT_EQ(c.At(5, 26), 0u);           // the space's advance is 3
    EXPECT_EQ(c.At(2, 31), 0xFF0000FFu);  // y + 1, just below the base line
    // Two lines, each 3 pixels long, are the sole ink.
    EXPECT_EQ(c.Count(0), 20 * 40 - 6);

    Canvas t(20, 40);
    f12->DrawStringTrans("<u>AAA", 2, 30, 0xFFFFFF, -1, 0, t.pix);
    // At alpha 0 the letters vanish but the lines stay: three advances of 5 make 15 pixels. Unlike
    // text, a line in colour 0 stays 0xFF000000.
    EXPECT_EQ(t.Count(0xFF000000), 5 * 3);  // lines only, in colour 0
}

TEST_F(PixfontDraw, AlignmentMovesThePen) {
    // The starts below rest on this width: centring at 100 begins at 100 - 11 / 2 = 95, right
    // alignment at 100 - 11 = 89.
    ASSERT_EQ(plain->StringWid("Va"), 11);
    Canvas centred(140, 16), left(140, 16), right(140, 16), leftOf(140, 16);
    plain->CentreString("Va", 100, 12, 0xFFFFFF, -1, centred.pix);
    plain->DrawString("Va", 95, 12, 0xFFFFFF, -1, left.pix);
    EXPECT_EQ(centred.Copy(), left.Copy());
    plain->RightString("Va", 100, 12, 0xFFFFFF, -1, right.pix);
    plain->DrawString("Va", 89, 12, 0xFFFFFF, -1, leftOf.pix);
    EXPECT_EQ(right.Copy(), leftOf.Copy());
}

TEST_F(PixfontDraw, BoxLayout) {
    // Ascent 8 + line height 12 + descent 2 > 20 and 24 > 20: no wrapping.
    Canvas c(200, 40);
    EXPECT_EQ(font->DrawStringMultiline("aaa bbb ccc ddd", 0, 0, 20, 20, 0xFFFFFF, -1, 0, 0, 12, c.pix), 1);
    Canvas wrapped(200, 80);
    // The taller box allows wrapping, and at width 20 each word gets a line of its own. The result
    // is the number of lines.
    EXPECT_EQ(font->DrawStringMultiline("aaa bbb ccc ddd", 0, 0, 20, 60, 0xFFFFFF, -1, 0, 0, 12, wrapped.pix), 4);
    // Spread with one line is centred.
    Canvas spread(60, 60), centre(60, 60);
    font->DrawStringMultiline("ab", 0, 0, 60, 60, 0xFFFFFF, -1, 1, 3, 0, spread.pix);
    font->DrawStringMultiline("ab", 0, 0, 60, 60, 0xFFFFFF, -1, 1, 1, 0, centre.pix);
    EXPECT_EQ(spread.Copy(), centre.Copy());
    // Empty text counts as no lines at all, not as one empty line.
    EXPECT_EQ(font->DrawStringMultiline("", 0, 0, 60, 60, 0xFFFFFF, -1, 1, 1, 0, centre.pix), 0);
}

TEST_F(PixfontDraw, WaveOffsetsAtTimeZero) {
    Canvas c(120, 30);
    plain->CentreStringWave("aaaaaaaaaa", 60, 20, 0xFFFFFF, -1, 0, {}, c.pix);
    const int start = 60 - plain->StringWid("aaaaaaaaaa") / 2;
    const int top = 20 - test::kBaseline + 5;  // the 'a' glyph starts on row 5 of its cell
    // The values equal 5 * sin(i / 2) cut towards zero: letter 3 gives 4.98 and so 4, letter 7
    // gives -1.75 and so -1. Positive offsets move a letter down.
    const int expected[] = {0, 2, 4, 4, 4, 2, 0, -1, -3, -4};
    // Each letter advances 5 pixels; looking at the first 4 columns keeps its neighbour out of the
    // measurement.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c.TopInk(start + i * 5, start + i * 5 + 4) - top, expected[i]) << i;

    Canvas flat(120, 30), plainText(120, 30);
    // With these arguments no offset is left, so the result must equal plain centred text.
    plain->CentreStringWave3("aaaa", 60, 20, 0xFFFFFF, -1, 3, 56, {}, flat.pix);
    plain->CentreString("aaaa", 60, 20, 0xFFFFFF, -1, plainText.pix);
    EXPECT_EQ(flat.Copy(), plainText.Copy());
}

TEST_F(PixfontDraw, ColourPatternsSpreadOverTheBytes) {
    // The expected values fit index * pattern size / length in whole numbers: two colours over
    // four bytes change at byte 2, and three colours over two bytes use the first two.
    EXPECT_EQ(PixfontGeneric::ColourPatternToPerCharacterArray({1, 2}, 4), (std::vector<int>{1, 1, 2, 2}));
    EXPECT_EQ(PixfontGeneric::ColourPatternToPerCharacterArray({1, 2, 3}, 2), (std::vector<int>{1, 2}));
    EXPECT_TRUE(PixfontGeneric::ColourPatternToPerCharacterArray({}, 4).empty());
    Canvas c(40, 16);
    plain->DrawStringColourPattern("aa", 0, 12, 0xFFFFFF, -1, {0xFF0000, 0x0000FF}, c.pix);
    EXPECT_GT(c.Count(0xFFFF0000), 0);
    EXPECT_GT(c.Count(0xFF0000FF), 0);
    // The pattern replaces the base colour for both letters, so no white may remain.
    EXPECT_EQ(c.Count(0xFFFFFFFF), 0);
}

TEST_F(PixfontDraw, AntiMacroJitterIsTranslucentAndRepeatable) {
    Canvas a(80, 16), b(80, 16);
    font->DrawstringAntiMacro("AxA", 2, 12, 0xFFFFFF, -1, 77, a.pix);
    // The alpha is static and holds the value of the latest draw, so it is read before drawing
    // again. The same seed, 77, must then repeat both alpha and positions.
    EXPECT_GE(PixfontGeneric::m_alpha, 192);
    EXPECT_LE(PixfontGeneric::m_alpha, 223);
    font->DrawstringAntiMacro("AxA", 2, 12, 0xFFFFFF, -1, 77, b.pix);
    EXPECT_EQ(a.Copy(), b.Copy());
    for (uint64_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != 0) {
            // Ink on an untouched pixel is stored with its alpha in the top byte, so shifting by
            // 24 bits recovers it.
            EXPECT_EQ(a.pixels[i] >> 24, uint32_t(PixfontGeneric::m_alpha));
        }
    }
}

TEST_F(PixfontDraw, MaskedTextRunSlicesDrawStars) {
    // The run is laid out with metrics converted from the same font.
    ::tvk::graphics::TextRun run(QuellmarkFontMetricConverter::Convert(1, *font));
    run.SetContentVisibility(::tvk::graphics::TextContentVisibility::HIDDEN);
    // Each entry is a code with its x and y inside the run. Hidden content draws a star for every
    // one, even for code 9, at the entry's own position; the last lies 14 lower, at 12 + 14 = 26.
    run.SetContents({{'a', 0, 0}, {9, 6, 0}, {'b', 12, 0}, {'a', 0, 14}});
    Canvas c(40, 40), expected(40, 40);
    const std::pair<int, int> end = font->DrawTextRunSlice(run, 2, 12, 0xFFFFFF, -1, c.pix, -1);
    for (int x : {0, 6, 12}) font->DrawString("*", 2 + x, 12, 0xFFFFFF, -1, expected.pix);
    font->DrawString("*", 2, 26, 0xFFFFFF, -1, expected.pix);
    EXPECT_EQ(c.Copy(), expected.Copy());
    // The end is the last glyph's position plus the advance of the star, not of the hidden letter.
    EXPECT_EQ(end, (std::pair<int, int>{font->m_advances[uint8_t('*')], 14}));

    Canvas stopped(40, 40);
    // A last argument of -1 sets no limit. With 5 the returned end is the last glyph's position
    // without its advance.
    EXPECT_EQ(font->DrawTextRunSlice(run, 2, 12, 0xFFFFFF, -1, stopped.pix, 5), (std::pair<int, int>{0, 14}));
    EXPECT_EQ(font->DrawTextRunSlice(::tvk::graphics::TextRunSlice(), 2, 12, 0xFFFFFF, -1, stopped.pix, -1),
              (std::pair<int, int>{0, 0}));
}

TEST_F(PixfontDraw, RotatedTextIgnoresImagesAndDrawsVerticalLines) {
    auto images = make_shared<Array<graphics::Pix8>>(1);
    (*images)[0] = graphics::Pix8(4, 4, 2);
    PixfontGeneric::m_inlineImages = images;
    Canvas a(30, 40), b(30, 40);
    font->DrawStringUpwards("a<img=0>a", 15, 35, 0xFFFFFF, -1, a.pix);
    font->DrawStringUpwards("aa", 15, 35, 0xFFFFFF, -1, b.pix);
    EXPECT_EQ(a.Copy(), b.Copy());
    Canvas u(30, 40);
    font->DrawStringUpwards("<u=ff>ab", 15, 35, 0xFFFFFF, -1, u.pix);
    // Upright text is underlined one row below its baseline; turned, that row becomes the column
    // one to the right of x, here 16. The line covers the text's width upwards from y = 34.
    const int column = 15 - font->m_baseline + font->m_baseline + 1;
    for (int y = 35 - font->StringWid("ab"); y < 35; ++y) EXPECT_EQ(u.At(column, y), 0xFF0000FFu) << y;
}

TEST_F(PixfontDraw, GoldenText) {
    auto images = make_shared<Array<graphics::Pix8>>(1);
    graphics::Pix8 icon(5, 5, 2);
    icon.m_palette[1] = 0xFFFFC000;
    // Multiples of 6 are one diagonal of the 5 by 5 icon and the listed multiples of 4 add the
    // other, which makes an X.
    for (int i = 0; i < 25; ++i) icon.m_pixels[uint64_t(i)] = (i % 6 == 0 || i % 4 == 0) ? 1 : 0;
    (*images)[0] = std::move(icon);
    PixfontGeneric::m_inlineImages = images;

    // The background is not 0, so the translucent text below is really blended instead of being
    // stored with its alpha.
    Canvas c(160, 120, 0xFF202830);
    font->DrawString("fob-Ar xV", 4, 14, 0xFFFFFF, -1, c.pix);
    font->DrawString("<col=ff8080>Ax<col=80ff80>bo<shad>fi<img=0>Hr", 4, 30, 0xFFFFFF, -1, c.pix);
    font->DrawString("<str>Hob</str> <u=ffff00>Xa</u>", 4, 46, 0xC0C0FF, 0, c.pix);
    font->DrawStringTrans("AVAVA", 4, 62, 0xFF4040, 0, 128, c.pix);
    font->CentreString("<lt>boxa<gt>", 120, 14, 0x80FFFF, -1, c.pix);
    font->RightString("rap", 156, 30, 0xFFFF80, -1, c.pix);
    font->DrawStringUpwards("<u=ff0000>Haxo", 150, 110, 0xFFFFFF, -1, c.pix);
    font->DrawStringMultiline("fob bar xia abo ria fox", 60, 40, 70, 50, 0xFFFFFF, 0, 1, 3, 12, c.pix);
    font->CentreStringWave("ooooooooo", 40, 90, 0xFFFFFF, -1, 3, {0xFF0000, 0x00FF00, 0x0000FF}, c.pix);
    font->JustifyString("a b c", 4, 110, 0xFFC0FF, -1, 60, c.pix);
    EXPECT_EQ(c.Golden("text"), "");
}

}  // namespace
}  // namespace tvk::quellmark::jstring
