// Text drawn glyph by glyph into a recording draw target (the GUI manager
// stands behind this face in the engine; its own tests draw real pixels):
// where each glyph goes, in which colour, with which lines, for markup,
// tabs, shadows, alignment, offsets and wrapped blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_draw_target.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/fonts/text_run.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

struct Drawn {
    int32_t x, y, width, height;
    uint32_t colour;
    bool line;
    math::Rect<float> uv;
};

class RecordingTarget final : public TextDrawTarget {
public:
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                     const math::Rect<float>& uv, const render::Texture*) override {
        drawn.push_back({x, y, width, height, colour, false, uv});
    }
    void AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override {
        drawn.push_back({x, y, width, height, colour, true, {}});
    }
    int32_t GetTextViewportWidth() const override { return 640; }
    int32_t GetTextViewportHeight() const override { return 480; }
    std::vector<Drawn> Glyphs() const {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (!d.line) out.push_back(d);
        return out;
    }
    std::vector<Drawn> Lines() const {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.line) out.push_back(d);
        return out;
    }
    std::vector<Drawn> drawn;
};

// The whole sheet is placed at (0, 0)-(1, 1) of a texture.
class PlacedSheet final : public FontGlyphSheet {
public:
    explicit PlacedSheet(bool placed) : m_placed(placed) {}
    bool GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const override {
        if (!m_placed) return false;
        texture = reinterpret_cast<const render::Texture*>(this);
        uv = math::Rect<float>(0.0f, 0.0f, 1.0f, 1.0f);
        return true;
    }

private:
    bool m_placed;
};

// Letters 6 x 7 from row 3 of the cell, "M" 5 (so the tab is 20), space 4,
// "<" 5, full stop 2, code 160 3; base line 10 below the cell top, ascent
// 8, descent 3. Code c sits at (c, 2c) of a 256 x 512 sheet.
shared_ptr<FontMetrics> Metrics() {
    cachegen::EngineFontRecord r;
    for (int c = 'a'; c <= 'z'; ++c) {
        r.widths[size_t(c)] = 6;
        r.heights[size_t(c)] = 7;
        r.bearingY[size_t(c)] = 3;
    }
    r.widths['M'] = 5;
    r.widths[' '] = 4;
    r.widths['<'] = 5;
    r.widths['.'] = 2;
    r.widths[160] = 3;
    r.widths['*'] = 5;
    r.heights['*'] = 4;
    r.sheetWidth = 256;
    r.sheetHeight = 512;
    for (int c = 0; c < 256; ++c) {
        r.sheetX[size_t(c)] = uint16_t(c);
        r.sheetY[size_t(c)] = uint16_t(2 * c);
    }
    r.verticalSpacing = 10;
    r.maxAscent = 8;
    r.maxDescent = 3;
    r.upperCaseAscent = 7;
    const cachegen::Bytes bytes = cachegen::EncodeEngineFontMetrics(r);
    PacketView view(bytes.data(), bytes.size());
    auto metrics = make_shared<FontMetrics>();
    EXPECT_TRUE(metrics->LoadFromPacket(1, view));
    return metrics;
}

class FontDrawingTest : public ::testing::Test {
protected:
    FontDrawingTest() : m_font(Metrics(), make_shared<PlacedSheet>(true)), m_properties(m_font) {
        m_helpers.Initialise(&m_target);
    }
    Font m_font;
    TextProperties m_properties;
    RecordingTarget m_target;
    FontHelpers m_helpers;
};

TEST_F(FontDrawingTest, GlyphsSitOnTheLineWithTheirSheetRectangles) {
    EXPECT_EQ(m_helpers.DrawString("ab", 50, 100, 0, m_properties), 12);
    const std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    // The cell's top is y; the glyph box starts its bearing below that.
    EXPECT_EQ(glyphs[0].x, 50);
    EXPECT_EQ(glyphs[0].y, 103);
    EXPECT_EQ(glyphs[0].width, 6);
    EXPECT_EQ(glyphs[0].height, 7);
    EXPECT_EQ(glyphs[1].x, 56);
    EXPECT_EQ(glyphs[0].colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(glyphs[1].uv.x, 'b' / 256.0f);
    EXPECT_FLOAT_EQ(glyphs[1].uv.y, 2 * 'b' / 512.0f);
    EXPECT_FLOAT_EQ(glyphs[1].uv.width, 6 / 256.0f);
    EXPECT_FLOAT_EQ(glyphs[1].uv.height, 7 / 512.0f);
}

TEST_F(FontDrawingTest, MarkupDecidesWhatIsDrawnAndInWhichColour) {
    struct Case {
        const char* text;
        TextFlags flags;
        std::string codes;  // the glyphs drawn, in order
        std::vector<uint32_t> colours;
        int width;
    };
    const uint32_t W = 0xFFFFFFFFu;
    const Case cases[] = {
        {"a<col=ff0000>b</col>c", {}, "abc", {W, 0xFF0000FFu, W}, 18},
        {"a<col=ff000080>b", {}, "ab", {W, 0xFF000080u}, 12},
        {"<col=ff>a", TextFlags::IGNORE_TAGS, "<col=ff>a", std::vector<uint32_t>(9, W), 5 + 6 * 5 + 6},
        {"<lt>a<nbsp>", {}, "<a\xA0", {W, W, W}, 5 + 6 + 3},
        {"<b>a", {}, "a", {W}, 6},
        {"ab<cd", {}, "ab", {W, W}, 12},
        // "br" switches a shadow on even without one, in colour 0.
        {"a<br>b", {}, "abb", {W, 0, W}, 12},
        {"", {}, "", {}, 0},
    };
    for (const Case& c : cases) {
        m_target.drawn.clear();
        TextProperties properties(m_font, c.flags);
        EXPECT_EQ(m_helpers.DrawString(c.text, 0, 0, 0, properties), c.width) << c.text;
        const std::vector<Drawn> glyphs = m_target.Glyphs();
        ASSERT_EQ(glyphs.size(), c.codes.size()) << c.text;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const unsigned char code = static_cast<unsigned char>(c.codes[i]);
            EXPECT_FLOAT_EQ(glyphs[i].uv.x, code / 256.0f) << c.text << " glyph " << i;
            EXPECT_EQ(glyphs[i].colour, c.colours[i]) << c.text << " glyph " << i;
        }
    }
}

TEST_F(FontDrawingTest, TabsMoveThePenToTheNextStop) {
    m_helpers.DrawString("\tb", 10, 0, 0, m_properties);
    ASSERT_EQ(m_target.Glyphs().size(), 1u);
    EXPECT_EQ(m_target.Glyphs()[0].x, 10 + 20);
    m_target.drawn.clear();
    m_helpers.DrawString("aaaa\tb", 10, 0, 0, m_properties);  // pen offset 24: to 40
    ASSERT_EQ(m_target.Glyphs().size(), 5u);
    EXPECT_EQ(m_target.Glyphs()[4].x, 10 + 40);
}

TEST_F(FontDrawingTest, UnderlineAndStrikethroughRunUnderEveryCharacterSpacesIncluded) {
    TextProperties properties(m_properties, 0xFFFFFF80u);
    m_helpers.DrawString("<u>a b</u><str>c", 0, 100, 0, properties);
    const std::vector<Drawn> lines = m_target.Lines();
    ASSERT_EQ(lines.size(), 4u);
    // Underlines one below the base line (110), one advance wide, black at
    // the text's alpha.
    const int widths[3] = {6, 4, 6};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[size_t(i)].y, 111) << i;
        EXPECT_EQ(lines[size_t(i)].height, 1) << i;
        EXPECT_EQ(lines[size_t(i)].width, widths[i]) << i;
        EXPECT_EQ(lines[size_t(i)].colour, 0x00000080u) << i;
    }
    EXPECT_EQ(lines[1].x, 6);
    // The strikethrough: dark red at base line + descent - half of 11.
    EXPECT_EQ(lines[3].x, 16);
    EXPECT_EQ(lines[3].y, 110 + 3 - 5);
    EXPECT_EQ(lines[3].colour, 0x80000080u);
}

TEST_F(FontDrawingTest, AShadowIsDrawnFirstOnePixelDownAndRight) {
    TextProperties properties(m_properties, 0xFFFFFFFFu, 0x000000FFu);
    m_helpers.DrawString("a", 20, 30, 0, properties);
    const std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].x, 21);
    EXPECT_EQ(glyphs[0].y, 34);
    EXPECT_EQ(glyphs[0].colour, 0x000000FFu);
    EXPECT_EQ(glyphs[1].x, 20);
    EXPECT_EQ(glyphs[1].colour, 0xFFFFFFFFu);
    // Without a shadow colour "<shad>" changes the colour but draws none.
    m_target.drawn.clear();
    m_helpers.DrawString("<shad>a", 20, 30, 0, m_properties);
    EXPECT_EQ(m_target.Glyphs().size(), 1u);
}

TEST_F(FontDrawingTest, AlignmentPlacesTheLineAroundX) {
    struct Case {
        FontAlign align;
        int firstX;
        int secondX;
    };
    // "a a" is 16 wide; justified into 30 each space gains 14.
    const Case cases[] = {{FontAlign::LEFT_TOP, 100, 110},
                          {FontAlign::CENTRE, 92, 102},
                          {FontAlign::RIGHT_BOTTOM, 84, 94},
                          {FontAlign::JUSTIFY_SPREAD, 84, 108}};
    for (const Case& c : cases) {
        m_target.drawn.clear();
        TextProperties properties(m_properties);
        properties.SetAlignment(c.align);
        m_helpers.DrawString("a a", 100, 0, 30, properties);
        const std::vector<Drawn> glyphs = m_target.Glyphs();
        ASSERT_EQ(glyphs.size(), 2u);
        EXPECT_EQ(glyphs[0].x, c.firstX) << int(c.align);
        EXPECT_EQ(glyphs[1].x, c.secondX) << int(c.align);
    }
}

TEST_F(FontDrawingTest, OffsetsMoveGlyphsAndAShortListWarnsOnce) {
    FontHelpers::Offsets offsets;
    offsets.push_back({0, 0});
    offsets.push_back({3, -2});
    test::LogCapture log;
    TextProperties properties(m_font, TextFlags::IGNORE_TAGS);  // markup is read anyway
    m_helpers.DrawStringCustomOffsets("a<col=ff0000>bcd", 0, 10, 0, offsets, properties);
    const std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(glyphs[1].x, 6 + 0);  // "b" is code point 13: past the offsets
    EXPECT_EQ(glyphs[1].colour, 0xFF0000FFu);
    EXPECT_EQ(log.Count("is shorter than the string"), 1u);
    m_target.drawn.clear();
    m_helpers.DrawStringCustomOffsets("ab", 0, 10, 0, offsets, properties);
    ASSERT_EQ(m_target.Glyphs().size(), 2u);
    EXPECT_EQ(m_target.Glyphs()[1].x, 6 + 3);
    EXPECT_EQ(m_target.Glyphs()[1].y, 3 - 2);
}

TEST_F(FontDrawingTest, AWrappedBlockIsAlignedInItsBoxAndEndsInAnEllipsisWhenCut) {
    // Wraps into "aaa", "bbb", "ccc"; line spacing 10.
    m_helpers.DrawStringMultiline("aaa bbb ccc", 0, 0, 25, 40, nullptr, m_properties);
    std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 9u);
    // Top alignment: the first base line at the ascent (8), the cell 10 above.
    EXPECT_EQ(glyphs[0].y, 8 - 10 + 3);
    EXPECT_EQ(glyphs[3].y, 18 - 10 + 3);
    EXPECT_EQ(glyphs[6].x, 0);

    m_target.drawn.clear();
    TextProperties centred(m_properties);
    centred.SetAlignment(FontAlign::CENTRE, FontAlign::RIGHT_BOTTOM);
    m_helpers.DrawStringMultiline("aaa bbb", 0, 0, 30, 40, nullptr, centred);
    glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[0].x, (30 - 18) / 2);
    // Bottom: the last base line at height - descent (37), the first 10 above.
    EXPECT_EQ(glyphs[0].y, 27 - 10 + 3);

    // Two lines allowed of three: the second ends in "..." (it fits whole
    // with it).
    m_target.drawn.clear();
    const int two = 2;
    m_helpers.DrawStringMultiline("aaa bbb ccc", 0, 0, 25, 40, &two, m_properties);
    glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 3u + 3u + 3u);
    EXPECT_FLOAT_EQ(glyphs[5].uv.x, 'b' / 256.0f);
    EXPECT_FLOAT_EQ(glyphs[6].uv.x, '.' / 256.0f);
    EXPECT_EQ(glyphs[8].x, 18 + 4);
}

TEST_F(FontDrawingTest, AFontWhoseSheetIsNotPlacedDrawsNothing) {
    Font unplaced(Metrics(), make_shared<PlacedSheet>(false));
    TextProperties properties(unplaced);
    test::LogCapture log;
    EXPECT_EQ(m_helpers.DrawString("abc", 0, 0, 0, properties), 0);
    EXPECT_TRUE(m_target.drawn.empty());
    EXPECT_TRUE(log.Contains("DrawStringInner called with string 'abc', while fontTexture was null"));
    EXPECT_EQ(unplaced.GetCharactersTexture(), nullptr);
}

TEST_F(FontDrawingTest, TextAnchoredIn3DLandsWhereThePointProjects) {
    // A projection that scales x and y by a half and keeps w at 1.
    math::Matrix44T<float> half;
    half.m[0].x = 0.5f;
    half.m[1].y = 0.5f;
    m_helpers.DrawStringIn3DSpace(math::Vector3T<float>(1.0f, -1.0f, 0.0f), half, math::Matrix44T<float>::IDENTITY,
                                  "ab", 1, m_properties);
    const std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 1u);  // only the bytes given
    EXPECT_EQ(glyphs[0].x, 480);   // (0.5 * 0.5 + 0.5) * 640
    EXPECT_EQ(glyphs[0].y, 120 + 3);  // (-0.5 * 0.5 + 0.5) * 480, no flip; then the bearing
    // Behind the eye: nothing.
    m_target.drawn.clear();
    math::Matrix44T<float> behind;
    behind.m[3].w = -1.0f;
    m_helpers.DrawStringIn3DSpace(math::Vector3T<float>(0.0f, 0.0f, 0.0f), behind, math::Matrix44T<float>::IDENTITY,
                                  "ab", 2, m_properties);
    EXPECT_TRUE(m_target.drawn.empty());
}

TEST_F(FontDrawingTest, PredictedHeightIsOneLineOfAscentAndDescentPlusTheSpacingPerLine) {
    EXPECT_EQ(FontHelpers::PredictHeightAndLines("aaa bbb ccc", 25, m_properties), std::make_pair(2 * 10 + 11, 3));
    EXPECT_EQ(FontHelpers::PredictHeightAndLines("aaa", 25, m_properties), std::make_pair(11, 1));
    EXPECT_EQ(FontHelpers::PredictHeightAndLines("", 25, m_properties), std::make_pair(11 - 10, 0));
    TextProperties spaced(m_properties);
    spaced.SetLineSpacing(14);
    EXPECT_EQ(FontHelpers::PredictHeightAndLines("aaa bbb", 25, spaced), std::make_pair(14 + 11, 2));
}

// Which code a quad was drawn from, by its sheet rectangle (code c sits at
// (c, 2c) of the 256 x 512 sheet).
int CodeOf(const Drawn& d) { return int(d.uv.x * 256.0f + 0.5f); }

TEST_F(FontDrawingTest, ARunSliceIsDrawnWhereTheRunLaidItOutHiddenCharactersAsStars) {
    TextRun run(m_font.GetFontMetricsShared());
    run.SetMaxLineCount(4);
    run.Set("ab\ncd", 5);
    run.SetContentVisibility(TextContentVisibility::HIDDEN);
    const TextRunSlice slice = run;
    // The first line's base line is max ascent (8) below y, the sprite
    // font's cell one vertical spacing (10) above that.
    const std::pair<int, int> end = m_helpers.DrawTextRunSlice(slice, 100, 50, m_properties, -1);
    std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);  // nothing for the newline
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const TextRunCharacter& c = run.GetCharacter(i < 2 ? i : i + 1);
        EXPECT_EQ(CodeOf(glyphs[i]), '*') << i;
        EXPECT_EQ(glyphs[i].x, 100 + c.x) << i;
        EXPECT_EQ(glyphs[i].y, 50 + 8 - 10 + c.y) << i;
        EXPECT_EQ(glyphs[i].colour, 0xFFFFFFFFu);
    }
    EXPECT_EQ(run.GetCharacter(3).y, 10);
    EXPECT_EQ(end, slice.GetLastCursorPosition());
    EXPECT_EQ(end, std::make_pair(run.GetCharacter(4).x + 5, 10));

    // Stopping below maxY: the first character past it is the newline.
    m_target.drawn.clear();
    EXPECT_EQ(m_helpers.DrawTextRunSlice(slice, 100, 50, m_properties, 5), std::make_pair(0, 10));
    EXPECT_EQ(m_target.Glyphs().size(), 2u);
}

TEST_F(FontDrawingTest, ARunSliceSitsWhereATopAlignedBlockAtTheSameYDrawsItsText) {
    // An editor draws its run at its text box's top; the glyphs must land
    // where a label drawn in that box would, not above the box.
    TextRun run(m_font.GetFontMetricsShared());
    run.Set("ab", 2);
    m_helpers.DrawTextRunSlice(run, 10, 40, m_properties, -1);
    const std::vector<Drawn> fromRun = m_target.Glyphs();
    m_target.drawn.clear();
    m_helpers.DrawStringMultiline("ab", 10, 40, 100, 11, nullptr, m_properties);
    const std::vector<Drawn> fromBlock = m_target.Glyphs();
    ASSERT_EQ(fromRun.size(), 2u);
    ASSERT_EQ(fromBlock.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fromRun[i].x, fromBlock[i].x) << i;
        EXPECT_EQ(fromRun[i].y, fromBlock[i].y) << i;
    }
    EXPECT_GE(fromRun[0].y, 40);  // inside the box: 40 + 8 - 10 + bearing 3
}

TEST_F(FontDrawingTest, AVisibleRunSliceDrawsItsGlyphsWithTheirShadowsAndNoTabs) {
    TextRun run(m_font.GetFontMetricsShared());
    run.Set("a\tb", 3);
    TextProperties shadowed(m_properties, 0x00FF00FFu, 0x000000FFu);
    m_helpers.DrawTextRunSlice(run.Slice(0, 3), 0, 20, shadowed, -1);
    const std::vector<Drawn> glyphs = m_target.Glyphs();
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_EQ(CodeOf(glyphs[0]), 'a');
    EXPECT_EQ(glyphs[0].colour, 0x000000FFu);
    EXPECT_EQ(glyphs[1].x, glyphs[0].x - 1);
    EXPECT_EQ(glyphs[1].colour, 0x00FF00FFu);
    EXPECT_EQ(CodeOf(glyphs[3]), 'b');
    EXPECT_EQ(glyphs[3].x, run.GetCharacter(2).x);
    // An empty slice draws nothing and ends at (0, 0).
    m_target.drawn.clear();
    EXPECT_EQ(m_helpers.DrawTextRunSlice(run.Slice(1, 1), 0, 20, shadowed, -1), std::make_pair(0, 0));
    EXPECT_TRUE(m_target.drawn.empty());
}

}  // namespace
}  // namespace tvk::graphics
