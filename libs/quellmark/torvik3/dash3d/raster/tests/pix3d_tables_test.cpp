/*
 * Checks the rasteriser's static lookup tables and its lightness scaling against hand-worked or
 * recomputed values. The table tests first call the initialiser that fills what they read, while
 * the last one calls its function directly. The colour test also reseeds the shared random
 * generator, so its result doesn't depend on earlier draws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/colour/marrow_colour.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d {
namespace {

TEST(Pix3DTables, TrigonometryAndReciprocals) {
    Pix3D::InitTables();
    const auto& sine = Pix3D::GetSinTable();
    const auto& cosine = Pix3D::GetCosTable();
    EXPECT_EQ(sine[0], 0);
    EXPECT_EQ(cosine[0], 65536);
    EXPECT_EQ(sine[512], 65535);  // a quarter turn truncates just below 1
    EXPECT_EQ(cosine[1024], -65535);  // cos of the rounded half turn is just above -1
    EXPECT_EQ(sine[1536], -65535);
    EXPECT_EQ(sine[100], int(std::sin(100 * 0.0030679615) * 65536));
    // Zero has no reciprocal, so its slot is pinned to 0.
    EXPECT_EQ(Pix3D::GetDivTable()[0], 0);
    EXPECT_EQ(Pix3D::GetDivTable()[3], 32768 / 3);
    EXPECT_EQ(Pix3D::GetDivTable2()[2047], 65536 / 2047);
}

TEST(Pix3DTables, ColourTableIsOpaqueHslWithTheDrawnExponent) {
    math::g_Rand = math::Random(12345, 1103515245);
    // Copied before InitColourTable draws from g_Rand; taken later, the replay would yield a
    // different number and so a different exponent.
    math::Random replay = math::g_Rand;
    Pix3D::InitColourTable(0.8);
    const double exponent = 0.8 + double(replay.FRand(0.03f)) - 0.015;
    const auto& table = Pix3D::GetColourTable();
    // ASSERT stops at the first bad entry instead of reporting each one.
    for (uint32_t c : table) ASSERT_EQ(c >> 24, 0xFFu);
    // Lightness 0 is black; saturation index 0 at mid lightness is near grey.
    EXPECT_EQ(table[0] & 0xFFFFFF, 0u);
    // Hue 0, saturation index 7 (S = 0.9375), L = 0.5: q = 0.96875, p = 0.03125.
    const int i = 7 * 128 + 64;
    // Hue 0 is sampled half a 1/64 step in, as saturation 7 is at 7.5 / 8.
    const double h = 1.0 / 128.0;
    auto expect = [&](double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        const double q = 0.5 + 0.9375 - 0.5 * 0.9375, p = 1.0 - q;
        double v = 6 * t < 1 ? p + (q - p) * 6 * t : 2 * t < 1 ? q : 3 * t < 2 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
        return uint32_t(int(v * 256));
    };
    // Before gamma, red takes q (248), green the rising ramp (19), and blue wraps from -0.326 to
    // 0.674 and takes p (8).
    const uint32_t rgb = 0xFF000000u | expect(h + 1.0 / 3) << 16 | expect(h) << 8 | expect(h - 1.0 / 3);
    EXPECT_EQ(table[size_t(i)], math::MarrowColour::GammaCorrectQMRK(rgb, exponent));
}

TEST(Pix3DTables, TextureLightColourKeepsHueAndClampsLightness) {
    struct Case {
        int hsl, light, expected;
    };
    // The low 7 bits are scaled and held to 2..126; the bits above pass through. In the last case
    // 8128 >> 7 = 63, giving 0xFFBF.
    const Case cases[] = {
        {0x3C40, 128, 0x3C40},  // 64 x 128 >> 7 = 64
        {0x3C02, 127, 0x3C02},  // 254: below 256 gives 2
        {0x3C7F, 127, 0x3C7E},  // 16129: at or above 16128 gives 126
        {0x3C40, 0, 0x3C02},
        {0xFFFF, 64, 0xFF80 + (127 * 64 >> 7)},
    };
    for (const Case& c : cases) EXPECT_EQ(Pix3D::TextureLightColour(c.hsl, c.light), c.expected) << c.hsl;
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
