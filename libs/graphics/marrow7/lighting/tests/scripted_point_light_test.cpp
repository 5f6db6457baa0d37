// A scripted point light's colour and intensity fades, tick by tick.
#include <gtest/gtest.h>

#include "graphics/marrow7/lighting/scripted_point_light.h"

namespace tvk::graphics {
namespace {

constexpr uint32_t BASE = 0x204060FFu;
constexpr uint32_t RED = 0xFF0000FFu;

// A light whose colour has been overridden to RED at tick 1.
ScriptedPointLight RedLight() {
    ScriptedPointLight light(512, BASE, 7);
    light.SetOverrideRGB(RED, 0, 0);
    light.UpdateColour(1);
    return light;
}

TEST(ScriptedPointLight, ColourFadesFollowTheirTicks) {
    struct Case {
        const char* name;
        uint32_t rgb, startTick, endTick;
        uint32_t updateTicks[2];
        uint32_t expected;
    };
    const Case cases[] = {
        // All bits set fades back to the base colour, halfway per channel at t + 5.
        {"back to base, halfway", 0xFFFFFFFFu, 100, 110, {105, 0}, 0x8F2030FFu},
        {"back to base, done", 0xFFFFFFFFu, 100, 110, {110, 0}, BASE},
        {"a colour, a quarter", 0x0000FFFFu, 100, 104, {101, 0}, 0xBF003FFFu},
        // The start tick is the last update: updating at it changes nothing.
        {"at the start tick", 0x0000FFFFu, 100, 110, {100, 0}, RED},
        // An end not after the start takes the target at the first update.
        {"end equals start", 0x0000FFFFu, 100, 100, {101, 0}, 0x0000FFFFu},
        {"end before start", 0x0000FFFFu, 100, 50, {101, 0}, 0x0000FFFFu},
    };
    for (const Case& c : cases) {
        ScriptedPointLight light = RedLight();
        light.SetOverrideRGB(c.rgb, c.startTick, c.endTick);
        for (uint32_t tick : c.updateTicks) {
            if (tick != 0) light.UpdateColour(tick);
        }
        EXPECT_EQ(light.GetColour(), c.expected) << c.name << std::hex << " got " << light.GetColour();
    }
}

TEST(ScriptedPointLight, ASecondUpdateAtTheSameTickChangesNothing) {
    ScriptedPointLight light = RedLight();
    light.SetOverrideRGB(0xFFFFFFFFu, 100, 110);
    light.UpdateColour(105);
    const uint32_t halfway = light.GetColour();
    EXPECT_TRUE(light.HasRGBChanged());
    light.UpdateColour(105);
    EXPECT_EQ(light.GetColour(), halfway);
    // The repeat recorded no new change: the seen one is dropped at the next tick.
    light.UpdateColour(110);
    EXPECT_EQ(light.GetColour(), BASE);
    EXPECT_TRUE(light.HasRGBChanged());
}

TEST(ScriptedPointLight, AColourChangeIsReportedForOneTick) {
    ScriptedPointLight light = RedLight();
    EXPECT_TRUE(light.HasRGBChanged());
    // Seen at tick 1: the next later update forgets it.
    light.UpdateColour(2);
    EXPECT_FALSE(light.HasRGBChanged());
    light.SetOverrideRGB(BASE, 2, 4);
    light.UpdateColour(3);
    EXPECT_TRUE(light.HasRGBChanged());
}

TEST(ScriptedPointLight, IntensityFadesToPercentOrFull) {
    struct Case {
        uint32_t percent;
        uint32_t tick;
        float expected;
    };
    const Case cases[] = {
        {50, 20, 0.5f}, {255, 20, 1.0f}, {0, 15, 0.5f}, {100, 20, 1.0f}, {10, 12, 0.82f}, {50, 10, 1.0f},
    };
    for (const Case& c : cases) {
        ScriptedPointLight light(512, BASE, 0);
        light.SetOverrideIntensityScale(c.percent, 10, 20);
        EXPECT_NEAR(light.UpdateIntensityScale(c.tick), c.expected, 1e-6f) << c.percent << " at " << c.tick;
        EXPECT_NEAR(light.GetIntensityScale(), c.expected, 1e-6f);
    }
    // From a faded 0.5 back to full; the jitter's factor scales what the owner reads.
    ScriptedPointLight light(512, BASE, 0);
    light.SetOverrideIntensityScale(50, 0, 0);
    EXPECT_FLOAT_EQ(light.UpdateIntensityScale(1), 0.5f);
    light.SetOverrideIntensityScale(255, 10, 20);
    EXPECT_FLOAT_EQ(light.UpdateIntensityScale(15), 0.75f);
    EXPECT_FLOAT_EQ(light.UpdateIntensityScale(15), 0.75f);
    light.GetJitter().m_intensityFactor = 0.5f;
    EXPECT_FLOAT_EQ(light.GetIntensityScale(), 0.375f);
}

TEST(ScriptedPointLight, ANewLightHoldsItsColourAndFullIntensity) {
    ScriptedPointLight light(8320, BASE, 42);
    EXPECT_EQ(light.GetColour(), BASE);
    EXPECT_EQ(light.GetBaseColour(), BASE);
    EXPECT_EQ(light.GetScriptID(), 42);
    EXPECT_FLOAT_EQ(light.GetIntensityScale(), 1.0f);
    EXPECT_FALSE(light.HasRGBChanged());
    // Nothing to fade towards: updates leave it.
    light.UpdateColour(5);
    EXPECT_EQ(light.GetColour(), BASE);
    EXPECT_FALSE(light.HasRGBChanged());
}

}  // namespace
}  // namespace tvk::graphics
