/*
 * Checks the operations that change a sprite's own storage, without any canvas: trimming, turning,
 * flipping, outlining and colour changes on 32-bit sprites, and palette work on 8-bit ones. Most
 * cases run an operation in place and compare the pixels, and often the box of size, offset and
 * full size, with literal values. Steps within a case build on each other, so an inverse operation
 * often restores the sprite before the next check.
 */
#include <gtest/gtest.h>

#include "canvas_fixture.h"

namespace tvk::quellmark::graphics {
namespace {

using test::MakeSprite;

// Returns a copy, so a snapshot survives later operations on the sprite.
std::vector<uint32_t> PixelsOf(const Pix32& s) {
    return std::vector<uint32_t>(s.m_pixels.data(), s.m_pixels.data() + s.m_pixels.size());
}

// Stored size, offset of the stored pixels, then full size; the literals below follow this order.
struct Box {
    int w, h, ox, oy, fw, fh;
    bool operator==(const Box&) const = default;
};
Box BoxOf(const Pix32& s) {
    return {s.m_width, s.m_height, s.m_offsetX, s.m_offsetY, s.m_fullWidth, s.m_fullHeight};
}

TEST(Pix32, TrimKeepsTheVisibleBoxAndUntrimRestoresIt) {
    Pix32 s(4, 4);
    // Index 2 + 1 * 4 is pixel (2, 1), which becomes the offset after the trim while the full size
    // stays 4 x 4.
    s.m_pixels[2 + 1 * 4] = 0xFF00FF00;
    const std::vector<uint32_t> before = PixelsOf(s);
    s.Trim();
    EXPECT_EQ(BoxOf(s), (Box{1, 1, 2, 1, 4, 4}));
    EXPECT_EQ(s.GetPixel(0, 0), 0xFF00FF00u);
    s.Untrim();
    EXPECT_EQ(BoxOf(s), (Box{4, 4, 0, 0, 4, 4}));
    EXPECT_EQ(PixelsOf(s), before);

    Pix32 empty(3, 3);
    empty.m_offsetX = 1;
    // With no visible pixel the stored size drops to 0 x 0, but offset and full size are kept.
    empty.Trim();
    EXPECT_EQ(BoxOf(empty), (Box{0, 0, 1, 0, 3, 3}));
}

TEST(Pix32, UntrimByMarginStaysInsideTheFullBox) {
    Pix32 s = MakeSprite(2, 2, {1, 2, 3, 4});
    s.m_offsetX = 0;
    s.m_offsetY = 3;
    s.m_fullWidth = 4;
    s.m_fullHeight = 6;
    // Each side grows by 1 only where the full box has room. The left has none (offset 0), so the
    // width becomes 3; top and bottom each have room, so the height becomes 4 and the offset 2.
    s.Untrim(1);
    EXPECT_EQ(BoxOf(s), (Box{3, 4, 0, 2, 4, 6}));
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{0, 0, 0, 1, 2, 0, 3, 4, 0, 0, 0, 0}));
}

TEST(Pix32, RotationsAndFlipsComeBackToTheStart) {
    Pix32 s = MakeSprite(3, 2, {1, 2, 3, 4, 5, 6});
    s.m_offsetX = 1;
    s.m_offsetY = 2;
    s.m_fullWidth = 6;
    s.m_fullHeight = 5;
    const Box box = BoxOf(s);
    const std::vector<uint32_t> pixels = PixelsOf(s);

    // The full box turns as well: the new x offset is the old gap below the pixels, 5 - 2 - 2 = 1,
    // and the new y offset is the old x offset.
    s.Rotate90Clockwise();
    EXPECT_EQ(BoxOf(s), (Box{2, 3, 1, 1, 5, 6}));
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{4, 1, 5, 2, 6, 3}));
    for (int i = 0; i < 3; ++i) s.Rotate90Clockwise();
    EXPECT_EQ(BoxOf(s), box);
    EXPECT_EQ(PixelsOf(s), pixels);

    s.Rotate90AntiClockwise();
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{3, 6, 2, 5, 1, 4}));
    s.Rotate90Clockwise();
    EXPECT_EQ(PixelsOf(s), pixels);

    // The offset mirrors within the full width: 6 - 1 - 3 = 2.
    s.HFlip();
    EXPECT_EQ(s.m_offsetX, 2);
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{3, 2, 1, 6, 5, 4}));
    s.HFlip();
    EXPECT_EQ(BoxOf(s), box);
    s.VFlip();
    EXPECT_EQ(s.m_offsetY, 1);
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{4, 5, 6, 1, 2, 3}));
    s.VFlip();
    s.HVFlip();
    EXPECT_EQ(PixelsOf(s), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));
}

TEST(Pix32, OutlineAndShadow) {
    Pix32 s(3, 3);
    s.m_pixels[4] = 0xFFFFFFFF;
    shared_ptr<Pix32> outlined = s.Copy();
    // Only the four direct neighbours are filled, not the corners; the shadow below falls one
    // pixel right and down.
    outlined->AddOutline(0xFF000001);
    EXPECT_EQ(PixelsOf(*outlined),
              (std::vector<uint32_t>{0, 0xFF000001, 0, 0xFF000001, 0xFFFFFFFF, 0xFF000001, 0, 0xFF000001, 0}));
    Pix32 shadow(3, 3);
    shadow.m_pixels[1 + 3] = 0xFFFFFFFF;
    shadow.AddShadow(0xFF000002);
    EXPECT_EQ(PixelsOf(shadow), (std::vector<uint32_t>{0, 0, 0, 0, 0xFFFFFFFF, 0, 0, 0, 0xFF000002}));
}

TEST(Pix32, CopiesAndColourOperations) {
    const Pix32 s = MakeSprite(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    shared_ptr<Pix32> copy = s.Copy();
    EXPECT_EQ(PixelsOf(*copy), PixelsOf(s));
    EXPECT_NE(copy->m_pixels.data(), s.m_pixels.data());

    Pix32 c = MakeSprite(2, 1, {0xFF804020, 0});
    // Red clamps to 1 rather than 0, and the result has no alpha bits. A pixel of 0 is left alone.
    c.RgbAdjust(-300, 0, 0);
    EXPECT_EQ(c.GetPixel(0, 0), 0x014020u);
    EXPECT_EQ(c.GetPixel(1, 0), 0u);

    Pix32 m = MakeSprite(2, 1, {0xFF804020, 0xFF010101});
    // A factor of 0xFF keeps a channel whole (0x40 stays 0x40), while 0x80 halves red to 0x40.
    m.Multiply(0x80FF00);
    EXPECT_EQ(m.GetPixel(0, 0), 0x404000u);
    EXPECT_EQ(m.GetPixel(1, 0), 0x000100u);
    Pix32 black = MakeSprite(1, 1, {0xFF010101});
    black.Multiply(0);
    EXPECT_EQ(black.GetPixel(0, 0), 1u);  // never black: stays visible

    Pix32 padded = MakeSprite(1, 1, {7});
    // Two pixels are added on every side: 1 + 2 + 2 = 5, with the old pixel at (2, 2).
    padded.ScaleImageBounds(2);
    EXPECT_EQ(BoxOf(padded), (Box{5, 5, 0, 0, 5, 5}));
    EXPECT_EQ(padded.GetPixel(2, 2), 7u);
}

TEST(Pix8, PaletteIsSharedAndOperationsWorkOnIndices) {
    Pix8 a(2, 1, 2), b;
    a.m_palette[1] = 0xFF804020;
    // Both sprites now refer to one palette, so adjusting a shows through b. Channels clamp at 0
    // and 0xFF: 0x40 - 100 gives 0, 0x20 + 300 gives 0xFF.
    b.m_palette.ref_assign(a.m_palette);
    a.RgbAdjust(10, -100, 300);
    EXPECT_EQ(b.m_palette[1], 0xFF8A00FFu);
    EXPECT_EQ(b.m_palette[0], 0x0A00FFu);  // entry 0 too
    // 512 doubles each channel: 0x8A * 2 passes 0xFF and clamps.
    a.Contrast(512);
    EXPECT_EQ(a.m_palette[1], 0xFFFF00FFu);

    Pix8 s(3, 1, 2);
    s.m_pixels = Array<uint8_t>{1, 0, 1};
    s.m_palette[1] = 0xFF00FF00;
    shared_ptr<Pix32> p = s.Topix32();
    EXPECT_EQ(p->GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(p->GetPixel(1, 0), 0u);
    // Unlike ref_assign, Copy gives the new sprite a palette of its own.
    std::unique_ptr<Pix8> copy = s.Copy();
    copy->m_palette[1] = 1;
    EXPECT_EQ(s.m_palette[1], 0xFF00FF00u);
}

TEST(Pix8, HalveSizeKeepsTheLastOfEachBlockAndDropsStrays) {
    Pix8 s(3, 3, 9);
    s.m_pixels = Array<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // 3 / 2 = 1, so the third column and row are dropped.
    s.HalveSize();
    EXPECT_EQ(s.m_width, 1);
    EXPECT_EQ(s.m_fullHeight, 1);
    ASSERT_EQ(s.m_pixels.size(), 1u);
    EXPECT_EQ(s.m_pixels[0], 5);  // (1, 1) is the last index of the first block
}

}  // namespace
}  // namespace tvk::quellmark::graphics
