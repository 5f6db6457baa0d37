// Distance fog's distances: eased towards what the environment sets, and a
// draw is fogged only beyond the current near distance; its constants at the
// frame clock with and without TRANSITIONS; and simple scattering's
// shader-side values.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/fog_effect.h"
#include "graphics/marrow7/materials/shadereffects/light_scattering_effect.h"
#include "hal/time/frame_time.h"

namespace tvk::graphics {
namespace {

TEST(FogEffect, ADrawIsFoggedOnlyBeyondTheNearDistance) {
    FogEffect fog;
    // The defaults put the near distance at 100000: nothing up to it.
    EXPECT_FALSE(fog.WithinFoggedArea(100000.0f * 100000.0f));
    // Distances go in at 64 times the scale used by the checks below, so the near distance of 6400
    // becomes 100. The last two arguments are the duration and the start time; a zero duration
    // takes effect at the next update.
    fog.SetFogDistance({64.0f * 100.0f, 64.0f * 400.0f}, 0, 0);
    fog.Update(0);
    struct Case {
        float d;
        bool fogged;
    } const cases[] = {{50.0f, false}, {100.0f, false}, {100.5f, true}, {1000.0f, true}};
    // WithinFoggedArea takes a squared distance. Exactly 100 is still clear, and 100.5, squared to
    // 10100.25, is already fogged.
    for (const Case& c : cases) EXPECT_EQ(fog.WithinFoggedArea(c.d * c.d), c.fogged) << c.d;
}

// The first call sets 100 and 200 at once as a known start. The second runs from 5000 to 6000, so
// an update at 5500 is halfway: 100 to 300 gives 200, and 200 to 400 gives 300. At 7000 the value
// rests on its target.
TEST(FogEffect, DistancesEaseOverTheDurationFromNow) {
    FogEffect fog;
    fog.SetFogDistance({64.0f * 100.0f, 64.0f * 200.0f}, 0, 0);
    fog.Update(0);
    fog.SetFogDistance({64.0f * 300.0f, 64.0f * 400.0f}, 1000, 5000);
    fog.Update(5500);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, 200.0f);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().y, 300.0f);
    fog.Update(7000);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().x, 300.0f);
}

// Tiles are 64 units wide, so 10 becomes 640 and 50 becomes 3200. A limit of 30 pulls the far
// plane in to 1920, a limit of 80 lies beyond the end and changes nothing, and 0 means no limit.
TEST(FogEffect, PlanesFromTilesCapTheFarEndByTheLimit) {
    struct Case {
        float start, end, limit, nearOut, farOut;
    } const cases[] = {{10, 50, 0, 640, 3200}, {10, 50, 30, 640, 1920}, {10, 50, 80, 640, 3200}};
    for (const Case& c : cases) {
        float n = 0, f = 0;
        FogEffect::CalculateFogNearFarPlane(n, f, c.start, c.end, c.limit);
        EXPECT_EQ(n, c.nearOut);
        EXPECT_EQ(f, c.farOut);
    }
}

using V4 = math::Vector4T<float>;
using V3 = math::Vector3T<float>;

// In these rows x is 1 / (far - near), or 0 when far is not beyond near; y is the far distance;
// and z equals 32 x (near / far) ^ 8, all after dividing by 64. For 6400 and 12800 that is 1 /
// 100, 200 and 0.125.
TEST(FogEffect, TheParametersFollowTheDistancesAndAngleTerms) {
    struct Case {
        float nearIn, farIn;
        V4 params;
    };
    const Case cases[] = {
        {6400.0f, 12800.0f, {0.01f, 200.0f, 0.125f, 0.0f}},  // 32 x 0.5 ^ 8
        {0.0f, 6400.0f, {0.01f, 100.0f, 0.0f, 0.0f}},
        // Equal planes, the defaults among them, and reversed ones: no
        // distance fog rather than an infinite scale.
        {6400000.0f, 6400000.0f, {0.0f, 100000.0f, 32.0f, 0.0f}},
        {12800.0f, 6400.0f, {0.0f, 100.0f, 32.0f * 256.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        FogEffect fog;
        fog.SetFogDistance({c.nearIn, c.farIn}, 0, 0);
        fog.Update(0);
        const V4& p = fog.GetShaderConsts().m_fogParams;
        EXPECT_TRUE(std::isfinite(p.x)) << c.nearIn;
        // The tolerance grows with the expected value, from 0.0001 at zero to about 0.8 at 8192.
        for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(p[i], c.params[i], 1e-4f * (1.0f + c.params[i])) << c.nearIn;
    }
    FogEffect defaults;
    defaults.Update(0);
    EXPECT_EQ(defaults.GetShaderConsts().m_fogParams.x, 0.0f);
}

// Alpha is scaled along with the colour, and nothing is clamped: an intensity of 2 turns a channel
// of 1 into 2.
TEST(FogEffect, TheIntensityScalesAllFourColourChannels) {
    struct Case {
        float intensity;
        V4 colour;
    };
    for (const Case& c : {Case{0.5f, {0.5f, 0.25f, 0.0f, 0.5f}}, Case{0.0f, {0, 0, 0, 0}}, Case{2.0f, {2, 1, 0, 2}}}) {
        FogEffect fog;
        fog.SetFogColour(V4(1.0f, 0.5f, 0.0f, 1.0f), 0, 0);
        fog.SetFogIntensity(c.intensity);
        fog.Update(0);
        EXPECT_EQ(fog.GetShaderConsts().m_fogColour, c.colour) << c.intensity;
    }
}

TEST(FogEffect, AColourShowsItsMidpointAtTheFrameTimeOnlyWithTransitions) {
    EffectManager effects;
    FogEffect& fog = effects.GetEffect<FogEffect>(FOG_DISTANCE);
    EXPECT_TRUE(effects.GetModuleEffects().Contains(FOG_DISTANCE));
    fog.SetFogIntensity(1.0f);
    FrameTime::NewFrame();
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    // The start times below are found by subtracting from this unsigned clock, so it has to be
    // large enough not to wrap.
    ASSERT_GT(now, 1000u);
    fog.SetFogColour(V4(0.0f, 0.0f, 0.0f, 1.0f), 0, 0);
    // Begun 500 ms ago and lasting 1000 ms, so at the frame time it is halfway from black to
    // white.
    fog.SetFogColour(V4(1.0f, 1.0f, 1.0f, 1.0f), 1000, now - 500);
    effects.EnableEffect(TRANSITIONS, true);
    fog.Update();
    EXPECT_EQ(fog.GetShaderConsts().m_fogColour, V4(0.5f, 0.5f, 0.5f, 1.0f));
    effects.EnableEffect(TRANSITIONS, false);
    // The clock has not moved; only the switch has. With TRANSITIONS off the same transition shows
    // its target at once.
    fog.Update();
    EXPECT_EQ(fog.GetShaderConsts().m_fogColour, V4(1.0f, 1.0f, 1.0f, 1.0f));
    // A transition begun during another starts from the value reached.
    fog.SetFogColour(V4(0.0f, 0.0f, 0.0f, 1.0f), 1000, now - 250);
    effects.EnableEffect(TRANSITIONS, true);
    // At this time the first transition is a quarter done, so the new one starts from 0.25, even
    // though the last update showed the full target. At the frame time, 250 ms later, a quarter of
    // that is gone: 0.25 x 0.75 = 0.1875.
    fog.Update(now - 250);
    EXPECT_EQ(fog.GetShaderConsts().m_fogColour, V4(0.25f, 0.25f, 0.25f, 1.0f));
    fog.Update();
    EXPECT_EQ(fog.GetShaderConsts().m_fogColour, V4(0.1875f, 0.1875f, 0.1875f, 1.0f));
}

TEST(LightScatteringEffect, TheUploadedDensityIsAThousandTimesTheEasedOne) {
    LightScatteringEffect scattering;
    ASSERT_TRUE(scattering.Initialise());
    scattering.Update(0);
    // Held by reference across the later updates, so the checks below rely on Update writing into
    // the same record.
    const SimpleScatteringParams& p = scattering.GetShaderParams();
    EXPECT_FLOAT_EQ(p.m_parameters.x, 0.01f);
    EXPECT_EQ(p.m_parameters.y, 17500.0f);
    EXPECT_EQ(p.m_parameters.z, 8.0f);
    EXPECT_EQ(p.m_parameters.w, 1.5f);
    EXPECT_EQ(p.m_inscatteringAmount, V3(0.3f, 0.3f, 0.5f));
    SimpleScatteringParams target;
    target.m_outscatteringAmount = {1.0f, 0.5f, 0.0f};
    target.m_parameters = {0.00003f, 1000.0f, 4.0f, 2.0f};
    scattering.SetScatteringParams(target, 1000, 2000);
    scattering.Update(2500);
    // Halfway from 0.00001 to 0.00003 is 0.00002, sent as 0.02. The start distance is likewise
    // midway between 17500 and 1000, and the outscattering red between 0.3 and 1.0.
    EXPECT_FLOAT_EQ(p.m_parameters.x, 0.02f);
    EXPECT_FLOAT_EQ(p.m_parameters.y, 9250.0f);
    EXPECT_FLOAT_EQ(p.m_outscatteringAmount.x, 0.65f);
    scattering.Update(3000);
    EXPECT_FLOAT_EQ(p.m_parameters.x, 0.03f);
    EXPECT_EQ(scattering.GetObjectFalloff().GetTarget(), 4.0f);
}

TEST(LightScatteringEffect, WithoutTransitionsEveryUpdateUsesTheTargets) {
    EffectManager effects;
    LightScatteringEffect& scattering = effects.GetEffect<LightScatteringEffect>(LIGHT_SCATTERING);
    EXPECT_TRUE(effects.GetModuleEffects().Contains(LIGHT_SCATTERING));
    FrameTime::NewFrame();
    const uint64_t now = FrameTime::GetCurrentTimeMS();
    // No time has passed of the 10000 ms, yet the next update shows the full target, because
    // TRANSITIONS is not on in this manager.
    scattering.SetScatteringDensity(0.00005f, 10000, now);
    scattering.Update();
    EXPECT_FLOAT_EQ(scattering.GetShaderParams().m_parameters.x, 0.05f);
    effects.EnableEffect(TRANSITIONS, true);
    scattering.SetScatteringStartDistance(1000.0f, 0, now);
    scattering.SetScatteringStartDistance(2000.0f, 1000, now - 500);
    scattering.Update();
    EXPECT_FLOAT_EQ(scattering.GetShaderParams().m_parameters.y, 1500.0f);
    // A transition begun during another starts from where the first stands.
    scattering.SetScatteringStartDistance(1000.0f, 1000, now);
    // The second transition starts from the 1500 reached at now, so halfway to 1000 it stands at
    // 1250.
    scattering.Update(now + 500);
    EXPECT_FLOAT_EQ(scattering.GetShaderParams().m_parameters.y, 1250.0f);
}

}  // namespace
}  // namespace tvk::graphics
