/*
 * Drives the title screen fire against small in-memory canvases and compares palettes, heat grids,
 * cooling maps and pixels with values worked out by hand. Some tests go through RenderFlames,
 * which takes a column and a clock reading, advances the fire by the time since the last reading
 * and then draws it. Others plant a grid, timer or tick through the ForTesting setters and call
 * UpdateFlames, DrawFlames, Blur or DoBlend directly. The flames draw from the global generator
 * math::g_Rand, so a repeatable result depends on when it is seeded and on nothing else drawing
 * from it in between.
 */
#include "quellclient/titlescreen/title_flames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cachegen/sprite_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

namespace tvk::quellmark {
namespace {

constexpr uint32_t BACKGROUND = 0xFF102030u;

struct Canvas {
    // pix is built over pixels, so pixels must stay declared first: members are constructed in
    // declaration order, whatever the initialiser list says.
    Canvas(int width, int height) : pixels(size_t(width) * size_t(height)), pix(pixels, width, height) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = BACKGROUND;
    }
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D pix;
};

std::unique_ptr<TitleFlames> MakeFlames(int seed, Array<graphics::Pix8> images = {}) {
    // Seeding has to come before construction, because the constructor already draws random
    // numbers for its first cooling map.
    math::g_Rand.SetSeed(seed);
    return std::make_unique<TitleFlames>(std::move(images));
}

// Twelve 8 x 8 solid glyphs from a sprite file written by the fixture encoder.
Array<graphics::Pix8> Glyphs() {
    const std::vector<uint8_t> bytes = cachegen::SolidSpriteFile(8, 8, 0xFFFFFF, TitleFlames::GLYPH_CHOICES);
    GamePacket packet(bytes.data(), bytes.size());
    return graphics::pixloader::Makepix8Array(packet);
}

TEST(TitleFlamesTest, PalettesFollowTheirFourRuns) {
    auto flames = MakeFlames(1);
    struct Case { size_t index; uint32_t fire, green, blue; };
    // Each run of 64 entries raises one more channel by 4 per entry. Fire entry 100 is in the
    // second run, so red is full and green is (100 - 64) * 4 = 0x90. A run ends at 63 * 4 = 0xFC
    // and the next starts with that channel at 0xFF. Green and blue use the same ramp with the
    // channels in another order.
    const Case cases[] = {
        {0, 0x000000, 0x000000, 0x000000},   {1, 0x040000, 0x000400, 0x000004},
        {63, 0xFC0000, 0x00FC00, 0x0000FC},  {64, 0xFF0000, 0x00FF00, 0x0000FF},
        {100, 0xFF9000, 0x00FF90, 0x9000FF}, {127, 0xFFFC00, 0x00FFFC, 0xFC00FF},
        {128, 0xFFFF00, 0x00FFFF, 0xFF00FF}, {191, 0xFFFFFC, 0xFCFFFF, 0xFFFCFF},
        {192, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {255, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flames->GetFirePalette()[c.index], c.fire) << c.index;
        EXPECT_EQ(flames->GetGreenPalette()[c.index], c.green) << c.index;
        EXPECT_EQ(flames->GetBluePalette()[c.index], c.blue) << c.index;
    }
}

TEST(TitleFlamesTest, MergeMovesTowardTheSecondColourByWeight) {
    struct Case { uint32_t a, b; int weight; uint32_t expected; };
    // The weight runs from 0 to 256, not 255, so both ends give a colour back exactly. Each
    // channel is (a * (256 - weight) + b * weight) / 256 rounded down: 0x11 and 0x44 at weight 64
    // give (17 * 192 + 68 * 64) / 256 = 29, or 0x1D.
    const Case cases[] = {
        {0xFF0000, 0x0000FF, 0, 0xFF0000},   {0xFF0000, 0x0000FF, 256, 0x0000FF},
        {0xFFFFFF, 0x000000, 128, 0x7F7F7F}, {0x000000, 0xFF9000, 128, 0x7F4800},
        {0x112233, 0x445566, 64, 0x1D2E3F},  {0x00FF00, 0xFFFFFF, 255, 0xFEFFFE},
        {0xFF00FF, 0xFF00FF, 100, 0xFF00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uint32_t(TitleFlames::Merge(int(c.a), int(c.b), c.weight)), c.expected)
            << std::hex << c.a << " " << c.b << " " << std::dec << c.weight;
    }
}

TEST(TitleFlamesTest, FirstRenderDrawsTheBlankFireWithoutAdvancing) {
    auto flames = MakeFlames(77);
    Canvas canvas(765, 503);
    // Taken after construction, which uses up random numbers itself; an unchanged seed then shows
    // that the render made no fire step.
    const int seed = math::g_Rand.GetSeed();
    flames->RenderFlames(0, 500, canvas.pix);
    EXPECT_EQ(math::g_Rand.GetSeed(), seed);
    EXPECT_EQ(flames->GetSineCounter(), 0);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) ASSERT_EQ(canvas.pixels[i], BACKGROUND) << i;
    EXPECT_EQ(flames->GetCurrentPalette(), flames->GetFirePalette());
}

TEST(TitleFlamesTest, TwoCallsWithOneTimeAdvanceOnceAndDrawTheSamePictureTwice) {
    auto flames = MakeFlames(5);
    Canvas canvas(765, 503);
    flames->RenderFlames(100, 500, canvas.pix);
    flames->RenderFlames(100, 501, canvas.pix);
    const int seed = math::g_Rand.GetSeed();
    // The clock has not moved since the last call, so this one draws the same grid 300 columns
    // further right. That is how two sides can share one fire without it burning twice as fast.
    flames->RenderFlames(400, 501, canvas.pix);
    EXPECT_EQ(flames->GetSineCounter(), 1);
    EXPECT_EQ(math::g_Rand.GetSeed(), seed);

    int lit = 0;
    for (int y = 0; y < 503; ++y) {
        for (int x = 50; x < 250; ++x) {
            ASSERT_EQ(canvas.pix.GetPixel(x, y), canvas.pix.GetPixel(x + 300, y)) << x << "," << y;
            if (canvas.pix.GetPixel(x, y) != BACKGROUND) ++lit;
        }
    }
    // Without a lit pixel the comparison above would also pass on two empty pictures.
    EXPECT_GT(lit, 0);
}

TEST(TitleFlamesTest, OnlySmallForwardStepsAdvance) {
    struct Case { int first, second; int expectedSteps; };
    // A step counts when the clock moves forward by 1 to 255. From 100, a reading of 355 advances
    // 255 steps, while 356 is a jump of 256 and advances none, as does a clock that stands still
    // or runs back.
    const Case cases[] = {{100, 101, 1}, {100, 355, 255}, {100, 356, 0}, {100, 1000, 0}, {100, 99, 0}, {100, 100, 0}};
    for (const Case& c : cases) {
        auto flames = MakeFlames(9);
        Canvas canvas(300, 300);
        // Fresh flames have no earlier reading to measure from, so this call sets the starting
        // time and the second one makes the step.
        flames->RenderFlames(0, c.first, canvas.pix);
        flames->RenderFlames(0, c.second, canvas.pix);
        EXPECT_EQ(flames->GetSineCounter(), c.expectedSteps) << c.first << " -> " << c.second;
    }
}

// A single step that lands on an even tick leaves its spark pending, and the next step spends it:
// 102 leaves 1 and 103 brings it back to 0. The rows share one object, so each expected count
// depends on the rows before it.
TEST(TitleFlamesTest, SingleStepsSparkOnlyOnOddTicks) {
    auto flames = MakeFlames(3);
    Canvas canvas(300, 300);
    struct Step { int time; int pending; };
    // A two-tick step always sparks, whatever the parity.
    const Step steps[] = {{100, 0}, {101, 0}, {102, 1}, {103, 0}, {104, 1}, {105, 0}, {106, 1}, {108, 0}, {109, 0}};
    for (const Step& s : steps) {
        flames->RenderFlames(0, s.time, canvas.pix);
        EXPECT_EQ(flames->GetPendingSparks(), s.pending) << s.time;
    }
}

TEST(TitleFlamesTest, ColourTimersBlendInHoldAndBlendOut) {
    auto flames = MakeFlames(4);
    const auto& fire = flames->GetFirePalette();
    const auto& green = flames->GetGreenPalette();
    struct Case { int timer; int weightTowardGreen; };
    // The timer counts down from 1024. Down to 769 the weight toward green is 1024 - timer, so 900
    // gives 124; down to 257 the palette is plain green; from 256 on it returns to fire with
    // weight 256 - timer. The phases meet without a jump, since both formulas give pure green at
    // 768 and 256.
    const Case cases[] = {{1024, 0}, {900, 124}, {769, 255}, {768, 256}, {300, 256}, {256, 256}, {100, 100}, {1, 1}};
    for (const Case& c : cases) {
        flames->DoBlend(c.timer, green);
        // Steps of 17 sample 16 entries, including both ends, 0 and 255.
        for (size_t i = 0; i < 256; i += 17) {
            const uint32_t expected =
                c.timer > 768 ? uint32_t(TitleFlames::Merge(int(fire[i]), int(green[i]), c.weightTowardGreen))
                : c.timer > 256 ? green[i]
                                : uint32_t(TitleFlames::Merge(int(green[i]), int(fire[i]), 256 - c.timer));
            EXPECT_EQ(flames->GetCurrentPalette()[i], expected) << c.timer << " " << i;
        }
    }
}

TEST(TitleFlamesTest, ATimerSteppingBelowZeroCountsAsIdle) {
    auto flames = MakeFlames(4);
    flames->SetTimersForTesting(2, 0);
    flames->SetTickForTesting(0);
    // One tick takes 4 from a running timer, so 2 becomes -2 without ever being exactly 0. An idle
    // test for equality with 0 would miss it.
    flames->UpdateFlames(1);
    // Idle again: a new change may have been rolled, nothing else.
    EXPECT_TRUE(flames->GetGreenTimer() == -2 || flames->GetGreenTimer() == 1024) << flames->GetGreenTimer();
    Canvas canvas(300, 300);
    // The update may have rolled a new change and left 1024, so the negative value is put back to
    // make sure the draw sees it.
    flames->SetTimersForTesting(-2, 0);
    flames->DrawFlames(0, canvas.pix);
    EXPECT_EQ(flames->GetCurrentPalette(), flames->GetFirePalette());
}

TEST(TitleFlamesTest, AFlamePartlyOffTheTargetDrawsOnlyItsVisibleColumns) {
    TitleFlames::Grid hot;
    // Cells of heat 0 are not drawn, so a grid without any zeros makes every covered pixel differ
    // from the background.
    hot.fill(255);
    struct Case { int width; int x; int firstLit; int endLit; };
    // The flame is 128 columns wide: at x = -50 it ends before column 78, at 700 the target cuts
    // it off at 765, and at -200 it ends at -72 with nothing to show.
    const Case cases[] = {{100, -50, 0, 78}, {765, 700, 700, 765}, {765, -200, 0, 0}, {300, 40, 40, 168}};
    for (const Case& c : cases) {
        auto flames = MakeFlames(6);
        flames->SetFlameBufferForTesting(hot);
        Canvas canvas(c.width, 280);
        flames->DrawFlames(c.x, canvas.pix);
        for (int y = 0; y < 280; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const bool lit = y >= 9 && y <= 262 && x >= c.firstLit && x < c.endLit;
                ASSERT_EQ(canvas.pix.GetPixel(x, y) != BACKGROUND, lit) << c.x << ": " << x << "," << y;
            }
        }
    }
}

TEST(TitleFlamesTest, HottestCellsBlendAlmostFullyAndAreOpaque) {
    TitleFlames::Grid grid{};
    grid[0] = 255;  // row 0 is drawn on screen row 9
    grid[1] = 128;
    auto flames = MakeFlames(6);
    flames->SetFlameBufferForTesting(grid);
    Canvas canvas(200, 300);
    // Puts a pixel with zero alpha under the second cell, so the expected 0xFF alpha has to come
    // from the flame and not from the target.
    canvas.pix.SetPixel(11, 9, 0x00000000u);
    flames->DrawFlames(10, canvas.pix);
    // 255 of the white palette entry over 1 of the background.
    EXPECT_EQ(canvas.pix.GetPixel(10, 9), 0xFFFEFEFEu);
    // Entry 128 (0xFFFF00) half over black.
    EXPECT_EQ(canvas.pix.GetPixel(11, 9), 0xFF7F7F00u);
    EXPECT_EQ(canvas.pix.GetPixel(12, 9), BACKGROUND);
}

TEST(TitleFlamesTest, AShortTargetKeepsTheRowsItHas) {
    TitleFlames::Grid hot;
    hot.fill(255);
    auto flames = MakeFlames(6);
    flames->SetFlameBufferForTesting(hot);
    // With the first grid row on screen row 9, twenty rows have room for eleven rows of fire, 9 to
    // 19.
    Canvas canvas(200, 20);
    flames->DrawFlames(0, canvas.pix);
    EXPECT_NE(canvas.pix.GetPixel(0, 19), BACKGROUND);
    EXPECT_EQ(canvas.pix.GetPixel(0, 8), BACKGROUND);
}

TEST(TitleFlamesTest, BlurDividesByTheFullWindowAtTheEdges) {
    auto flames = MakeFlames(8);
    TitleFlames::Grid grid{};
    grid[size_t(64 + 128 * 128)] = 900;  // one cell mid-grid
    grid[0] = 900;                       // one in the corner
    flames->SetFlameBufferForTesting(grid);
    flames->Blur(1);
    const auto& out = flames->GetFlameBuffer();
    // 900 / 3 across, then / 3 down: every cell of the 3 x 3 box holds 100.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(out[size_t(64 + dx + 128 * (128 + dy))], 100);
    EXPECT_EQ(out[size_t(66 + 128 * 128)], 0);
    // The corner keeps only the part of its box inside the grid.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 100);
    EXPECT_EQ(out[128], 100);
    EXPECT_EQ(out[2], 0);
}

TEST(TitleFlamesTest, APassedCoolingTurnPunchesAGlyphIntoANewMap) {
    auto flames = MakeFlames(11, Glyphs());
    EXPECT_NE(flames->GetCoolingMap()[size_t(16 + 16 * 128)], -1);
    flames->SetTickForTesting(0);
    // The offset moves one row of 128 cells per tick, so 255 + 1 ticks bring it to 256 * 128 =
    // 32768. That value is still allowed; the tick after it makes the new map and leaves the
    // offset at 128.
    flames->UpdateFlames(255);
    flames->UpdateFlames(1);
    EXPECT_EQ(flames->GetCoolingOffset(), 32768);
    flames->UpdateFlames(1);
    EXPECT_EQ(flames->GetCoolingOffset(), 128);
    const auto& cooling = flames->GetCoolingMap();
    // The twelve glyphs are all alike, so the block is the same whichever one the random choice
    // picks.
    for (int y = 16; y < 24; ++y)
        for (int x = 16; x < 24; ++x) EXPECT_EQ(cooling[size_t(x + y * 128)], 0) << x << "," << y;
    int warm = 0;
    for (int x = 24; x < 120; ++x) warm += cooling[size_t(x + 100 * 128)] != 0 ? 1 : 0;
    EXPECT_GT(warm, 0);
}

TEST(TitleFlamesTest, FewerGlyphsThanChoicesStillMakeCoolingMaps) {
    auto flames = MakeFlames(12);
    flames->SetTickForTesting(1);
    // The forty calls cover 10200 ticks, many turns of 256, so new maps are made repeatedly with
    // an empty image list to choose from.
    for (int i = 0; i < 40; ++i) flames->UpdateFlames(255);
    EXPECT_LE(flames->GetCoolingOffset(), 32768);
    flames->Close();
    EXPECT_EQ(flames->GetCoolingOffset(), 0);
    EXPECT_EQ(flames->GetPendingSparks(), 0);
}

// The cooling map made at set-up against the rule cell by cell: the seeds
// drawn from the same random stream, twenty passes of the four-neighbour
// average over the interior, the border as seeded.
TEST(TitleFlamesTest, SetUpSmoothsTheSeededCoolingMapByTheNeighbourRule) {
    constexpr int W = TitleFlames::WIDTH, H = TitleFlames::HEIGHT;
    math::g_Rand.SetSeed(77);
    std::vector<int32_t> grid(size_t(W) * H, 0), scratch(size_t(W) * H, 0);
    for (int i = 0; i < 5000; ++i) {
        // The position is drawn before the value, in a statement of its own. Folding both into one
        // assignment would draw the value first and put the two sequences out of step. A position
        // that comes up twice keeps its later value.
        const int position = math::g_Rand.Rand(W * H);
        grid[size_t(position)] = math::g_Rand.Rand(256);
    }
    std::vector<int32_t>* from = &grid;
    // The scratch border stays 0 and the seeded border stays in grid, so passes read the two in
    // turn. Copying the border across would change the cells next to it.
    std::vector<int32_t>* to = &scratch;
    // The number of passes is even, so the last one writes into grid, which is what gets compared
    // below.
    for (int pass = 0; pass < 20; ++pass) {
        // Leaving out the outermost cells keeps all four neighbour indexes inside the grid.
        for (int y = 1; y < H - 1; ++y)
            for (int x = 1; x < W - 1; ++x) {
                const size_t i = size_t(x + y * W);
                (*to)[i] = ((*from)[i - 1] + (*from)[i + 1] + (*from)[i - W] + (*from)[i + W]) / 4;
            }
        std::swap(from, to);
    }
    // Restarts the generator with the seed used above, so the constructor sees the same numbers.
    // No glyphs are passed, so the map is compared as smoothed.
    auto flames = MakeFlames(77);
    const auto& cooling = flames->GetCoolingMap();
    for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(cooling[i], grid[i]) << "cell " << i;
}

TEST(TitleFlamesTest, SameSeedBurnsTheSameFire) {
    auto first = MakeFlames(21);
    Canvas a(300, 300);
    for (int t = 1; t < 40; ++t) first->RenderFlames(0, t, a.pix);
    // Made only after the first fire has finished, because both draw from one generator and
    // interleaved steps would take each other's numbers.
    auto second = MakeFlames(21);
    Canvas b(300, 300);
    for (int t = 1; t < 40; ++t) second->RenderFlames(0, t, b.pix);
    EXPECT_EQ(first->GetFlameBuffer(), second->GetFlameBuffer());
    EXPECT_EQ(first->GetRowOffsets(), second->GetRowOffsets());
}

}  // namespace
}  // namespace tvk::quellmark
