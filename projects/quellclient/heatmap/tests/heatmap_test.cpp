#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "golden_image.h"
#include "quellclient/heatmap/gaussian_functions.h"
#include "quellclient/heatmap/heatmap.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"

namespace tvk::quellmark {
namespace {

using graphics::Pix32;
namespace gauss = math::GaussianFunctions;

const std::string kGoldenDir = std::string(TVK_HEATMAP_GOLDEN_DIR);

uint32_t At(const Pix32& p, int x, int y) { return p.GetPixel(x, y); }

uint32_t Opaque(int32_t colour) { return uint32_t(colour) | 0xFF000000u; }

TEST(GaussianFunctionsTest, DensityAndKernel) {
    EXPECT_DOUBLE_EQ(gauss::PDF(0.0), 0.39894228040148305);
    EXPECT_NEAR(gauss::PDF(1.0), 0.24197072451914337, 1e-13);
    // Scaled by the deviation: the peak of N(2, 0.5) is twice the standard one.
    EXPECT_NEAR(gauss::PDF(2.0, 2.0, 0.5), 2 * 0.39894228040148305, 1e-15);
    const Array<double> k = gauss::GenerateKernel(0.0, 1.0, 2);
    ASSERT_EQ(k.size(), 5u);
    EXPECT_DOUBLE_EQ(k[0], gauss::PDF(-2.0));
    EXPECT_DOUBLE_EQ(k[2], gauss::PDF(0.0));
    EXPECT_DOUBLE_EQ(k[0], k[4]);
    EXPECT_EQ(gauss::GenerateKernel(0.0, 1.0, -1).size(), 0u);
    EXPECT_EQ(gauss::GenerateKernel(0.0, 1.0, 0).size(), 1u);
}

struct SpriteCase {
    float spread;
    int32_t radius;
    uint32_t neighbour;
    uint32_t corner;
};

TEST(HeatmapTest, WeightImagesPeakAt256AndFallOffByTheSpread) {
    const SpriteCase cases[] = {
        {2.0f, 6, 242, 4},   // deviation 3: e^-1/18 and e^-4 of the centre
        {3.0f, 18, 252, 0},  // deviation 6: the corners fall to e^-9, below one
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.radius);
        Heatmap heatmap(c.spread);
        const Pix32& s = heatmap.GetHeatmapSprite(c.radius);
        const int n = 2 * c.radius + 1;
        ASSERT_EQ(s.m_width, n);
        ASSERT_EQ(s.m_height, n);
        EXPECT_EQ(At(s, c.radius, c.radius), 256u);
        EXPECT_EQ(At(s, c.radius + 1, c.radius), c.neighbour);
        EXPECT_EQ(At(s, c.radius, c.radius - 1), c.neighbour);
        for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) EXPECT_EQ(At(s, x, y), c.corner);
        // Cached: the same image object the second time.
        EXPECT_EQ(&heatmap.GetHeatmapSprite(c.radius), &s);
    }
}

TEST(HeatmapTest, RenderAtZoomHalfUsesRadiusSix) {
    Heatmap heatmap(2.0f);
    heatmap.AddDataPoint(110, 90);
    Pix32 target(40, 40);
    heatmap.Render(100, 80, target, 0.5f);
    // Centre at x 5, y 40 - 5 = 35: 256 + 63 = 319 is entry 0.
    EXPECT_EQ(At(target, 5, 35), Opaque(Heatmap::GetColourForCount(0)));
    // Beyond the blob every pixel is opaque black.
    EXPECT_EQ(At(target, 12, 35), 0xFF000000u);
    EXPECT_EQ(At(target, 30, 10), 0xFF000000u);
}

TEST(HeatmapTest, WeightsMapToTheRampByOverlapCount) {
    struct Case {
        uint32_t sum;
        uint32_t expected;
    };
    Heatmap heatmap(1.0f);  // fills the ramp
    const uint32_t black = 0xFF000000u;
    const Case cases[] = {
        {0, black},
        {192, black},  // 192 + 63 is still under one blob
        {193, Opaque(Heatmap::GetColourForCount(0))},
        {256, Opaque(Heatmap::GetColourForCount(0))},
        {17 * 256, Opaque(Heatmap::GetColourForCount(16))},
        {512193, Opaque(Heatmap::GetColourForCount(1999))},
        {600000, Opaque(Heatmap::GetColourForCount(1999))},
    };
    Pix32 target(int(std::size(cases)), 1);
    for (size_t i = 0; i < std::size(cases); ++i) target.m_pixels[i] = cases[i].sum;
    Heatmap::ColourPass(target);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(target.m_pixels[i], cases[i].expected) << cases[i].sum;
}

TEST(HeatmapTest, SeventeenPointsOnOneSpotGiveEntrySixteen) {
    Heatmap heatmap(2.0f);
    for (int i = 0; i < 17; ++i) heatmap.AddDataPoint(10, 10);
    Pix32 target(21, 21);
    heatmap.Render(0, 0, target, 1.0f);
    const int32_t entry16 = Heatmap::GetColourForCount(16);
    EXPECT_EQ(At(target, 10, 11), Opaque(entry16));
    // Entry 16 is hue 48 at full lightness, the first of the doubling runs.
    EXPECT_EQ(entry16, vd2lib::worldmap::HslUtils::GetRgb(double(48.0f * (1.0f / 360.0f)), 0.9999, 0.5));
}

TEST(HeatmapTest, RampRunsFromDarkBlueToRedInDoublingRuns) {
    Heatmap heatmap(1.0f);
    using vd2lib::worldmap::HslUtils;
    EXPECT_EQ(Heatmap::GetColourForCount(0), HslUtils::GetRgb(double(240.0f / 360.0f), 0.9999, double(0.075f)));
    EXPECT_EQ(Heatmap::GetColourForCount(15),
              HslUtils::GetRgb(double(60.0f * (1.0f / 360.0f)), 0.9999, double(0.075f + 0.0265625f * 15.0f)));
    struct Run {
        int first;
        int last;
        int hue;
    };
    for (const Run r : {Run{16, 31, 48}, {32, 63, 40}, {64, 127, 32}, {128, 255, 24}, {256, 511, 16}, {512, 1023, 8},
                        {1024, 1999, 0}}) {
        const int32_t colour = HslUtils::GetRgb(double(float(r.hue) * (1.0f / 360.0f)), 0.9999, 0.5);
        EXPECT_EQ(Heatmap::GetColourForCount(r.first), colour) << r.first;
        EXPECT_EQ(Heatmap::GetColourForCount(r.last), colour) << r.last;
    }
    EXPECT_NE(Heatmap::GetColourForCount(31), Heatmap::GetColourForCount(32));
}

TEST(HeatmapTest, APointAtTheLeftEdgeShowsTheBlobsRightHalf) {
    Heatmap heatmap(2.0f);
    heatmap.AddDataPoint(50, 20);
    Pix32 weights(30, 40);
    // Stamp only, to see the weights rather than colours.
    const Pix32& sprite = heatmap.GetHeatmapSprite(6);
    tvk::math::Rect<int> clipped;
    tvk::math::Rect<int>(-6, 4, 13, 13).Clip(tvk::math::Rect<int>(0, 0, 30, 40), clipped);
    EXPECT_EQ(clipped, tvk::math::Rect<int>(0, 4, 7, 13));
    Heatmap::PlotHeatmapSprite(sprite, weights, clipped, -6, 4);
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 7; ++column) EXPECT_EQ(At(weights, column, 4 + row), At(sprite, 6 + column, row));
    }
    EXPECT_EQ(At(weights, 7, 10), 0u);

    // Through Render: the point at the origin's x puts the centre column in
    // column 0.
    Pix32 target(30, 40);
    heatmap.Render(50, 0, target, 0.5f);
    EXPECT_EQ(At(target, 0, 30), Opaque(Heatmap::GetColourForCount(0)));
}

TEST(HeatmapTest, StampsClippedAtTheTopAndOutsideTheBounds) {
    Heatmap heatmap(2.0f);
    const Pix32& sprite = heatmap.GetHeatmapSprite(6);
    Pix32 weights(20, 20);
    tvk::math::Rect<int> clipped;
    // Cut at the top: the last rows of the image land in row 0.
    tvk::math::Rect<int>(3, -10, 13, 13).Clip(tvk::math::Rect<int>(0, 0, 20, 20), clipped);
    Heatmap::PlotHeatmapSprite(sprite, weights, clipped, 3, -10);
    EXPECT_EQ(At(weights, 9, 0), At(sprite, 6, 10));
    EXPECT_EQ(At(weights, 9, 2), At(sprite, 6, 12));
    EXPECT_EQ(At(weights, 9, 3), 0u);
    // Wholly outside: an empty rectangle adds nothing.
    Pix32 untouched(20, 20);
    tvk::math::Rect<int>(40, 40, 13, 13).Clip(tvk::math::Rect<int>(0, 0, 20, 20), clipped);
    EXPECT_EQ(clipped.width, 0);
    Heatmap::PlotHeatmapSprite(sprite, untouched, clipped, 40, 40);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(untouched.m_pixels[size_t(i)], 0u);
}

// Where the picture is narrower than a blob, or a blob starts exactly at
// column 0 and runs off the right, the clipped rectangle alone does not say
// which part of the blob shows: the stamp's own corner does.
TEST(HeatmapTest, BlobsCutOnTheFarSideStayInPlace) {
    Heatmap heatmap(2.0f);
    const Pix32& sprite = heatmap.GetHeatmapSprite(6);
    struct Case {
        int left, top, width, height;
    };
    for (const Case c : {Case{0, 0, 8, 8}, {-3, -2, 6, 7}, {2, -4, 9, 20}}) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
        Pix32 weights(c.width, c.height);
        tvk::math::Rect<int> clipped;
        tvk::math::Rect<int>(c.left, c.top, 13, 13).Clip(tvk::math::Rect<int>(0, 0, c.width, c.height), clipped);
        Heatmap::PlotHeatmapSprite(sprite, weights, clipped, c.left, c.top);
        for (int y = clipped.y; y < clipped.Bottom(); ++y) {
            for (int x = clipped.x; x < clipped.Right(); ++x) {
                ASSERT_EQ(At(weights, x, y), At(sprite, x - c.left, y - c.top)) << x << "," << y;
            }
        }
    }
}

TEST(HeatmapTest, PointsPastTheLimitAreIgnored) {
    Heatmap heatmap(2.0f);
    for (int i = 0; i < Heatmap::kMaxPoints; ++i) heatmap.AddDataPoint(5, 5);
    EXPECT_EQ(heatmap.GetCount(), 2048);
    heatmap.AddDataPoint(30, 30);  // the 2,049th
    EXPECT_EQ(heatmap.GetCount(), 2048);
    Pix32 target(40, 40);
    heatmap.Render(0, 0, target, 1.0f);
    EXPECT_EQ(At(target, 30, 10), 0xFF000000u);  // where the ignored point would be
    EXPECT_EQ(At(target, 5, 35), Opaque(Heatmap::GetColourForCount(1999)));
}

// A zoom so small that the radius rounds below one used to leave a deviation
// of 0 and weights of NaN; the smallest blob is 3 x 3 instead.
TEST(HeatmapTest, ATinyZoomDrawsTheSmallestBlob) {
    Heatmap heatmap(2.0f);
    heatmap.AddDataPoint(40, 40);
    Pix32 target(10, 10);
    heatmap.Render(0, 0, target, 0.05f);
    const Pix32& sprite = heatmap.GetHeatmapSprite(1);
    ASSERT_EQ(sprite.m_width, 3);
    EXPECT_EQ(At(sprite, 1, 1), 256u);
    EXPECT_LT(At(sprite, 0, 0), 256u);
    // Centre at (2, 8).
    EXPECT_EQ(At(target, 2, 8), Opaque(Heatmap::GetColourForCount(0)));
}

TEST(HeatmapTest, ClusterPicture) {
    Heatmap heatmap(2.5f);
    // A dense camp, a road of single visits and a few scattered points; one
    // cluster runs off the bottom-left corner.
    for (int i = 0; i < 40; ++i) heatmap.AddDataPoint(3210 + (i * 7) % 5, 3215 + (i * 3) % 4);
    for (int x = 3200; x < 3260; x += 2) heatmap.AddDataPoint(x, 3230 + (x / 2) % 3);
    for (int i = 0; i < 9; ++i) heatmap.AddDataPoint(3240 + i % 3, 3205 + i / 3);
    for (int i = 0; i < 12; ++i) heatmap.AddDataPoint(3196 + i % 2, 3197 + i % 3);
    Pix32 target(128, 96);
    heatmap.Render(3196, 3196, target, 2.0f);
    EXPECT_EQ(test::CompareWithGolden(target.m_pixels.data(), target.m_width, target.m_height,
                                      kGoldenDir + "/heatmap_clusters.png"),
              "");
}

}  // namespace
}  // namespace tvk::quellmark
