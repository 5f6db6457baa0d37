// Vector fonts through the real FreeType over DejaVu Sans (the typeface
// cachegen reads at build time): the measures of a 13-pixel face, the glyph
// sheet laid out in rows of at most 400 pixels and rendered glyph by glyph,
// the metrics taking them over, and data that is no face.
#include "graphics/fonts/vector_font_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "assert_capture.h"
#include "bytepacking/packet_view.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/fixture_source.h"
#include "cachegen/typeface_font_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

// Gives the tests one shared loader. The first call creates and initialises it, and later calls
// find the instance and skip both steps, so each test can run alone or in any order.
VectorFontLoader& Loader() {
    if (VectorFontLoader::InstancePtr() == nullptr) {
        new VectorFontLoader();  // the singleton owns it
        EXPECT_TRUE(VectorFontLoader::Instance().Initialise());
    }
    return VectorFontLoader::Instance();
}

// Reads the typeface again for each source. EXPECT records a failed read without stopping the
// test, so the packet is then built from whatever bytes are there.
shared_ptr<Packet> SansData() {
    cachegen::Bytes bytes;
    EXPECT_TRUE(cachegen::ReadFileBytes(cachegen::kSansTypeface, bytes));
    return tvk::make_shared<Packet>(std::move(bytes));
}

TEST(VectorFontSource, MeasuresOfTheFaceAt13Pixels) {
    VectorFontSource source = Loader().CreateFontSource(4, SansData(), 13);
    ASSERT_TRUE(source.IsValid());
    EXPECT_EQ(source.GetRenderPixelSize(), 13);
    const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
    // This is an ASSERT because the checks below index glyphInfo directly by character code, as
    // far as 128.
    ASSERT_EQ(m.glyphInfo.size(), 256u);
    EXPECT_EQ(m.verticalSpacing, m.maxAscent + m.maxDescent);
    EXPECT_GT(m.maxAscent, 8);
    EXPECT_GT(m.maxDescent, 1);
    EXPECT_LE(m.upperCaseAscent, m.maxAscent);
    EXPECT_GE(m.upperCaseAscent, 9);
    const FontGlyphInfo& space = m.glyphInfo[' '];
    const FontGlyphInfo& tab = m.glyphInfo['\t'];
    EXPECT_GT(space.advance, 0);
    // A tab moves the pen as far as four spaces but keeps the rectangle of a single one: with a
    // space of 4 pixels it advances by 16.
    EXPECT_EQ(tab.advance, 4 * space.advance);
    EXPECT_EQ(tab.width, space.width);
    EXPECT_EQ(tab.height, space.height);
    // Bearing y is measured down from the base line: capitals sit above it.
    EXPECT_LT(m.glyphInfo['A'].bearingY, 0);
    // A height equal to the rise above the base line means that no part of the A hangs below it: a
    // bearing of -9 goes with a height of 9.
    EXPECT_EQ(-m.glyphInfo['A'].bearingY, m.glyphInfo['A'].height);
    // The euro of code 128 is the face's U+20AC, not a missing glyph.
    EXPECT_GT(m.glyphInfo[128].width, 0);
    // The face has a kerning table: some pairs close up by whole pixels.
    ASSERT_TRUE(m.kerning);
    // Counts the negative entries of the whole table. The exact number depends on the face, so one
    // is enough.
    int closer = 0;
    for (const auto& row : m.kerning->table)
        for (int32_t k : row) closer += k < 0 ? 1 : 0;
    EXPECT_GT(closer, 0);
}

TEST(VectorFontSource, GlyphSheetRowsEndBefore400Pixels) {
    VectorFontSource source = Loader().CreateFontSource(4, SansData(), 13);
    const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
    ASSERT_EQ(m.fontSheetPositions.size(), 256u);
    // The first glyph shows the margin of 2 pixels at the left and top edges, the same x at which
    // later rows begin.
    EXPECT_EQ(m.fontSheetPositions[0].x, 2);
    EXPECT_EQ(m.fontSheetPositions[0].y, 2);
    // Replay the rule: a glyph goes on the row while x + w <= 400, else it
    // starts the next row at x = 2, one row height (tallest + 2) lower.
    int x = 2, y = 2, rowHeight = 2, widest = 0, rows = 1;
    for (size_t c = 0; c < 256; ++c) {
        const FontSheetPosition& p = m.fontSheetPositions[c];
        // With widths 300, 90 and 50 the first glyph goes to x = 2 and the second to 304, since
        // 304 + 90 is 394. The third would end at 396 + 50 = 446, so it opens a new row.
        if (x + p.width <= 400) {
            EXPECT_EQ(p.x, x) << c;
            EXPECT_EQ(p.y, y) << c;
            x += p.width + 2;
            rowHeight = std::max(rowHeight, p.height + 2);
        } else {
            // The finished row's extent, with the gap after its last glyph, must be taken before x
            // is reset below. Likewise y moves down by the old row height before that is replaced.
            widest = std::max(widest, x);
            y += rowHeight;
            ++rows;
            EXPECT_EQ(p.x, 2) << c;
            EXPECT_EQ(p.y, y) << c;
            // The 4 is the left margin of 2 plus the gap of 2 after the glyph.
            x = p.width + 4;
            rowHeight = p.height + 2;
        }
        EXPECT_LE(p.x + p.width, 400) << c;
    }
    EXPECT_GT(rows, 1);
    // The last row was never closed by a wrap, so its x is compared here.
    EXPECT_EQ(m.fontSheetWidth, std::max(widest, x));
    // The row height already holds a gap of 2, and the sheet adds 2 more below it.
    EXPECT_EQ(m.fontSheetHeight, y + rowHeight + 2);
}

TEST(VectorFontSource, EveryGlyphIsRenderedIntoItsSheetRectangle) {
    VectorFontSource source = Loader().CreateFontSource(4, SansData(), 13);
    const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
    RGBAImage sheet;
    // The capture has to exist before RenderGlyphs runs, or its messages would be missed.
    test::LogCapture log;
    ASSERT_TRUE(source.RenderGlyphs(&sheet, m.fontSheetWidth, m.fontSheetHeight, m.fontSheetPositions));
    // A bitmap of another size than its rectangle would be logged and left out.
    EXPECT_FALSE(log.Contains("Could not render glyph"));
    ASSERT_EQ(sheet.GetWidth(), m.fontSheetWidth);
    ASSERT_EQ(sheet.GetHeight(), m.fontSheetHeight);
    // One flag per sheet pixel, stored row by row, marks what belongs to some glyph's rectangle.
    // The last loop uses it to check the space between them.
    std::vector<bool> inGlyph(size_t(sheet.GetWidth()) * size_t(sheet.GetHeight()), false);
    for (size_t c = 0; c < 256; ++c) {
        const FontSheetPosition& p = m.fontSheetPositions[c];
        int ink = 0;
        for (int y = p.y; y < p.y + p.height; ++y)
            for (int x = p.x; x < p.x + p.width; ++x) {
                inGlyph[size_t(y) * size_t(sheet.GetWidth()) + size_t(x)] = true;
                const uint8_t* pixel = sheet.PixelAt(x, y);
                if (pixel[3] > 0) {
                    ++ink;
                    // The bitwise AND is 255 only when red, green and blue are each 255, so inked
                    // pixels are pure white and the glyph's shape is in the alpha alone.
                    EXPECT_EQ(pixel[0] & pixel[1] & pixel[2], 255);
                }
            }
        if (c == 'A' || c == 'g' || c == 128) {
            // More than a fifth of the rectangle must be inked: for 9 by 10 pixels that is more
            // than 18. Only three glyphs with a solid shape are asked, as a space has no ink.
            EXPECT_GT(ink, p.width * p.height / 5) << c;
        }
    }
    for (int y = 0; y < sheet.GetHeight(); ++y) {
        for (int x = 0; x < sheet.GetWidth(); ++x) {
            if (!inGlyph[size_t(y) * size_t(sheet.GetWidth()) + size_t(x)]) {
                // ASSERT ends the test at the first stray pixel instead of reporting each one.
                ASSERT_EQ(sheet.PixelAt(x, y)[3], 0);
            }
        }
    }
}

TEST(VectorFontSource, MetricsTakeOverTheFacesMeasures) {
    const cachegen::Bytes record = cachegen::EncodeEngineVectorFont(4, 13);
    PacketView view(record.data(), record.size());
    FontMetrics metrics;
    ASSERT_TRUE(metrics.LoadFromPacket(21, view));
    ASSERT_TRUE(metrics.IsVectorFont());
    EXPECT_EQ(metrics.GetSourcePackID(), 4);
    EXPECT_EQ(metrics.GetPixelSize(), 13);
    // The source is made at the size read from the record, so the expected values and the metrics
    // describe the same face at 13 pixels.
    VectorFontSource source = Loader().CreateFontSource(4, SansData(), metrics.GetPixelSize());
    const RuntimeGeneratedFontMetrics expected = source.GenerateMetrics();
    metrics.UpdateFromVectorFontSource(&source);
    EXPECT_EQ(metrics.GetVerticalSpacing(), expected.verticalSpacing);
    EXPECT_EQ(metrics.GetMaxAscent(), expected.maxAscent);
    EXPECT_EQ(metrics.GetMaxDescent(), expected.maxDescent);
    EXPECT_EQ(metrics.GetUpperCaseAscent(), expected.upperCaseAscent);
    EXPECT_EQ(metrics.GetFontSheetWidth(), expected.fontSheetWidth);
    EXPECT_EQ(metrics.GetFontSheetHeight(), expected.fontSheetHeight);
    EXPECT_EQ(metrics.GetGlyphAdvance('W'), expected.glyphInfo['W'].advance);
    EXPECT_EQ(metrics.GetFontSheetPosition('W').x, expected.fontSheetPositions['W'].x);
    EXPECT_EQ(metrics.IsKerningComplex(), expected.kerning != nullptr);
    // The id given to LoadFromPacket must survive the update.
    EXPECT_EQ(metrics.GetID(), 21u);
}

TEST(VectorFontSource, SpriteMetricsRefuseAVectorSource) {
    cachegen::EngineFontRecord sprite;
    sprite.widths['a'] = 5;
    const cachegen::Bytes record = cachegen::EncodeEngineFontMetrics(sprite);
    PacketView view(record.data(), record.size());
    FontMetrics metrics;
    ASSERT_TRUE(metrics.LoadFromPacket(3, view));
    VectorFontSource source = Loader().CreateFontSource(4, SansData(), 13);
    // The capture starts after loading, so the count of 1 below belongs to the refused update
    // alone.
    test::AssertCapture capture;
    metrics.UpdateFromVectorFontSource(&source);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].message, "IsVectorFont()");
    // The refused update left the sprite font's own width in place.
    EXPECT_EQ(metrics.GetGlyphAdvance('a'), 5);
    // These metrics are still a sprite font, so the message shows that a null source is reported
    // before the kind of font is.
    metrics.UpdateFromVectorFontSource(nullptr);
    EXPECT_EQ(capture.Asserts().at(1).message, "source");
}

TEST(VectorFontSource, DataThatIsNoFaceMakesAnInvalidSource) {
    test::LogCapture log;
    VectorFontSource source =
        Loader().CreateFontSource(9, tvk::make_shared<Packet>(std::vector<uint8_t>{0x00, 0x01, 0x00, 0x00, 7, 7}), 13);
    // A failed creation still returns a source object, and callers have to ask IsValid().
    EXPECT_FALSE(source.IsValid());
    EXPECT_TRUE(log.Contains("Could not create a font source from TTF data (pack id=9)."));
    // An invalid source measures nothing and renders nothing.
    const RuntimeGeneratedFontMetrics m = source.GenerateMetrics();
    EXPECT_TRUE(m.glyphInfo.empty());
    EXPECT_TRUE(log.Contains("Could not set size for vector font source"));
    RGBAImage image;
    EXPECT_FALSE(source.RenderGlyphs(&image, 8, 8, m.fontSheetPositions));
}

}  // namespace
}  // namespace tvk::graphics
