/*
 * Checks the fixed-point sine and cosine tables, scaled by 65536, and the conversions from their
 * angle unit, 2048 to a turn, into degrees and radians.
 */
#include "quellmark/torvik3/sound/legacy_trig_tables.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using tvk::quellmark::util::LegacyTrigTables;

TEST(LegacyTrigTables, TablesHoldSixteenSixteenSinesAndCosines) {
    // Fills the tables, so it has to come before the reads below.
    LegacyTrigTables::Init();
    struct Case {
        int angle;
        int sin;
        int cos;
    };
    // Values are truncated toward zero, so the quarter turns are exact and
    // the negative ones are not rounded away from zero.
    for (const Case& c : {Case{0, 0, 65536}, Case{512, 65536, 0}, Case{1024, 0, -65536}, Case{1536, -65536, 0},
                          Case{256, 46340, 46340}, Case{1, 201, 65535}, Case{2047, -201, 65535}}) {
        // Angle 256 is an eighth of a turn: 65536 * 0.70710678 is 46340.95, kept as 46340.
        EXPECT_EQ(LegacyTrigTables::SINTAB[c.angle], c.sin) << c.angle;
        EXPECT_EQ(LegacyTrigTables::COSTAB[c.angle], c.cos) << c.angle;
    }
}

TEST(LegacyTrigTables, AnglesConvertModuloATurn) {
    struct Case {
        int angle;
        float degrees;
        float radians;
    };
    const float pi = std::numbers::pi_v<float>;
    // 2048 + 512 wraps to 512, so 90 degrees, and -512 wraps to 1536, so 270 degrees and not -90.
    for (const Case& c : {Case{0, 0.0f, 0.0f}, Case{512, 90.0f, pi / 2}, Case{1024, 180.0f, pi}, Case{2048, 0.0f, 0.0f},
                          Case{2048 + 512, 90.0f, pi / 2}, Case{-512, 270.0f, 1.5f * pi}}) {
        EXPECT_FLOAT_EQ(LegacyTrigTables::ToDegrees(c.angle), c.degrees) << c.angle;
        EXPECT_FLOAT_EQ(LegacyTrigTables::ToRadians(c.angle), c.radians) << c.angle;
    }
    // 2048 / (2 * pi), the angle units in one radian.
    EXPECT_EQ(LegacyTrigTables::TRIG_ANGLEREVERSEFACTOR, 325.94932345220167);
    EXPECT_NEAR(LegacyTrigTables::TRIG_ANGLEREVERSEFACTOR * std::numbers::pi, 1024.0, 1e-9);
}

}  // namespace
