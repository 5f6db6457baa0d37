// A map square's environment handed to the engine's real effects on Mesa:
// the values each effect eases to, halfway through and at the end of the
// transition, and effects that are off left alone.
#include "game/marrow5/engineworld/environment/environment_effects.h"

#include <gtest/gtest.h>

#include "cachegen/environment_record_encoder.h"
#include "game/marrow5/load/lod_settings.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "graphics/marrow7/effects/globalenvironmentmapping/global_environment_mapping.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/effects/fog_effect.h"
#include "graphics/marrow7/materials/effects/light_scattering_effect.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/time/frame_time.h"
#include "math/colour/packed_colour.h"

namespace tvk::game {
namespace {

using cachegen::EnvironmentRecord;
using graphics::EffectManager;
using Vec3 = math::Vector3T<float>;

// Sends the record through the encoder and back through the packet reader, so the tests use
// settings as decoded from bytes, not as typed in. A failed read is reported by EXPECT_TRUE but
// does not stop the test, because ASSERT cannot be used in a function that returns a value.
MapEnvironmentSettings Decode(const EnvironmentRecord& record) {
    const std::vector<uint8_t> bytes = cachegen::EncodeEnvironmentRecord(record);
    Packet packet(bytes.data(), bytes.size());
    MapEnvironmentSettings settings(packet);
    EXPECT_TRUE(packet.Ok());
    return settings;
}

// Compares with a tolerance of 1e-4, as eased and colour-converted values rarely match to the last
// bit. `what` names the checked value, since a failure is reported at this line and not at the
// caller's.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_TRUE(a.SloppyCompare(b, 1e-4f)) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") against ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
}

class EnvironmentEffectsTest : public test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the rest of the set-up runs.
        if (IsSkipped() || HasFatalFailure()) return;
        FrameTime::NewFrame();
        // The environment setters take a duration but no start time. The expectations at m_now
        // plus a duration hold only while the frame time is still this one, so a test must not
        // begin a new frame before it has finished checking.
        m_now = FrameTime::GetCurrentTimeMS();
    }
    EffectManager& Effects() { return m_core->GetEffectManager(); }
    // Switches an effect on and returns it. Call it before the setter under test: the lighting
    // setter passes over a sun that is off, as the end of the first test shows.
    template <class T>
    T& On(graphics::EffectType type) {
        Effects().EnableEffect(type, true);
        EXPECT_TRUE(Effects().IsEnabled(type)) << int(type);
        return Effects().GetEffect<T>(type);
    }
    uint64_t m_now = 0;
};

TEST_F(EnvironmentEffectsTest, TheSunEasesToTheSquaresLight) {
    auto& sun = On<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
    auto& shadows = On<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS);
    auto& mapping = On<graphics::GlobalEnvironmentMapping>(graphics::GLOBAL_ENVIRONMENTMAPPING);
    // Both colours start at black with no transition, which makes the eased values easy to
    // predict: halfway to c * 0.5 is c * 0.25.
    sun.SetColour({0, 0, 0}, 0, m_now);
    sun.SetAmbientColour({0, 0, 0}, 0, m_now);
    EnvironmentRecord r;
    r.sunPosition = {10, 20, 30};  // stored (10, -20, 30): the light runs along (-10, 20, -30)
    r.sunColour = 0xFF8040;
    r.contrast = 128;  // 0.5
    r.ambient = 512;   // 2.0
    r.sunlightShadowStrength = 0.25f;
    r.specularHorizonOcclusionScale = 0.6f;
    r.envMapIrradianceScale = 4.0f;
    const MapEnvironmentSettings s = Decode(r);
    // The record holds a 24-bit colour while the helper takes four bytes with alpha lowest, hence
    // the extra FF at the end.
    const Vec3 c = math::Colour3FromR8G8B8A8(0xFF8040FF);

    // The contrast of 0.5 scales the direct colour. The 0.25 argument lifts the ambient factor
    // from the record's 2.0 to 2.5; the second call passes 0 and gets the plain 2.0.
    SetLightingFromEnv(Effects(), s, 4000, 0.25f, false);
    ExpectNear(sun.GetDirection(m_now + 4000), math::Vector3Normalize(Vec3(-10, 20, -30)), "direction");
    ExpectNear(sun.GetColour(m_now + 4000), c * 0.5f, "colour");
    ExpectNear(sun.GetColour(m_now + 2000), c * 0.25f, "colour halfway");
    ExpectNear(sun.GetColour(m_now), Vec3(0, 0, 0), "colour at the start");
    ExpectNear(sun.GetAmbientColour(m_now + 4000), c * 2.5f, "ambient");
    EXPECT_FLOAT_EQ(mapping.GetSpecularHorizonOcclusionScale().GetValue(m_now + 4000), 0.6f);
    EXPECT_FLOAT_EQ(mapping.GetEnvironmentMapIrradianceScale().GetValue(m_now + 4000), 4.0f);
    // Checking the end value alone would also pass if the scale had jumped there at once, so this
    // looks for a transition still running halfway.
    EXPECT_TRUE(mapping.GetEnvironmentMapIrradianceScale().IsTransitioning(m_now + 2000));

    // At once, with gamma correction: the colour in linear light.
    SetLightingFromEnv(Effects(), s, 0, 0.0f, true);
    ExpectNear(sun.GetColour(m_now), math::SRGBToLinear(c) * 0.5f, "linear colour");
    ExpectNear(sun.GetAmbientColour(m_now), math::SRGBToLinear(c) * 2.0f, "linear ambient");
    // The strength is read from the cascade manager and not from the effect itself, so the effect
    // is updated first to pass its value on.
    shadows.Update();
    EXPECT_FLOAT_EQ(shadows.GetSunlightCsmManager().GetShadowStrength(), 0.25f);

    // Switched off, the sun keeps what it had.
    Effects().DisableEffect(graphics::SUNLIGHT_DIRECT_LIGHTING);
    // With a duration of 0 the default record would apply at once, so an unchanged colour means
    // the call passed over the disabled effect. The `sun` reference stays usable because disabling
    // does not destroy the effect.
    SetLightingFromEnv(Effects(), Decode({}), 0, 0.0f, false);
    ExpectNear(sun.GetColour(m_now), math::SRGBToLinear(c) * 0.5f, "colour of the sun switched off");
}

TEST_F(EnvironmentEffectsTest, FogAndScatteringFollowTheSquare) {
    auto& fog = On<graphics::FogEffect>(graphics::FOG_DISTANCE);
    auto& scattering = On<graphics::LightScatteringEffect>(graphics::LIGHT_SCATTERING);
    const LODSettings lod;
    EnvironmentRecord r;
    r.fogColour = 0x804020;
    r.fogDepth = 2;
    r.fogAngleOffset = 0.75f;
    r.inscattering = {0.3f, 0.3f, 0.501f};  // within 0.002 of the default: the fog's colour instead
    r.scatteringTint = {0.2f, 0.4f, 0.6f};
    const Vec3 f = math::Colour3FromR8G8B8A8(0x804020FF);

    SetFogScatteringFromEnv(Effects(), Decode(r), 1000, false, lod, 10.0f, 40.0f);
    fog.Update(m_now + 1000);
    // The shader constants are read after Update has evaluated the transition at its end. Their
    // colour is already multiplied by the intensity of 0.5, which is why f * 0.5 is expected.
    const math::Vector4T<float> colour = fog.GetShaderConsts().m_fogColour;
    EXPECT_FLOAT_EQ(fog.GetFogIntensity(), 0.5f);
    ExpectNear(Vec3(colour.x, colour.y, colour.z), f * 0.5f, "fog colour");
    // Opaque at the effect's scale, so the shaders' fog amount stays 0..1.
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    float nearPlane = 0.0f, farPlane = 0.0f;
    // Rebuilds the expected distance from the same 10 and 40 the setter was given and the record's
    // fog depth of 2. The effect keeps the far end divided by 64, so the range is scaled to match.
    graphics::FogEffect::CalculateFogNearFarPlane(nearPlane, farPlane, 10.0f, 40.0f, 0.0f);
    const std::pair<float, float> range = lod.GetFogRange(2, nearPlane, farPlane);
    EXPECT_FLOAT_EQ(fog.GetCurrentFogDistance().y, range.second / 64.0f);
    scattering.Update(m_now + 1000);
    // The blue channel is 0.001 away from the default 0.5, which still counts as the default. The
    // replacement is the fog colour after scaling by intensity, not the raw f.
    ExpectNear(scattering.GetShaderParams().m_inscatteringAmount, f * 0.5f, "inscattering from the fog");
    ExpectNear(scattering.GetShaderParams().m_scatteringTintColour, Vec3(0.2f, 0.4f, 0.6f), "tint");
    // Going back from 1000 to 500 works because values are computed from the time passed in, not
    // accumulated. The tint starts at 0.6 in each channel, so red is (0.6 + 0.2) / 2 = 0.4 and
    // green (0.6 + 0.4) / 2 = 0.5.
    scattering.Update(m_now + 500);
    ExpectNear(scattering.GetShaderParams().m_scatteringTintColour, Vec3(0.4f, 0.5f, 0.6f), "tint halfway");

    // Set apart from the default, the square's own inscattering stays.
    r.inscattering = {0.3f, 0.3f, 0.503f};
    // Blue is now 0.003 from the default, just past the 0.002 margin, so the two records test
    // either side of the limit.
    SetFogScatteringFromEnv(Effects(), Decode(r), 0, false, lod, 10.0f, 40.0f);
    scattering.Update(m_now);
    ExpectNear(scattering.GetShaderParams().m_inscatteringAmount, Vec3(0.3f, 0.3f, 0.503f), "own inscattering");

    // Without fog the default inscattering becomes none.
    Effects().DisableEffect(graphics::FOG_DISTANCE);
    r.inscattering = {0.3f, 0.3f, 0.5f};
    SetFogScatteringFromEnv(Effects(), Decode(r), 0, false, lod, 10.0f, 40.0f);
    scattering.Update(m_now);
    ExpectNear(scattering.GetShaderParams().m_inscatteringAmount, Vec3(0, 0, 0), "no fog, no inscattering");
}

TEST_F(EnvironmentEffectsTest, VolumetricsAreSetWhetherOrNotTheyAreOn) {
    // CanSkip is handed the whole effect manager, so both sun effects are turned on first and only
    // the density differs between the two checks.
    On<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
    On<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS);
    // The effect is fetched without On, leaving its enabled state as it was. GetEffect returns a
    // reference, so the test must stop here if the effect does not exist.
    ASSERT_TRUE(Effects().HasEffect(graphics::VOLUMETRIC_SCATTERING));
    auto& volumetric = Effects().GetEffect<graphics::VolumetricScatteringEffect>(graphics::VOLUMETRIC_SCATTERING);
    SetVolumetricsFromEnv(Effects(), Decode({}), 0);
    EXPECT_TRUE(volumetric.CanSkip(Effects()));  // the default density is 0
    EnvironmentRecord r;
    // The first volumetric value is the density; raising it above 0 is enough to stop the effect
    // being skipped.
    r.volumetric[0] = 0.5f;
    SetVolumetricsFromEnv(Effects(), Decode(r), 0);
    EXPECT_FALSE(volumetric.CanSkip(Effects()));
}

TEST_F(EnvironmentEffectsTest, PostProcessingTakesToneMapBloomAndGrading) {
    struct Case {
        float coefficient, threshold, expected;
    };
    // A threshold of 0.9 becomes 1.1 when the coefficient is 0.3. Changing either one, to 0.5 or
    // to 1.2, leaves the recorded threshold as it is.
    const Case cases[] = {{0.3f, 0.9f, 1.1f}, {0.5f, 0.9f, 0.9f}, {0.3f, 1.2f, 1.2f}};
    for (const Case& c : cases) {
        EnvironmentRecord r;
        // The first three bloom values are the maximum white luminance, the bloom scale and the
        // bright pass threshold, in that order.
        r.bloom = {2.0f, c.coefficient, c.threshold, 0.0f, 0.0f, 0.0f};
        graphics::PostProcessController::Config config;
        SetPostProcessingFromEnv(config, Decode(r), 0);
        EXPECT_FLOAT_EQ(config.m_colourGradingBloom.m_brightPassLumThresholdT.GetValue(m_now), c.expected)
            << c.coefficient << ", " << c.threshold;
        EXPECT_FLOAT_EQ(config.m_colourGradingBloom.m_bloomScaleT.GetValue(m_now), c.coefficient);
        EXPECT_FLOAT_EQ(config.m_colourGradingBloom.m_brightPassMaxWhiteLumT.GetValue(m_now), 2.0f);
    }

    EnvironmentRecord r;
    r.toneMapEnabled = 0;
    r.toneMapOperator = 4;
    r.toneMap = {0.1f, 2.0f, 1.75f, 4.0f, 0.25f};
    r.colourRemapIDs = {5, 7};
    r.colourRemapWeightings = {0.5f, 0.25f};
    graphics::PostProcessController::Config config;
    // This has to be a copy: the setter changes the parameters in place, and the start of the
    // easing is checked against the old target.
    const postprocess::PostProcessParams before = config.m_settings.m_params;
    SetPostProcessingFromEnv(config, Decode(r), 2000);
    const postprocess::PostProcessParams& p = config.m_settings.m_params;
    EXPECT_FLOAT_EQ(p.m_exposureKey.GetValue(m_now), before.m_exposureKey.GetTarget());
    // The easing is linear, so at 1000 of 2000 ms the key is the mean of the old target and 1.75.
    EXPECT_FLOAT_EQ(p.m_exposureKey.GetValue(m_now + 1000), (before.m_exposureKey.GetTarget() + 1.75f) / 2.0f);
    EXPECT_FLOAT_EQ(p.m_exposureKey.GetValue(m_now + 2000), 1.75f);
    EXPECT_FLOAT_EQ(p.m_minBlackLum.GetValue(m_now + 2000), 0.1f);
    EXPECT_FLOAT_EQ(p.m_maxWhiteLum.GetValue(m_now + 2000), 2.0f);
    // None of the five tone map values feeds the minimum auto exposure, which ends at 0.
    EXPECT_FLOAT_EQ(p.m_minAutoExposure.GetValue(m_now + 2000), 0.0f);
    EXPECT_FLOAT_EQ(p.m_maxAutoExposure.GetValue(m_now + 2000), 4.0f);
    EXPECT_FLOAT_EQ(p.m_exposureSpeedMul.GetValue(m_now + 2000), 0.25f);
    EXPECT_FALSE(config.m_colourGradingBloom.m_toneMappingEnabled);
    EXPECT_EQ(config.m_colourGradingBloom.m_toneMapOperator, postprocess::FILMIC_HABLE);
    const postprocess::ColourCorrectionConfig& cc = config.m_colourGradingBloom.m_colourCorrection;
    // The record names two remaps, so the third slot must hold -1 with no weight.
    const postprocess::ColourCorrectionConfig::Remaps expected{{{5, 0.5f}, {7, 0.25f}, {-1, 0.0f}}};
    EXPECT_EQ(cc.m_to, expected);
    EXPECT_EQ(cc.m_transitionEnd, m_now + 2000);
}

}  // namespace
}  // namespace tvk::game
