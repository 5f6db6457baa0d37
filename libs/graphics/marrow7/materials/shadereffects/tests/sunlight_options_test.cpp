// The sun and ambient light record: its defaults and the sun's direction
// worked out from an elevation and an angle.
#include "graphics/marrow7/materials/shadereffects/sunlight_options.h"

#include <gtest/gtest.h>

namespace tvk::graphics {
namespace {

TEST(SunlightOptions, DefaultsAreAHalfRaisedSunWithUltraShadows) {
    const SunlightOptions sun;
    EXPECT_FLOAT_EQ(sun.m_sunElevation, 0.5f);
    EXPECT_FLOAT_EQ(sun.m_sunAngle, 0.0f);
    EXPECT_FLOAT_EQ(sun.m_sunIntensity, 0.75f);
    EXPECT_FLOAT_EQ(sun.m_ambientIntensity, 0.25f);
    EXPECT_FLOAT_EQ(sun.m_shadowStrength, 0.6f);
    EXPECT_EQ(sun.m_shadowQuality, GRAPHICS_QUALITY_ULTRA);
    EXPECT_FLOAT_EQ(sun.GetAdjustedSunColour().x, 0.75f);
    EXPECT_FLOAT_EQ(sun.GetAdjustedAmbientColour().z, 0.25f);
    // The direction already follows the elevation: halfway up, along +x.
    EXPECT_NEAR(sun.m_sunDirection.x, 0.70710677f, 1e-5f);
    EXPECT_NEAR(sun.m_sunDirection.y, -0.70710677f, 1e-5f);
}

TEST(SunlightOptions, TheSunDirectionComesFromElevationAndAngle) {
    struct Case {
        float elevation, angle, x, y, z;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {1.0f, 0.0f, 0.0f, -1.0f, 0.0f},
        {0.0f, 1.5707964f, 0.0f, 0.0f, 1.0f},
        {0.5f, 0.0f, 0.70710677f, -0.70710677f, 0.0f},
    };
    for (const Case& c : cases) {
        SunlightOptions sun;
        sun.m_sunElevation = c.elevation;
        sun.m_sunAngle = c.angle;
        sun.CalculateSunDirection();
        EXPECT_NEAR(sun.m_sunDirection.x, c.x, 1e-5f) << c.elevation << " " << c.angle;
        EXPECT_NEAR(sun.m_sunDirection.y, c.y, 1e-5f) << c.elevation << " " << c.angle;
        EXPECT_NEAR(sun.m_sunDirection.z, c.z, 1e-5f) << c.elevation << " " << c.angle;
    }
    SunlightOptions sun;
    sun.SetSunColour(1.0f, 0.5f, 0.25f);
    sun.m_sunIntensity = 2.0f;
    EXPECT_FLOAT_EQ(sun.GetAdjustedSunColour().y, 1.0f);
    sun.SetSunDirection(0.0f, 3.0f, 0.0f);
    EXPECT_FLOAT_EQ(sun.m_sunDirection.y, 3.0f);
}

// The elevation and angle setters steer the sun at once; the direction set
// outright is kept until one of them runs again.
TEST(SunlightOptions, ElevationAndAngleSettersRecomputeTheDirection) {
    SunlightOptions sun;
    sun.SetSunDirection(0.0f, 3.0f, 0.0f);
    sun.SetSunElevation(0.0f);
    EXPECT_NEAR(sun.m_sunDirection.x, 1.0f, 1e-5f);
    EXPECT_NEAR(sun.m_sunDirection.y, 0.0f, 1e-5f);
    sun.SetSunAngle(1.5707964f);
    EXPECT_NEAR(sun.m_sunDirection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(sun.m_sunDirection.z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(sun.m_sunAngle, 1.5707964f);
}

}  // namespace
}  // namespace tvk::graphics
