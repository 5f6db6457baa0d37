/*
 * Checks the colour code against hand-worked values: the table-driven packed HSL and HSV lookups,
 * the packed 32-bit arithmetic, the float HSL conversions and the byte layouts of the storage
 * type. The lookup tables are process-wide, so the tests that build them share a fixture that
 * removes them afterwards. Those tests seed std::rand where a build must be repeatable, and
 * otherwise accept the whole range the exponent may take. Misuse is checked by capturing asserts
 * and comparing their order and text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "math/colour/colour_hsl.h"
#include "math/colour/colour_storage.h"
#include "math/colour/marrow_colour.h"
#include "math/colour/packed_colour.h"

namespace tvk::math {
namespace {

// Builds a packed colour from its fields without masking, so h must be 0..63, s 0..7 and l 0..127;
// a larger value would run into the field above. Hsl(21, 7, 64) is 21504 + 896 + 64 = 22464.
uint16_t Hsl(int h, int s, int l) { return static_cast<uint16_t>((h << 10) | (s << 7) | l); }

// Leaves no table behind, so that the next test starts without one and draws its own exponent.
class MarrowColourTables : public ::testing::Test {
protected:
    void TearDown() override {
        // Destroying a missing table raises an assert, so each table is looked for first; a test
        // may have built one, both or neither.
        if (MarrowColour::HasHSLToRGBTable()) MarrowColour::DestroyHSLToRGBTable();
        if (MarrowColour::HasHSVToRGBTable()) MarrowColour::DestroyHSVToRGBTable();
    }
};

TEST_F(MarrowColourTables, HslTableFollowsTheJitteredPowerCurve) {
    std::srand(7);
    MarrowColour::InitHSLToRGBTable();
    for (int l = 0; l < 128; l += 9) {
        // Dark rows are black whatever the hue and saturation.
        EXPECT_EQ(MarrowColour::HSLToRGB(Hsl(l * 0 + 13, 5, 0)), 0u);
        for (int h = 0; h < 64; h += 7) {
            const uint32_t c = MarrowColour::HSLToRGB(Hsl(h, 3, l));
            EXPECT_EQ(c >> 24, 0u);
        }
    }
    // Pure hue 0 at full saturation: red channel dominates and follows
    // floor(q^power * 256) with power in [0.685, 0.715).
    const int l = 64;
    // Saturation 7 is taken at the middle of its step, 0.9375, and lightness 64 is 0.5, so q = 0.5
    // + 0.9375 - 0.46875 = 0.96875. Because q is below 1, the larger exponent gives the lower
    // bound. Here both bounds floor to 250.
    const float light = l / 128.0f, sat = 7 * 0.125f + 0.0625f;
    const float q = light + sat - light * sat;
    const uint32_t c = MarrowColour::HSLToRGB(Hsl(0, 7, l));
    const int red = (c >> 16) & 0xFF;
    EXPECT_GE(red, static_cast<int>(std::floor(std::pow(q, 0.715f) * 256.0f)));
    EXPECT_LE(red, static_cast<int>(std::floor(std::pow(q, 0.685f) * 256.0f)));
    EXPECT_GT(red, static_cast<int>((c >> 8) & 0xFF));
    EXPECT_GT(red, static_cast<int>(c & 0xFF));
    // Hue 21 of 64 (a third of a turn) is green.
    const uint32_t g = MarrowColour::HSLToRGB(Hsl(21, 7, l));
    EXPECT_GT((g >> 8) & 0xFF, (g >> 16) & 0xFF);
    EXPECT_GT((g >> 8) & 0xFF, g & 0xFF);
}

TEST_F(MarrowColourTables, RebuildWithTheSameSeedIsIdentical) {
    std::srand(99);
    MarrowColour::InitHSLToRGBTable();
    uint32_t first[64];
    // The step of 1021 is just under the 1024 entries of one hue, so the samples move through the
    // hues while their low bits change too. The last index, 63 * 1021 = 64323, still fits 16 bits.
    for (int i = 0; i < 64; ++i) first[i] = MarrowColour::HSLToRGB(static_cast<uint16_t>(i * 1021));
    MarrowColour::DestroyHSLToRGBTable();
    EXPECT_FALSE(MarrowColour::HasHSLToRGBTable());
    // The seed has to be set again before the next lookup, because that lookup is what builds the
    // table and draws the exponent.
    std::srand(99);
    // Lazy build on first lookup.
    EXPECT_EQ(MarrowColour::HSLToRGB(0), 0u);
    EXPECT_TRUE(MarrowColour::HasHSLToRGBTable());
    for (int i = 0; i < 64; ++i) EXPECT_EQ(MarrowColour::HSLToRGB(static_cast<uint16_t>(i * 1021)), first[i]);
}

// Each build draws its own exponent: lookups racing to build a missing table
// must all end up reading the one table, or one frame mixes two brightnesses.
TEST_F(MarrowColourTables, LookupsRacingToBuildATableAllReadOneTable) {
    // Holds one table's operations as plain function pointers, so the same race runs against both
    // tables; the lambdas below convert because they capture nothing.
    struct Case {
        const char* name;
        uint32_t (*lookup)();
        bool (*has)();
        void (*destroy)();
    };
    const Case cases[] = {
        {"hsl", [] { return MarrowColour::HSLToRGB(Hsl(0, 7, 64)); }, MarrowColour::HasHSLToRGBTable,
         MarrowColour::DestroyHSLToRGBTable},
        {"hsv", [] { return MarrowColour::HSVToRGB(Hsl(0, 7, 64)); }, MarrowColour::HasHSVToRGBTable,
         MarrowColour::DestroyHSVToRGBTable},
    };
    constexpr int kThreads = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 20; ++round) {
            // Every round must start with the table missing, or the threads would merely read a
            // finished one and nothing would race.
            if (c.has()) c.destroy();
            // A starting gate: each thread counts itself in and spins until go is set, so that the
            // lookups begin as close together as possible.
            std::atomic<int> ready{0};
            std::atomic<bool> go{false};
            // Sized before the threads start, so the vector never reallocates under them. Each
            // thread writes only its own element, and the elements are read after the joins, so no
            // lock is needed.
            std::vector<uint32_t> seen(kThreads);
            std::vector<std::thread> threads;
            for (int i = 0; i < kThreads; ++i) {
                // The index is captured by value because the loop goes on changing it; the rest
                // can be captured by reference because all threads are joined within the round.
                threads.emplace_back([&, i] {
                    ++ready;
                    while (!go.load()) std::this_thread::yield();
                    seen[size_t(i)] = c.lookup();
                });
            }
            while (ready.load() < kThreads) std::this_thread::yield();
            go = true;
            // The joins come before the first ASSERT: a failing ASSERT returns from the test, and
            // destroying a thread that is still joinable ends the process.
            for (std::thread& t : threads) t.join();
            for (int i = 1; i < kThreads; ++i) ASSERT_EQ(seen[size_t(i)], seen[0]) << "round " << round;
            // The table that stays is the one they read.
            ASSERT_EQ(c.lookup(), seen[0]) << "round " << round;
        }
    }
}

// Relies on starting without tables, which the fixture's teardown provides. Captured asserts are
// compared by position, so the order of the calls matters, and by source text, so renaming the
// table members changes the expected strings.
TEST_F(MarrowColourTables, MisuseIsReported) {
    test::AssertCapture capture;
    MarrowColour::DestroyHSLToRGBTable();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_HSLToRGB");
    MarrowColour::InitHSLToRGBTable();
    MarrowColour::InitHSLToRGBTable();
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[1].expression, "!m_HSLToRGB");
    MarrowColour::DestroyHSVToRGBTable();
    EXPECT_EQ(capture.Asserts()[2].expression, "m_HSVToRGB");
    MarrowColour::InitHSVToRGBTable();
    MarrowColour::InitHSVToRGBTable();
    EXPECT_EQ(capture.Asserts()[3].expression, "!m_HSVToRGB");
    // The first index past the table is reported as the fifth assert and yields 0, unlike a real
    // entry, whose top byte is 0xFF.
    EXPECT_EQ(MarrowColour::HSVToRGB(65536), 0u);
    EXPECT_EQ(capture.Count(), 5u);
}

TEST_F(MarrowColourTables, HsvTable) {
    std::srand(3);
    // Value 0 is black with an opaque top byte; lazily built.
    EXPECT_EQ(MarrowColour::HSVToRGB(Hsl(10, 4, 0)), 0xFF000000u);
    // Stepping by 997 samples the table across all its hues without visiting every entry.
    for (uint32_t i = 0; i < 65536; i += 997) EXPECT_EQ(MarrowColour::HSVToRGB(i) >> 24, 0xFFu);
    // Hue step 0, full saturation, bright: red with a little green, no blue
    // beyond v (1 - s).
    const uint32_t c = MarrowColour::HSVToRGB(Hsl(0, 7, 127));
    EXPECT_GT((c >> 16) & 0xFF, 240u);
    EXPECT_LT(c & 0xFF, 40u);
    // Hue step 21 of 64 lands in the green sector.
    const uint32_t g = MarrowColour::HSVToRGB(Hsl(21, 7, 127));
    EXPECT_GT((g >> 8) & 0xFF, (g >> 16) & 0xFF);
}

TEST(MarrowColour, RGBToHSL) {
    struct Case { uint32_t rgb; int hue, sat, light; };
    // The expected fields agree with byte values cut to the field widths. Blue lies two thirds of
    // a turn round, byte 170, and 170 / 4 gives 42; a pure primary has lightness byte 127, and 127
    // / 2 gives 63.
    const Case cases[] = {
        {0xFF0000, 0, 7, 63},
        {0x0000FF, 42, 7, 63},
        {0x000000, 0, 0, 0},
        {0xFFFFFF, 0, 0, 127},
        {0xFF00FF, 53, 7, 63},   // red maximum, green < blue: -1/6 turn wraps to byte 213
        {0xFF0033, 61, 7, 63},
        {0xFF6969, 0, 3, 90},    // lightness byte 180: saturation halved
        {0xFF6767, 0, 7, 89},    // lightness byte 179: saturation kept
    };
    for (const Case& c : cases) {
        const uint16_t hsl = MarrowColour::RGBToHSL(c.rgb);
        EXPECT_EQ(hsl >> 10, c.hue) << std::hex << c.rgb;
        EXPECT_EQ((hsl >> 7) & 7, c.sat) << std::hex << c.rgb;
        EXPECT_EQ(hsl & 127, c.light) << std::hex << c.rgb;
    }
}

TEST(MarrowColour, AmbientAndTint) {
    // An ambient of 128 is neutral: 100 * 64 / 128 = 50, while 512 would give 400 and is held at
    // the field's maximum of 127.
    EXPECT_EQ(MarrowColour::HSLAdjustAmbient(Hsl(5, 3, 100), 64), Hsl(5, 3, 50));
    EXPECT_EQ(MarrowColour::HSLAdjustAmbient(Hsl(5, 3, 100), 512), Hsl(5, 3, 127));
    const uint16_t in = Hsl(20, 4, 60);
    EXPECT_EQ(MarrowColour::HSLAdjustTint(in, -1, -1, -1, 128), in);
    EXPECT_EQ(MarrowColour::HSLAdjustTint(in, 40, 7, 10, 0), in);
    EXPECT_EQ(MarrowColour::HSLAdjustTint(in, 40, 7, 10, 128), Hsl(40, 7, 10));
    // Halfway, floored: lightness 60 + floor(-50 * 64 / 128) = 35; hue 20 + 10.
    EXPECT_EQ(MarrowColour::HSLAdjustTint(in, 40, -1, 10, 64), Hsl(30, 4, 35));
    // Floor rounds a negative step down: 60 + floor(-1 * 1 / 128) = 59.
    EXPECT_EQ(MarrowColour::HSLAdjustTint(in, -1, -1, 59, 1), Hsl(20, 4, 59));
}

TEST(MarrowColour, GammaCorrectKeepsAlpha) {
    // Power 1 must return each channel exactly, which works because dividing by 256 and
    // multiplying back loses nothing in floating point.
    EXPECT_EQ(MarrowColour::GammaCorrectQMRK(0x80FF8000u, 1.0), 0x80FF8000u);
    const uint32_t g = MarrowColour::GammaCorrectQMRK(0x12408000u, 2.0);
    EXPECT_EQ(g >> 24, 0x12u);
    EXPECT_EQ((g >> 16) & 0xFF, 16u);   // (64/256)^2 * 256
    EXPECT_EQ((g >> 8) & 0xFF, 64u);    // (128/256)^2 * 256
    EXPECT_EQ(g & 0xFF, 0u);
}

// Each channel as pow(c / 256, power) * 256 cut to a byte, whichever powers
// came before: the channel values of one power are kept for the next call.
TEST(MarrowColour, GammaCorrectMatchesTheFormulaForEveryChannelAsThePowerChanges) {
    // The order matters: 2.2 twice in a row exercises reuse of the kept values, and returning to
    // 2.2 and 0.5 after other powers would expose stale ones. Power 0 makes every channel 1 * 256,
    // whose low byte is 0.
    const double powers[] = {2.2, 2.2, 0.5, 1.0, 2.2, 0.0, 3.75, 0.5};
    for (const double power : powers) {
        for (uint32_t c = 0; c < 256; ++c) {
            const uint32_t want = uint32_t(int(std::pow(double(c) / 256.0, power) * 256.0)) & 0xFFu;
            // The three channels carry different values, so a swapped channel shows up. Each still
            // runs through all 256 values as c does; for blue that holds because 7 is odd.
            const uint32_t argb = 0x5A000000u | (c << 16) | ((255 - c) << 8) | ((c * 7) & 0xFF);
            const uint32_t got = MarrowColour::GammaCorrectQMRK(argb, power);
            ASSERT_EQ((got >> 16) & 0xFF, want) << power << " " << c;
            ASSERT_EQ((got >> 8) & 0xFF, uint32_t(int(std::pow(double(255 - c) / 256.0, power) * 256.0)) & 0xFFu);
            ASSERT_EQ(got & 0xFF, uint32_t(int(std::pow(double((c * 7) & 0xFF) / 256.0, power) * 256.0)) & 0xFFu);
            ASSERT_EQ(got >> 24, 0x5Au);
        }
    }
}

TEST(PackedColour, ChannelArithmetic) {
    const uint32_t x = 0x80402011u;
    EXPECT_EQ(Multiply(0xFFFFFFFFu, x), x);
    EXPECT_EQ(Multiply(x, 0xFFFFFFFFu), x);
    // Channel by channel: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, 128 * 64 / 255 = 32 and 0.
    EXPECT_EQ(Multiply(0xFF808000u, 0x80FF4080u), 0x80802000u);
    // Red would be 0x110 and saturates; alpha stays 0x05 whatever the second colour holds.
    EXPECT_EQ(Add(0xF0101005u, 0x20202099u), 0xFF303005u);
    EXPECT_EQ(Subtract(0x10503005u, 0x20202099u), 0x00301005u);
    EXPECT_EQ(Multiply(0x80402011u, 2.0f), 0xFF804011u);
    EXPECT_EQ(Multiply(0x80402011u, 0.5f), 0x40201011u);
    EXPECT_EQ(MultiplyAlpha(0x112233FFu, 0.5f), 0x1122337Fu);
    EXPECT_EQ(InterpolateRGBA(0x00000000u, 0xFF804020u, 0.5f), 0x7F402010u);
    EXPECT_EQ(InterpolateRGBA(0x10203040u, 0x50607080u, 0.0f), 0x10203040u);
    test::AssertCapture capture;
    // Each call breaks just one of the two range checks, so two captured asserts are expected, in
    // call order.
    MultiplyAlpha(0x112233FFu, 1.5f);
    MultiplyAlpha(0x112233FFu, -0.5f);
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "amount <= 1.f");
    EXPECT_EQ(capture.Asserts()[1].expression, "amount >= 0.f");
}

TEST(PackedColour, FaceColourOffset) {
    EXPECT_EQ(ApplyOffsetToFaceColour(0x123456u, 200, 256, 0), 0xFFFFFFu);
    EXPECT_EQ(ApplyOffsetToFaceColour(0x123456u, -5, 256, 0), 0u);
    // Full weight replaces the colour, and 64 doubled is 0x80 in each channel.
    EXPECT_EQ(ApplyOffsetToFaceColour(0x123456u, 64, 256, 0), 0x808080u);
    EXPECT_EQ(ApplyOffsetToFaceColour(0x123456u, 64, 0, 0), 0x123456u);
    // Half weight: each channel the mean of the two.
    EXPECT_EQ(ApplyOffsetToFaceColour(0x000000u, 127, 128, 0), 0x7F7F7Fu);
    // Brightness 256 doubles each channel and 128 makes it one and a half times as bright; 0x80
    // doubled would be 0x100 and stops at 0xFF.
    EXPECT_EQ(ApplyOffsetToFaceColour(0x204080u, 0, 0, 256), 0x4080FFu);
    EXPECT_EQ(ApplyOffsetToFaceColour(0x204080u, 0, 0, 128), 0x3060C0u);
}

TEST(PackedColour, FloatConversions) {
    // The conversion truncates: 0.5 * 255 = 127.5 becomes 0x7F. The storage type tested further
    // down rounds and gives 0x80 for the same input.
    EXPECT_EQ(R8G8B8A8FromColour4(Vector4T<float>(1.0f, 0.5f, 0.0f, 1.0f)), 0xFF7F00FFu);
    const Vector4T<float> c = Colour4FromA8R8G8B8(0x80FF0000u);
    EXPECT_NEAR(c.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c.w, 128 / 255.0f, 1e-6f);
    const Vector4T<float> d = Colour4FromR8G8B8A8(0x00FF0080u);
    EXPECT_NEAR(d.y, 1.0f, 1e-6f);
    EXPECT_NEAR(d.w, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(Colour3FromR8G8B8A8(0x0000FF00u).z, 1.0f, 1e-6f);
}

TEST(ColourHsl, RoundTripsAndGrey) {
    const Vector4T<float> grey = HSLToRGB({0.3f, 0.0f, 0.4f}, 0.7f);
    EXPECT_EQ(grey, Vector4T<float>(0.4f, 0.4f, 0.4f, 0.7f));
    // Has a colour for each channel being the largest, and a grey, which has no hue to recover.
    const Vector3T<float> colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, 0.4f, 0.9f}, {0.9f, 0.1f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    for (const auto& rgb : colours) {
        const ColourHSL hsl = RGBToHSL(rgb);
        const Vector4T<float> back = HSLToRGB(hsl, 1.0f);
        EXPECT_NEAR(back.x, rgb.x, 1e-5f);
        EXPECT_NEAR(back.y, rgb.y, 1e-5f);
        EXPECT_NEAR(back.z, rgb.z, 1e-5f);
    }
    const ColourHSL magenta = RGBToHSL({1, 0, 0.5f});  // green < blue: hue wraps past 1
    EXPECT_NEAR(magenta.hue, 11.0f / 12.0f, 1e-6f);
    // A hue of -0.9 wraps to 0.1, on the rising edge, where the result is 0 + (1 - 0) * 6 * 0.1 =
    // 0.6.
    EXPECT_FLOAT_EQ(HueToRGB(0.0f, 1.0f, -0.9f), 0.6f);
}

TEST(ColourStorage, LayoutsPlaceBytes) {
    const ColourStorage8888<RGBA8StorageLayout> rgba(0x11u, 0x22u, 0x33u, 0x44u);
    const ColourStorage8888<ARGB8StorageLayout> argb(0x11u, 0x22u, 0x33u, 0x44u);
    const ColourStorage8888<ABGR8StorageLayout> abgr(0x11u, 0x22u, 0x33u, 0x44u);
    EXPECT_EQ(rgba.GetValue(), 0x11223344u);
    EXPECT_EQ(argb.GetValue(), 0x44112233u);
    EXPECT_EQ(abgr.GetValue(), 0x44332211u);
    // The layouts are defined on the 32-bit value, so byte 0 in memory is its lowest byte; these
    // three checks expect a little-endian machine.
    EXPECT_EQ(rgba.bytes[0], 0x44);
    EXPECT_EQ(argb.bytes[0], 0x33);
    EXPECT_EQ(abgr.bytes[0], 0x11);
    // Converting between layouts keeps each channel's meaning and moves its byte, so the result
    // equals the colour built directly in the new layout.
    const ColourStorage8888<ABGR8StorageLayout> moved(rgba);
    EXPECT_EQ(moved, abgr);
    EXPECT_EQ(ColourStorage8888<RGBA8StorageLayout>(0x11223344u), rgba);
    EXPECT_EQ(ColourStorage8888<RGBA8StorageLayout>(300u, 0u, 0u, 255u).Red(), 255);
    // Floats are clamped and rounded to nearest: 127.5 becomes 0x80, and 0.002 * 255 = 0.51
    // becomes 1.
    const ColourStorage8888<RGBA8StorageLayout> f(0.5f, 1.5f, -0.2f, 0.002f);
    EXPECT_EQ(f.GetValue(), 0x80FF0001u);
    // Channels with no int to convert to: far out of range, infinite, not a number.
    const float kInf = std::numeric_limits<float>::infinity();
    const ColourStorage8888<RGBA8StorageLayout> wild(3e38f, -3e38f, kInf, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(wild.GetValue(), 0xFF00FF00u);
    EXPECT_EQ(ColourStorage8888<RGBA8StorageLayout>(-kInf, 1e10f, 0.999f, 1.0f).GetValue(), 0x00FFFFFFu);
    EXPECT_EQ(ColourStorage8888<RGBA8StorageLayout>(Vector3T<float>(1, 0, 0)).GetValue(), 0xFF0000FFu);
}

TEST(ColourStorage, RedGreenGradient) {
    using C = ColourStorage8888<RGBA8StorageLayout>;
    struct Case { int value, low, high; uint32_t rgba; };
    // For 25 in 0..100, e = 25 * 255 / 100 = 63; green is 2 * 63 = 0x7E and red, 510 - 126 = 384,
    // is held at 0xFF. The INT32 rows have spans or distances that do not fit an int.
    const Case cases[] = {
        {0, 0, 100, 0xFF0040FFu},     // at low: red
        {-50, 0, 100, 0xFF0040FFu},   // below low: clamped to red
        {25, 0, 100, 0xFF7E40FFu},    // e = 63
        {100, 0, 100, 0x00FF40FFu},   // at high: e = 255, red 510 - 510 = 0
        {150, 0, 100, 0x7F80FFFFu},   // above high: e = 127
        {100, 100, 0, 0xFF0040FFu},   // reversed ends: the ramp runs backwards
        // Figures far outside the ramp saturate instead of overflowing.
        {-24051802, 0, 800, 0xFF0040FFu},
        {INT32_MAX, 0, 100, 0x8080FFFFu},
        {INT32_MIN, INT32_MAX, INT32_MIN, 0x00FF40FFu},
        {INT32_MAX, INT32_MIN, INT32_MAX, 0x00FF40FFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(C::RedGreenGradient(c.value, c.low, c.high).GetValue(), c.rgba) << c.value;
    }
    // Equal ends leave no span to divide by, so the setter must keep the colour it had.
    C unchanged(0x01020304u);
    unchanged.SetRedGreenGradient(5, 0, 0);
    EXPECT_EQ(unchanged.GetValue(), 0x01020304u);
    // Equal non-zero ends leave the colour alone instead of recursing.
    unchanged.SetRedGreenGradient(5, 7, 7);
    EXPECT_EQ(unchanged.GetValue(), 0x01020304u);
}

}  // namespace
}  // namespace tvk::math
