#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>

#include "golden_image.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/torvik3/dash3d/texture/tests/texture_fixture.h"

namespace tvk::quellmark::dash3d {
namespace {

using namespace test;

// Fixed tables: the colour table's exponent has a random part, drawn here
// from a fixed generator state.
void InitTablesOnce() {
    static bool done = false;
    if (done) return;
    Pix3D::InitTables();
    math::g_Rand = math::Random(123456789, 31415821);
    Pix3D::InitColourTable(0.8);
    done = true;
}

struct Canvas {
    Canvas(int w, int h, uint32_t fill = 0xFF102030u) : width(w), height(h), pixels(uint64_t(w) * h) {
        InitTablesOnce();
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = fill;
        pix = std::make_unique<SoftwarePix3D>(pixels, w, h);
    }
    // A pattern under translucent fills: every pixel differs from its neighbour.
    void Pattern() {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 0x0A0B0Cu);
    }
    uint32_t At(int x, int y) const { return pixels[uint64_t(y * width + x)]; }
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), width, height, std::string(TVK_RASTER_GOLDEN_DIR) + "/" + name);
    }
    int Count(uint32_t colour) const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] == colour;
        return n;
    }

    int width, height;
    SharedArray<unsigned int> pixels;
    std::unique_ptr<SoftwarePix3D> pix;
};

constexpr uint32_t kRed = 0xFFE02010u;

TEST(SoftwarePix3D, FlatTriangleLeavesTheBottomRowAndRightEndsUndrawn) {
    Canvas c(16, 12);
    c.pix->FlatTriangle(0, 0, 10, 10, 0, 0, kRed);
    EXPECT_EQ(c.Count(kRed), 55);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(c.At(9 - y, y), kRed) << y;
        EXPECT_NE(c.At(10 - y, y), kRed) << y;
    }
    EXPECT_EQ(c.Golden("flat_triangle.png"), "");
}

TEST(SoftwarePix3D, DegenerateAndOffWindowTrianglesDrawNothing) {
    Canvas c(16, 12);
    c.pix->FlatTriangle(3, 3, 3, 1, 8, 14, kRed);     // one row
    c.pix->FlatTriangle(12, 12, 20, 10, 0, 0, kRed);  // top at the window bottom
    EXPECT_EQ(c.Count(kRed), 0);
    // Rows above the window are skipped; the rest is drawn.
    c.pix->FlatTriangle(-5, -5, 5, 10, 0, 0, kRed);
    EXPECT_GT(c.Count(kRed), 0);
    for (int x = 0; x < 16; ++x) EXPECT_NE(c.At(x, 5), kRed);
}

TEST(SoftwarePix3D, HorizontalClipKeepsSpansInsideTheWindow) {
    Canvas c(16, 12);
    c.pix->SetHClip(-8, 0, 20);
    c.pix->FlatTriangle(0, 0, 10, 20, -8, -8, kRed);
    // The right edge runs from x = 20 down to -8: it leaves the window at row 7.
    for (int y = 0; y < 7; ++y) EXPECT_EQ(c.At(0, y), kRed) << y;
    EXPECT_NE(c.At(0, 7), kRed);
    EXPECT_EQ(c.At(15, 0), kRed);
    EXPECT_EQ(c.Golden("flat_hclip.png"), "");
}

TEST(SoftwarePix3D, FlatTranslucency) {
    struct Case {
        int trans;
        const char* golden;
    };
    const Case cases[] = {{0, "flat_trans0.png"},     {1, "flat_trans1.png"},     {128, "flat_trans128.png"},
                          {254, "flat_trans254.png"}, {255, "flat_trans255.png"}, {256, "flat_trans256.png"}};
    for (const Case& k : cases) {
        Canvas c(16, 12);
        c.Pattern();
        Canvas before(16, 12);
        before.Pattern();
        c.pix->SetTrans(k.trans);
        c.pix->FlatTriangle(0, 0, 10, 10, 0, 0, kRed);
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = y < 10 && x < 10 - y;
                uint32_t expected = before.At(x, y);
                if (inside && k.trans <= 1) expected = kRed;
                if (inside && k.trans == 254) expected = before.At(x + 1, y);
                if (inside && k.trans > 1 && k.trans < 256 && k.trans != 254) {
                    const uint32_t a = uint32_t(256 - k.trans);
                    expected = graphics::BlendPixel(graphics::ComputeCompositeRGB(kRed, a), a, uint32_t(k.trans - 1),
                                                    before.At(x, y));
                }
                ASSERT_EQ(c.At(x, y), expected) << "trans " << k.trans << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(c.Golden(k.golden), "") << k.trans;
    }
}

TEST(SoftwarePix3D, ShiftingSpanStopsAtTheBuffersLastPixel) {
    Canvas c(8, 2);
    c.Pattern();
    const uint32_t last = c.At(7, 1), beforeLast = c.At(6, 1);
    c.pix->SetTrans(254);
    c.pix->SetHClip(true);
    // Row 1 runs from x = 4 to the right end of the buffer.
    c.pix->FlatTriangle(0, 0, 4, 16, 0, 16, kRed);
    EXPECT_EQ(c.At(7, 1), last);
    EXPECT_EQ(c.At(6, 1), last);
    EXPECT_NE(beforeLast, last);
}

TEST(SoftwarePix3D, GouraudLowDetailTakesOneColourPerFourPixels) {
    const auto& table = Pix3D::GetColourTable();
    for (bool lowDetail : {true, false}) {
        Canvas c(16, 12);
        c.pix->SetLowDetail(lowDetail);
        // Row 0 spans x 0..8: 9 pixels, colour rising along x.
        c.pix->GouraudTriangle(0, 0, 9, 9, 0, 0, 1000, 0, 0);
        const int d = (0 - 9) * (9 - 0) - 0;
        const int stepX = ((9 - 0) * (0 - 1000) - 0) * 256 / d;
        auto value = [&](int x) { return 1000 * 256 + (x - 9 + 1) * stepX; };
        for (int x = 0; x < 9; ++x) {
            const int sampled = lowDetail ? x / 4 * 4 : x;
            EXPECT_EQ(c.At(x, 0), table[size_t(value(sampled) >> 8)]) << lowDetail << " x " << x;
        }
        if (lowDetail) {
            EXPECT_NE(c.At(0, 0), c.At(4, 0));
            EXPECT_NE(c.At(4, 0), c.At(8, 0));
            // Row 6 is 3 pixels: one colour.
            EXPECT_EQ(c.At(0, 6), c.At(2, 6));
        }
    }
}

TEST(SoftwarePix3D, GouraudWithEqualCornersAndOutOfRangeColours) {
    Canvas c(16, 12);
    c.pix->GouraudTriangle(0, 0, 10, 10, 0, 0, 0x3C40, 0x3C40, 0x3C40);
    EXPECT_EQ(c.Count(Pix3D::GetColourTable()[0x3C40]), 55);
    // Corner colours past the 16-bit range take the last table entry.
    Canvas far(16, 12);
    far.pix->GouraudTriangle(0, 0, 10, 10, 0, 0, 70000, 70000, 70000);
    EXPECT_EQ(far.Count(Pix3D::GetColourTable()[65535]), 55);
    // The area is zero: nothing.
    Canvas flat(16, 12);
    flat.pix->GouraudTriangle(0, 5, 10, 0, 5, 10, 1, 2, 3);
    EXPECT_EQ(flat.Count(0xFF102030u), 16 * 12);
}

// Every opaque span takes the entry of its own value (at low detail, of the
// first value of its four pixels), clamped to the table, whichever way the
// row is drawn: slow and fast colour changes, rising and falling, spans of
// every length near both ends of the table.
TEST(SoftwarePix3D, GouraudSpanTakesEachPixelsOwnEntry) {
    const auto& table = Pix3D::GetColourTable();
    struct Case {
        int value, step;
    };
    constexpr int kEnd = 65536 << 8;
    const Case cases[] = {
        {0x1040 << 8, 0},      {0x1040 << 8, 1},          {0x1040 << 8, 37},      {0x1040 << 8, -37},
        {0x3C7F << 8, 255},    {0x3C7F << 8, 256},        {0x3C7F << 8, -256},    {0x3C7F << 8, 257},
        {0x3C7F << 8, -257},   {0x3C7F << 8, 5650},       {0x8020 << 8, -5650},   {0x7FFF << 8 | 0xFF, 256},
        {kEnd - 1, -256},      {kEnd - 8 * 256, 256},     {kEnd - 700, 100},      {0, 200},
        {255, -1},             {100 * 256, -256},         {kEnd - 1, 0},          {-300, 256},
        {kEnd - 2000, 256},    {kEnd - 100, -90000},      {0x1040 << 8, 1 << 30}, {-5000, 40},
    };
    for (const Case& k : cases) {
        for (int n : {1, 3, 7, 8, 9, 15, 16, 17, 64, 300})
        for (bool lowDetail : {false, true}) {
            Canvas c(320, 1);
            c.pix->SetLowDetail(lowDetail);
            c.pix->GouraudRaster(0, 5, 5 + n, k.value, k.step);
            for (int i = 0; i < n; ++i) {
                const int64_t v = int64_t(k.value) + int64_t(k.step) * ((lowDetail ? i & ~3 : i) + 5);
                const int64_t wrapped = int32_t(uint32_t(uint64_t(v)));
                const int index = int(std::clamp<int64_t>(wrapped, 0, int64_t(kEnd) - 1) >> 8);
                ASSERT_EQ(c.At(5 + i, 0), table[size_t(index)])
                    << "value " << k.value << " step " << k.step << " n " << n << " pixel " << i << " low "
                    << lowDetail;
            }
            EXPECT_EQ(c.At(4, 0), 0xFF102030u);
            if (5 + n < 320) {
                EXPECT_EQ(c.At(5 + n, 0), 0xFF102030u);
            }
        }
    }
}

// Spans that leave the table, come back, and wrap around the 32-bit range
// on the way: a full-detail span is drawn in runs before, inside and past
// the table, each pixel still its own value's entry.
TEST(SoftwarePix3D, GouraudSpanRunsAcrossTheTableEndsAndTheWrap) {
    const auto& table = Pix3D::GetColourTable();
    constexpr int64_t kEnd = int64_t(65536) << 8;
    std::mt19937 rng(82);
    auto pick = [&](int64_t low, int64_t high) { return std::uniform_int_distribution<int64_t>(low, high)(rng); };
    Canvas c(600, 1);
    c.pix->SetLowDetail(false);
    for (int round = 0; round < 3000; ++round) {
        const int n = int(pick(1, 590));
        int value, step;
        switch (round % 4) {
            case 0:  // starting near either end of the table
                value = int(pick(-3000, 3000) + (pick(0, 1) ? kEnd : 0));
                step = int(pick(-6000, 6000));
                break;
            case 1:  // crossing the whole table within the span
                value = int(pick(-kEnd, 2 * kEnd));
                step = int(pick(-kEnd / 40, kEnd / 40));
                break;
            case 2:  // wrapping past the 32-bit ends
                value = int(pick(INT32_MIN, INT32_MAX));
                step = int(pick(-(int64_t(1) << 31) / 3, (int64_t(1) << 31) / 3));
                break;
            default:  // any value, any step
                value = int(pick(INT32_MIN, INT32_MAX));
                step = int(pick(INT32_MIN, INT32_MAX));
        }
        std::fill(c.pixels.data(), c.pixels.data() + 600, 0xFF102030u);
        c.pix->GouraudRaster(0, 3, 3 + n, value, step);
        for (int i = 0; i < n; ++i) {
            const int32_t v = int32_t(uint32_t(value) + uint32_t(step) * uint32_t(i + 3));
            const int index = int(std::clamp<int64_t>(v, 0, kEnd - 1) >> 8);
            ASSERT_EQ(c.At(3 + i, 0), table[size_t(index)])
                << "value " << value << " step " << step << " n " << n << " pixel " << i;
        }
        ASSERT_EQ(c.At(2, 0), 0xFF102030u);
        ASSERT_EQ(c.At(3 + n, 0), 0xFF102030u);
    }
}

TEST(SoftwarePix3D, GouraudGolden) {
    Canvas c(64, 48);
    c.pix->SetLowDetail(false);
    c.pix->GouraudTriangle(40, 2, 46, 60, 30, 2, 0x0A7F, 0x2A40, 0x3C10);
    c.pix->SetLowDetail(true);
    c.pix->SetTrans(100);
    c.pix->GouraudTriangle(44, 10, 20, 40, 60, 4, 0x8050, 0xA060, 0xC070);
    EXPECT_EQ(c.Golden("gouraud.png"), "");
}

struct TexturedScene {
    // Texture 0: columns of distinct colours; 1: all transparent; 2: its
    // sprite is missing; 3: half transparent checker, not solid.
    TexturedScene()
        : sprites(MakeSpriteArchive({SquareSprite(128, RampPalette(), [](int x, int) { return x + 1; }),
                                     SquareSprite(128, RampPalette(), [](int, int) { return 0; }),
                                     SquareSprite(128, RampPalette(), [](int, int) { return 1; }),
                                     SquareSprite(128, RampPalette(),
                                                  [](int x, int y) { return ((x / 16 + y / 16) & 1) ? 0 : y + 1; })})),
          textures(MakeTextureArchive({OneLayer(0), OneLayer(1), OneLayer(2, 0x3C40), OneLayer(3)})) {
        sprites.Forget(kSpriteArchive, 2);
        cache = make_shared<TextureCache>(*textures.archive, *sprites.archive, 20, 1.0, 128);
        Pix3D::SetTextures(cache);
    }
    ~TexturedScene() { Pix3D::SetTextures(shared_ptr<TextureProvider>()); }
    void SetSolid(int id, bool solid) { cache->GetTexture(id)->m_solid = solid; }

    SpriteArchive sprites;
    SpriteArchive textures;
    shared_ptr<TextureCache> cache;
};

// A square of 128 x 128 model units at depth 512 in front of a 160 x 160
// window: with zoom 512 it covers screen 16..144 both ways, the texture's
// columns along x and rows along y.
void DrawQuad(SoftwarePix3D& pix, int texture, int shade) {
    const int P[3] = {-64, -64, 512}, M[3] = {64, -64, 512}, N[3] = {-64, 64, 512};
    pix.TextureTriangle(144, 16, 16, 16, 144, 16, shade, shade, shade, P[0], M[0], N[0], P[1], M[1], N[1], P[2], M[2],
                        N[2], texture);
    pix.TextureTriangle(144, 16, 144, 16, 144, 144, shade, shade, shade, P[0], M[0], N[0], P[1], M[1], N[1], P[2],
                        M[2], N[2], texture);
}

TEST(SoftwarePix3D, PerspectiveTextureMapsColumnsAcrossTheQuad) {
    TexturedScene scene;
    Canvas c(160, 160);
    DrawQuad(*c.pix, 0, 128);  // shade 128 draws texels unchanged
    const auto palette = RampPalette();
    for (int y : {20, 80, 140}) {
        for (int x : {20, 50, 100, 139}) {
            const int column = x - 16;
            const uint32_t got = c.At(x, y);
            bool near = false;
            for (int k = std::max(column - 1, 0); k <= std::min(column + 1, 127); ++k)
                near |= got == TextureRasterWithAlphaChannel(palette[size_t(k)], 256);
            EXPECT_TRUE(near) << x << "," << y << " got " << std::hex << got;
        }
    }
    EXPECT_EQ(c.At(10, 80), 0xFF102030u);
    EXPECT_EQ(c.Golden("texture_quad.png"), "");
}

TEST(SoftwarePix3D, TransparentTexelsAndSolidTextures) {
    TexturedScene scene;
    Canvas seeThrough(160, 160);
    scene.SetSolid(1, false);
    DrawQuad(*seeThrough.pix, 1, 128);
    EXPECT_EQ(seeThrough.Count(0xFF102030u), 160 * 160);

    Canvas solid(160, 160);
    scene.SetSolid(1, true);
    DrawQuad(*solid.pix, 1, 128);
    EXPECT_EQ(solid.At(80, 80), 0xFF000000u);
    EXPECT_EQ(solid.Count(0xFF000000u), 128 * 128);

    Canvas checker(160, 160);
    scene.SetSolid(3, false);
    DrawQuad(*checker.pix, 3, 100);
    EXPECT_EQ(checker.Golden("texture_checker.png"), "");
}

TEST(SoftwarePix3D, TextureWithoutDataFallsBackToItsAverageColour) {
    TexturedScene scene;
    const auto& table = Pix3D::GetColourTable();
    struct Case {
        int shade;
        int hsl;
    };
    // 0x3C40: lightness 64. Shade 1 gives 64 (below 256: 2); 300 gives
    // 19200 (at least 16128: 126); 100 gives 6400 >> 7 = 50.
    const Case cases[] = {{1, 0x3C02}, {300, 0x3C7E}, {100, 0x3C32}};
    for (const Case& k : cases) {
        Canvas c(16, 12);
        c.pix->TextureTriangle(0, 0, 10, 10, 0, 0, k.shade, k.shade, k.shade, 0, 1, 0, 0, 0, 1, 100, 100, 100, 2);
        EXPECT_EQ(c.Count(table[size_t(k.hsl)]), 55) << k.shade;
    }
    // An id with no texture at all: colour 0.
    Canvas none(16, 12);
    none.pix->TextureTriangle(0, 0, 10, 10, 0, 0, 64, 64, 64, 0, 1, 0, 0, 0, 1, 100, 100, 100, 99);
    EXPECT_EQ(none.Count(table[2]), 55);
}

TEST(SoftwarePix3D, NearPlaneSamplesReadTheFirstTexel) {
    TexturedScene scene;
    Canvas c(16, 12);
    // All three points at depth 0: the denominator plane is 0 everywhere.
    c.pix->TextureTriangle(0, 0, 10, 10, 0, 0, 128, 128, 128, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0);
    EXPECT_EQ(c.At(0, 0), TextureRasterWithAlphaChannel(RampPalette()[0], 256));
    EXPECT_EQ(c.Count(c.At(0, 0)), 55);
}

// The textured span's rule, pixel by pixel: a perspective sample every eight
// pixels (the quotients of the column and row planes by the depth plane),
// texel positions stepped linearly between samples, each block shaded by
// its first pixel's shade, transparent texels kept out unless solid.
struct SpanRule {
    bool small, solid;
    int xOrigin;

    static int Quotient(int a, int b) { return b == -1 ? int(0u - uint32_t(a)) : a / b; }
    void Sample(int c, int r, int w, int& col, int& row) const {
        col = row = 0;
        if (uint32_t(w) < (small ? 4096u : 16384u)) return;
        const int divisor = w >> (small ? 12 : 14);
        col = std::clamp(Quotient(c, divisor), 0, small ? 4032 : 16256);
        row = Quotient(r, divisor);
    }
    void Draw(const uint32_t* texels, uint32_t* row0, int start, int end, int shade, int shadeStep, int u, int v,
              int w, int uStep, int vStep, int wStep) const {
        auto add = [](int a, int64_t b) { return int(uint32_t(a) + uint32_t(uint64_t(b))); };
        const int dx = start - xOrigin;
        u = add(u, int64_t(dx) * (uStep >> 3));
        v = add(v, int64_t(dx) * (vStep >> 3));
        w = add(w, int64_t(dx) * (wStep >> 3));
        const int colShift = small ? 20 : 18, stepShift = small ? 17 : 15, topShift = small ? 26 : 25;
        const uint32_t rowMask = small ? 0xFC0u : 0x3F80u;
        int col0, r0;
        Sample(u, v, w, col0, r0);
        for (int x = start; x < end; x += 8) {
            u = add(u, uStep), v = add(v, vStep), w = add(w, wStep);
            int col1, r1;
            Sample(u, v, w, col1, r1);
            uint32_t g = uint32_t(r0) + (uint32_t(col0) << colShift);
            const uint32_t step =
                (uint32_t((col1 - col0) & ~7) << stepShift) + uint32_t(int(uint32_t(r1) - uint32_t(r0)) >> 3);
            const uint32_t sh = uint32_t(add(shade, int64_t(shadeStep) * x) >> 8);
            for (int i = x; i < std::min(x + 8, end); ++i, g += step) {
                const uint32_t texel = texels[(g >> topShift) | (g & rowMask)];
                if (texel != 0 || solid) row0[i] = TextureRasterWithAlphaChannel(texel, sh);
            }
            col0 = col1, r0 = r1;
        }
    }
};

struct SpanPix3D : SoftwarePix3D {
    using SoftwarePix3D::SoftwarePix3D;
    void SetTexture(bool small, bool solid) { m_textureSmall = small, m_textureSolid = solid; }
};

// Every span, however it is drawn, matches the rule: long and short spans,
// shades past 256 and below 0, depths below the sampling threshold, negative
// and near the 32-bit ends, transparent and solid, small and large textures.
TEST(SoftwarePix3D, TextureSpanFollowsTheRuleForEveryPixel) {
    InitTablesOnce();
    std::mt19937 random(20261218);
    auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<uint32_t> texels(16384);
    for (uint32_t& t : texels) t = any(0, 3) == 0 ? 0 : uint32_t(random()) | 0x01000000u;
    constexpr int kWidth = 200;
    SharedArray<unsigned int> pixels(kWidth);
    SpanPix3D pix(pixels, kWidth, 1);
    const int depths[] = {0, 4095, 4096, 16383, 16384, 70000, 1 << 20, 1 << 28, INT32_MAX, INT32_MIN, -20000};
    for (int round = 0; round < 4000; ++round) {
        const bool small = round & 1, solid = (round >> 1) & 1;
        pix.SetTexture(small, solid);
        const SpanRule rule{small, solid, pix.GetXOrigin()};
        const int start = any(0, 20), end = start + any(1, kWidth - 20);
        const int shade = any(0, 3) == 0 ? any(INT32_MIN / 2, INT32_MAX / 2) : any(0, 160 * 512);
        const int shadeStep = any(0, 3) == 0 ? any(-1 << 20, 1 << 20) : any(-600, 600);
        const int w = any(0, 2) == 0 ? depths[size_t(any(0, 10))] : any(-(1 << 24), 1 << 26);
        const int wStep = any(0, 2) == 0 ? 0 : any(-(1 << 20), 1 << 20);
        const int u = random(), v = random(), uStep = any(-(1 << 24), 1 << 24), vStep = any(-(1 << 24), 1 << 24);
        for (int i = 0; i < kWidth; ++i) pixels[uint64_t(i)] = 0xFF102030u + uint32_t(i);
        std::vector<uint32_t> expected(pixels.data(), pixels.data() + kWidth);
        rule.Draw(texels.data(), expected.data(), start, end, shade, shadeStep, u, v, w, uStep, vStep, wStep);
        pix.TextureRaster(texels.data(), 0, start, end, shade, shadeStep, u, v, w, uStep, vStep, wStep);
        for (int i = 0; i < kWidth; ++i)
            ASSERT_EQ(pixels[uint64_t(i)], expected[size_t(i)])
                << "round " << round << " pixel " << i << " of " << start << ".." << end;
    }
}

// The affine span's rule, pixel by pixel: one sample at each end of the
// span, the texel position stepped by the ends' difference over the length,
// the shade taken a block of eight at a time from the span's start.
struct AffineSpanRule {
    bool small, solid;
    int xOrigin;

    void Sample(int c, int r, int w, int& col, int& row) const {
        col = row = 0;
        if (uint32_t(w) < (small ? 4096u : 16384u)) return;
        const int divisor = w >> (small ? 12 : 14);
        col = SpanRule::Quotient(c, divisor);
        row = SpanRule::Quotient(r, divisor);
    }
    void Draw(const uint32_t* texels, uint32_t* row0, int start, int end, int shade, int shadeStep, int u, int v,
              int w, int uStep, int vStep, int wStep) const {
        auto at = [](int a, int64_t k, int step) { return int(uint32_t(a) + uint32_t(uint64_t(k * step))); };
        const int n = end - start, dx = start - xOrigin;
        const int colShift = small ? 20 : 18, topShift = small ? 26 : 25;
        const uint32_t rowMask = small ? 0xFC0u : 0x3F80u;
        int col0, r0, col1, r1;
        Sample(at(u, dx, uStep), at(v, dx, vStep), at(w, dx, wStep), col0, r0);
        Sample(at(u, dx + n, uStep), at(v, dx + n, vStep), at(w, dx + n, wStep), col1, r1);
        const uint32_t step = (uint32_t(SpanRule::Quotient(col1 - col0, n)) << colShift) +
                              uint32_t(SpanRule::Quotient(r1 - r0, n));
        for (int i = 0; i < n; ++i) {
            const uint32_t g = uint32_t(r0) + (uint32_t(col0) << colShift) + uint32_t(i) * step;
            const uint32_t sh = uint32_t(at(shade, start + (i & ~7), shadeStep) >> 8);
            const uint32_t texel = texels[(g >> topShift) | (g & rowMask)];
            if (texel != 0 || solid) row0[start + i] = TextureRasterWithAlphaChannel(texel, sh);
        }
    }
};

// Both span routines against their rules for a table of spans: perspective
// and affine, small and large textures, texels with holes and solid ones,
// spans of whole blocks and of a few pixels, ends cut by the window's clip
// (so blocks start off their usual grid) and a span the clip leaves empty.
// Pixels outside the drawn span keep their colour.
TEST(SoftwarePix3D, TexturedSpansMatchTheirRulesForATableOfSpans) {
    InitTablesOnce();
    std::mt19937 random(20261228);
    std::vector<uint32_t> holed(16384), solidTexels(16384);
    for (size_t i = 0; i < holed.size(); ++i) {
        solidTexels[i] = uint32_t(random()) | 0x01000000u;
        holed[i] = i % 3 == 0 ? 0 : solidTexels[i];
    }
    constexpr int kWidth = 96;
    struct Case {
        const char* name;
        bool affine, small, solid, clip;
        int start, end;
        int u, v, w, uStep, vStep, wStep;
        int shade, shadeStep;
    };
    // Depths about 1 << 22 sample whole texels; steps a few texels a block.
    const Case cases[] = {
        {"perspective, whole blocks", false, false, false, false, 8, 72, 40 << 16, 30 << 16, 1 << 22, 1 << 17,
         1 << 15, 1 << 12, 90 * 512, 40},
        {"perspective, one short block", false, false, false, false, 10, 15, 40 << 16, 30 << 16, 1 << 22, 1 << 17,
         1 << 15, 1 << 12, 90 * 512, 40},
        {"perspective, ragged ends", false, true, false, false, 3, 90, -(7 << 20), 5 << 20, 3 << 20, 3 << 18,
         -(1 << 18), -(1 << 13), 120 * 512, -300},
        {"perspective, solid, shade past full", false, false, true, false, 1, 95, 11 << 20, -(9 << 19), 1 << 23,
         -(1 << 19), 1 << 18, 1 << 14, 140 * 512, 700},
        {"perspective, clipped at both ends", false, false, false, true, -13, 131, 40 << 16, 30 << 16, 1 << 22,
         1 << 17, 1 << 15, 1 << 12, 90 * 512, 40},
        {"perspective, clipped left, small", false, true, true, true, -5, 61, 3 << 22, 1 << 21, 1 << 21, -(1 << 16),
         1 << 17, 0, 60 * 512, 0},
        {"perspective, behind the eye", false, false, false, true, -20, 50, 1 << 20, 1 << 20, -(1 << 12), 1 << 16,
         1 << 16, 1 << 10, 80 * 512, 10},
        {"affine, whole blocks", true, false, false, false, 16, 80, 40 << 16, 30 << 16, 1 << 22, 1 << 14, 1 << 12,
         1 << 9, 90 * 512, 40},
        {"affine, a few pixels", true, true, false, false, 30, 33, -(3 << 20), 1 << 19, 1 << 21, 1 << 15, -(1 << 14),
         1 << 8, 100 * 512, -80},
        {"affine, solid, clipped at both ends", true, false, true, true, -30, 200, 5 << 20, 7 << 20, 1 << 23,
         -(1 << 15), 1 << 15, 1 << 10, 70 * 512, 120},
        {"affine, clipped right, holes", true, true, false, true, 40, 150, 1 << 21, -(1 << 21), 3 << 20, 1 << 14,
         1 << 14, -(1 << 9), 50 * 512, 300},
        {"affine, nothing left after the clip", true, false, false, true, 100, 140, 0, 0, 1 << 22, 1 << 14, 0, 0,
         90 * 512, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SharedArray<unsigned int> pixels(kWidth);
        SpanPix3D pix(pixels, kWidth, 1);
        pix.SetTexture(k.small, k.solid);
        pix.SetHClip(k.clip);
        const uint32_t* texels = k.solid ? solidTexels.data() : holed.data();
        for (int i = 0; i < kWidth; ++i) pixels[uint64_t(i)] = 0xFF405060u + uint32_t(i);
        std::vector<uint32_t> expected(pixels.data(), pixels.data() + kWidth);
        const int start = k.clip ? std::max(k.start, 0) : k.start;
        const int end = k.clip ? std::min(k.end, pix.GetXClip3()) : k.end;
        if (start < end) {
            if (k.affine)
                AffineSpanRule{k.small, k.solid, pix.GetXOrigin()}.Draw(texels, expected.data(), start, end, k.shade,
                                                                       k.shadeStep, k.u, k.v, k.w, k.uStep,
                                                                       k.vStep, k.wStep);
            else
                SpanRule{k.small, k.solid, pix.GetXOrigin()}.Draw(texels, expected.data(), start, end, k.shade,
                                                                 k.shadeStep, k.u, k.v, k.w, k.uStep, k.vStep,
                                                                 k.wStep);
        }
        if (k.affine)
            pix.TextureRasterAffine(texels, 0, k.start, k.end, k.shade, k.shadeStep, k.u, k.v, k.w, k.uStep, k.vStep,
                                    k.wStep);
        else
            pix.TextureRaster(texels, 0, k.start, k.end, k.shade, k.shadeStep, k.u, k.v, k.w, k.uStep, k.vStep,
                              k.wStep);
        int changed = 0;
        for (int i = 0; i < kWidth; ++i) {
            ASSERT_EQ(pixels[uint64_t(i)], expected[size_t(i)]) << "pixel " << i;
            changed += pixels[uint64_t(i)] != 0xFF405060u + uint32_t(i);
        }
        // Every span but the one clipped away draws something.
        EXPECT_EQ(changed > 0, start < end);
    }
}

// Triangles whose corners lie far outside the view, each the smallest of its
// kind: an edge's corner past the 18.14 edge's 32-bit range (2^17), a
// doubled area past 32 bits (sides of 2^16), and corners at the 32-bit ends,
// where every difference of two corners leaves 32 bits. Each routine covers
// the rows the corners give, every pixel of them inside the 16 x 12 window,
// and nothing else; the Gouraud fill takes its one corner colour everywhere.
TEST(SoftwarePix3D, FarOffCornersCoverTheRowsTheyGive) {
    TexturedScene scene;
    scene.SetSolid(0, true);
    const auto& table = Pix3D::GetColourTable();
    constexpr uint32_t kBackground = 0x00102030u;  // no alpha: every fill writes alpha 255
    struct Case {
        const char* name;
        int yA, yB, yC, xA, xB, xC;
        int firstRow, endRow;  // the rows filled whole; the others stay empty
    };
    const Case cases[] = {
        {"a corner 2^17 to the right", 0, 12, 6, 0, 0, 131072, 1, 12},
        {"a doubled area of -2^32", 0, 65536, 0, 0, 0, 65536, 0, 12},
        {"corners at the 32-bit ends around the window", INT_MIN, INT_MAX, 0, INT_MIN, INT_MIN, INT_MAX, 0, 12},
        {"a corner far above, two far to the sides", INT_MIN, 12, 12, 8, INT_MIN, INT_MAX, 0, 12},
        {"every corner far below the window", 1 << 30, INT_MAX, INT_MAX, 0, INT_MIN, INT_MAX, 0, 0},
    };
    enum Routine { kFlat, kGouraud, kTexture, kTextureAffine };
    const int P[3] = {-64, -64, 512}, M[3] = {64, -64, 512}, N[3] = {-64, 64, 512};
    for (const Case& k : cases) {
        for (Routine r : {kFlat, kGouraud, kTexture, kTextureAffine}) {
            SCOPED_TRACE(std::string(k.name) + ", routine " + std::to_string(int(r)));
            Canvas c(16, 12, kBackground);
            c.pix->SetHClip(true);
            c.pix->SetLowDetail(false);
            switch (r) {
                case kFlat:
                    c.pix->FlatTriangle(k.yA, k.yB, k.yC, k.xA, k.xB, k.xC, kRed);
                    break;
                case kGouraud:
                    c.pix->GouraudTriangle(k.yA, k.yB, k.yC, k.xA, k.xB, k.xC, 0x3C40, 0x3C40, 0x3C40);
                    break;
                case kTexture:
                    c.pix->TextureTriangle(k.yA, k.yB, k.yC, k.xA, k.xB, k.xC, 100, 100, 100, P[0], M[0], N[0], P[1],
                                           M[1], N[1], P[2], M[2], N[2], 0);
                    break;
                case kTextureAffine:
                    c.pix->TextureTriangleAffine(k.yA, k.yB, k.yC, k.xA, k.xB, k.xC, 100, 100, 100, P[0], M[0], N[0],
                                                 P[1], M[1], N[1], P[2], M[2], N[2], 0);
                    break;
            }
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const uint32_t got = c.At(x, y);
                    if (y < k.firstRow || y >= k.endRow) {
                        ASSERT_EQ(got, kBackground) << x << "," << y;
                    } else if (r == kFlat) {
                        ASSERT_EQ(got, kRed) << x << "," << y;
                    } else if (r == kGouraud) {
                        ASSERT_EQ(got, table[0x3C40]) << x << "," << y;
                    } else {
                        ASSERT_EQ(got >> 24, 0xFFu) << x << "," << y;
                    }
                }
            }
        }
    }
}

// The Gouraud gradient of a triangle whose doubled area is past 32 bits is
// the formula's: sides of 2^16 and a colour 0x4000 apart along x give a
// quarter of a table entry a pixel, the same on every row.
TEST(SoftwarePix3D, GouraudGradientOfAnAreaPast32Bits) {
    const auto& table = Pix3D::GetColourTable();
    Canvas c(16, 12);
    c.pix->SetHClip(true);
    c.pix->SetLowDetail(false);
    c.pix->GouraudTriangle(0, 65536, 0, 0, 0, 65536, 0x1000, 0x1000, 0x5000);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(c.At(x, y), table[size_t(0x1000 + (x + 1) / 4)]) << x << "," << y;
}

// Corner values whose differences leave 32 bits: Gouraud colours and
// texture shades at the 32-bit ends, and texture points whose differences
// do (the planes wrap as 32-bit values). The triangle's pixels are drawn
// all the same, from the colour table or the texture.
TEST(SoftwarePix3D, CornerValuesAtThe32BitEndsDrawTheTriangle) {
    TexturedScene scene;
    scene.SetSolid(0, true);
    constexpr uint32_t kBackground = 0x00102030u;
    struct Case {
        const char* name;
        bool textured;
        int a, b, c;  // colours or shades
        int xP, xM, xN, yP, yM, yN, zP, zM, zN;
    };
    const Case cases[] = {
        {"Gouraud colours at both ends", false, INT_MIN, INT_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Gouraud colours, the top's at the low end", false, INT_MIN, 0, INT_MAX, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"texture shades at both ends", true, INT_MAX, INT_MIN, 0, -64, 64, -64, -64, -64, 64, 512, 512, 512},
        {"texture points at both ends", true, 100, 100, 100, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX,
         INT_MIN, INT_MAX, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(16, 12, kBackground);
        if (k.textured)
            c.pix->TextureTriangle(0, 0, 10, 10, 0, 0, k.a, k.b, k.c, k.xP, k.xM, k.xN, k.yP, k.yM, k.yN, k.zP, k.zM,
                                   k.zN, 0);
        else
            c.pix->GouraudTriangle(0, 0, 10, 10, 0, 0, k.a, k.b, k.c);
        int drawn = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) drawn += c.At(x, y) >> 24 == 0xFFu;
        EXPECT_EQ(drawn, 55);
    }
}

TEST(SoftwarePix3D, WindowAndOrigin) {
    Canvas c(100, 50);
    EXPECT_EQ(c.pix->GetXClip3(), 100);
    EXPECT_EQ(c.pix->GetXOrigin(), 50);
    EXPECT_EQ(c.pix->GetBoundLeft(), -50);
    EXPECT_EQ(c.pix->GetBoundBottom(), 25);
    c.pix->SetClipping(10, 5, 200, 40);
    c.pix->SetRenderClipping();
    EXPECT_EQ(c.pix->GetXClip3(), 90);
    EXPECT_EQ(c.pix->GetYClip3(), 35);
    EXPECT_EQ(c.pix->GetLineOffsets()[0], 10 + 5 * 100);
    EXPECT_GE(c.pix->GetLineOffsets().size(), 64u);
    c.pix->SetOrigin(30, 20);
    EXPECT_EQ(c.pix->GetXOrigin(), 20);
    EXPECT_EQ(c.pix->GetYOrigin(), 15);
    c.pix->CalculateRenderDepth(25);
    EXPECT_EQ(c.pix->GetRenderDepth(), 3500);
    // Drawing lands inside the window.
    c.pix->FlatTriangle(0, 0, 10, 10, 0, 0, kRed);
    EXPECT_EQ(c.At(10, 5), kRed);
    EXPECT_EQ(c.Count(kRed), 55);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
