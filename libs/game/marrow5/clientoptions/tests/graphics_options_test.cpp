// The graphics options in a store on the real core: the device narrowing of
// their ranges (capability records changed the way another device would have
// them), what applying each does to effects, post-processing and render
// targets, and the automatic set-up rules over a filled reporter.
#include <functional>

#include "game/marrow5/clientoptions/tests/client_options_fixture.h"
#include "game/marrow5/scene/player_entity_list_properties.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "hal/render/textures/texture.h"
#include "perf/perfmodule/perf_module_reporter.h"

namespace tvk::game::test {
namespace {

using namespace option;
using namespace graphics;

// Checks how capabilities limit the graphics options, what applying an option switches in the
// renderer, and which setting the automatic rules choose for a score. Tests that depend on the
// device edit a capability override before the store is made, since the ranges and loaded values
// are drawn from it. The others apply a value and then look at effect flags, the post-processing
// configuration, the G-buffer or static limits. The set-up rules are fed made-up results and so
// need no measuring.
class GraphicsOptionsTest : public ClientOptionsFixture {
protected:
    // Asks the same effect manager that the options are applied to, so the answer shows a change
    // straight away.
    bool Enabled(EffectType type) { return Effects()->IsEnabled(type); }
};

TEST_F(GraphicsOptionsTest, TheDeviceNarrowsTheRanges) {
    using Caps = render::RenderDeviceCaps;
    // Each row pairs an edit of the capabilities with a reader for one option's maximum. The edit
    // runs before the store is made and the reader after it.
    struct Case {
        const char* what;
        std::function<void(Caps&)> change;
        std::function<int(ClientOptions&)> max;
        int expected;
    };
    // Compressed textures are kept for the devices with less video memory.
    const bool lessMemory =
        render::RenderDevice::Instance().GetGpuMemoryProfile().m_Profile < render::GpuMemoryProfile::HIGH_UNCOMPRESSED;
    // The options have different types, so this takes a pointer to member of any of them and turns
    // the top of its range into a plain int. That lets one table hold them all.
    auto maxOf = [](auto member) {
        return [member](ClientOptions& o) { return int((o.*member).GetSupportedValueRange().GetMax()); };
    };
    // Multisampling needs both sample limits above one: 8 colour samples with 1 depth sample still
    // give a maximum of 1, while 2 and 2 give 3. For textures, a compressed format lowers the
    // maximum to 1 on devices with less memory; with no compressed format it is 2 whatever the
    // memory. An edit changes just the fields it names, and the rest stay those of the real
    // device.
    const Case cases[] = {
        {"no texture lod or mip limit", [](Caps& c) { c.m_TextureLod = c.m_TextureMipLimit = false; },
         maxOf(&ClientOptions::m_textures), 0},
        {"compressed textures", [](Caps& c) { c.m_TextureLod = true; c.m_CompressedTexturesDXT = true; },
         maxOf(&ClientOptions::m_textures), lessMemory ? 1 : 2},
        {"no compressed textures", [](Caps& c) { c.m_TextureLod = true; c.m_CompressedTexturesDXT = c.m_CompressedTexturesETC = false; },
         maxOf(&ClientOptions::m_textures), 2},
        {"no multisample textures", [](Caps& c) { c.m_MultisampleTextures = false; },
         maxOf(&ClientOptions::m_antialiasingMode), 1},
        {"one depth sample", [](Caps& c) { c.m_MultisampleTextures = true; c.m_MaxColourTextureSamples = 8; c.m_MaxDepthTextureSamples = 1; },
         maxOf(&ClientOptions::m_antialiasingMode), 1},
        {"multisampling", [](Caps& c) { c.m_MultisampleTextures = true; c.m_MaxColourTextureSamples = c.m_MaxDepthTextureSamples = 2; },
         maxOf(&ClientOptions::m_antialiasingMode), 3},
        {"no derivatives", [](Caps& c) { c.m_StandardDerivatives = false; },
         maxOf(&ClientOptions::m_lightingQuality), 0},
        {"no anisotropy", [](Caps& c) { c.m_AnisotropicFiltering = false; },
         maxOf(&ClientOptions::m_anisotropicFiltering), 0},
        {"anisotropy", [](Caps& c) { c.m_AnisotropicFiltering = c.m_TextureMipLimit = true; },
         maxOf(&ClientOptions::m_anisotropicFiltering), 4},
        {"no float targets", [](Caps& c) { c.m_FloatColourTargets = c.m_HalfFloatColourTargets = c.m_PackedFloatColourTargets = false; },
         maxOf(&ClientOptions::m_bloom), 0},
        {"no hardware queries", [](Caps& c) { c.m_HardwareQueries = false; },
         maxOf(&ClientOptions::m_canopyCutout), 0},
        {"no v-sync control", [](Caps& c) { c.m_VSyncControl = false; },
         maxOf(&ClientOptions::m_vsync), 0},
        {"v-sync control", [](Caps& c) { c.m_VSyncControl = true; },
         maxOf(&ClientOptions::m_vsync), 3},
    };
    for (const Case& c : cases) {
        // A new override for each row, made before Make(), so that a row starts from the device's
        // own record and its store sees the edited one.
        tvk::test::CapsOverride caps;
        c.change(caps.Get());
        ClientOptions& options = Make();
        options.SetSaveOnDestroy(false);
        // Read while the override still stands. The row's text names the capability when a check
        // fails, as the numbers alone would not.
        EXPECT_EQ(c.max(options), c.expected) << c.what;
    }
}

TEST_F(GraphicsOptionsTest, WithoutTextureLodTexturesLoadOffWhateverWasStored) {
    tvk::test::CapsOverride caps;
    caps.Get().m_TextureLod = caps.Get().m_TextureMipLimit = false;
    // Both options are stored as on, so the loaded off for textures can come only from the missing
    // capabilities.
    Store({{"Version", 8}, {"Texturing", 2}, {"GroundBlending", 1}});
    ClientOptions& options = Loaded();
    EXPECT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_OFF);
    EXPECT_FALSE(options.m_textures.IsModifiable(m_core.get()));
    // Ground blending keeps its stored value even though textures were forced off. The link
    // between the two, tested next, acts when an option is changed and does not undo this pair at
    // loading.
    EXPECT_EQ(options.m_groundBlending.GetValue(), OPTION_ON);
    EXPECT_FALSE(Enabled(TEXTURE_ALBEDO_GLOBAL));
    // Textures off does not clear every texture effect: the albedo flag goes, but compressed
    // normals stay on and the atlas manager is sent to its minimal mode.
    EXPECT_TRUE(Enabled(COMPRESSED_NORMALS));
    EXPECT_EQ(TextureAtlasManager::GetTargetTextureMode(), TextureMode::TEXTURE_MODE_MINIMAL);
    EXPECT_EQ(m_core->GetTextureManager().GetTextureAtlasManager().GetNumLoadingTexturesHeavyThreshold(), 0u);
}

TEST_F(GraphicsOptionsTest, TexturesAndGroundBlendingLeanOnEachOther) {
    tvk::test::CapsOverride caps;
    caps.Get().m_TextureLod = true;
    // With no compressed format the range reaches uncompressed on any amount of memory, so the
    // test does not hang on the machine's video memory.
    caps.Get().m_CompressedTexturesDXT = caps.Get().m_CompressedTexturesETC = false;
    // Both start off, so whatever comes on in the option that was not set must come through the
    // link.
    Store({{"Version", 8}, {"Texturing", 0}, {"GroundBlending", 0}});
    ClientOptions& options = Loaded();
    ASSERT_EQ(options.m_groundBlending.GetValue(), OPTION_OFF);
    // Turning textures on pulls ground blending up with them. The atlas threshold rises as well,
    // to 128 from the 0 seen with textures off.
    options.SetOptionValue(ClientOptionId::Textures, TEXTURE_MODE_UNCOMPRESSED, m_core.get(), Effects());
    EXPECT_EQ(options.m_groundBlending.GetValue(), OPTION_ON);
    EXPECT_TRUE(Enabled(TEXTURE_ALBEDO_GLOBAL));
    EXPECT_FALSE(Enabled(COMPRESSED_NORMALS));
    EXPECT_FALSE(Enabled(ETC_CHANNEL_SWIZZLE));
    EXPECT_EQ(TextureAtlasManager::GetTargetTextureMode(), TextureMode::TEXTURE_MODE_UNCOMPRESSED);
    EXPECT_EQ(m_core->GetTextureManager().GetTextureAtlasManager().GetNumLoadingTexturesHeavyThreshold(), 128u);
    // The link works in the other direction too, but with off: dropping ground blending takes
    // textures down with it.
    options.SetOptionValue(ClientOptionId::GroundBlending, OPTION_OFF, m_core.get(), Effects());
    EXPECT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_OFF);
    EXPECT_FALSE(Enabled(TEXTURE_ALBEDO_GLOBAL));
    // The owner's own test holds ground blending back.
    options.m_groundBlending.m_groundBlendingSafeToSet = [] { return false; };
    // Ground blending is already off from the step above, so a refusal shows as the value not
    // moving to on.
    options.SetOptionValue(ClientOptionId::GroundBlending, OPTION_ON, m_core.get(), Effects());
    EXPECT_EQ(options.m_groundBlending.GetValue(), OPTION_OFF);
}

TEST_F(GraphicsOptionsTest, AntialiasingPicksFxaaAndTheSampleCount) {
    struct Samples {
        GraphicsQuality quality;
        int limit;
        unsigned expected;
    };
    // The quality asks for a count and the device limit caps it. High asks for 4 and gets 2 under
    // a limit of 2; ultra asks for 8 and gets 4 under a limit of 4. Low and medium both ask for 2.
    const Samples table[] = {{GRAPHICS_QUALITY_LOW, 8, 2}, {GRAPHICS_QUALITY_MEDIUM, 8, 2},
                             {GRAPHICS_QUALITY_HIGH, 8, 4}, {GRAPHICS_QUALITY_ULTRA, 8, 8},
                             {GRAPHICS_QUALITY_HIGH, 2, 2}, {GRAPHICS_QUALITY_ULTRA, 4, 4}};
    for (const Samples& s : table) {
        EXPECT_EQ(AntialiasingQuality::SampleCount(s.quality, s.limit), s.expected) << s.quality << " " << s.limit;
    }

    // Repeats the capping on a real render target: at high quality a limit of 8 gives 4 samples
    // and a limit of 2 gives 2.
    for (int limit : {8, 2}) {
        SCOPED_TRACE(limit);
        tvk::test::CapsOverride caps;
        caps.Get().m_MultisampleTextures = true;
        caps.Get().m_MaxColourTextureSamples = caps.Get().m_MaxDepthTextureSamples = limit;
        ClientOptions& options = Loaded();
        // The quality is set before the mode, so the first multisampled target is already expected
        // at the high count. Changing quality while the mode is on is tested further down.
        options.SetOptionValue(ClientOptionId::AntialiasingQuality, GRAPHICS_QUALITY_HIGH, m_core.get(), Effects());
        options.SetOptionValue(ClientOptionId::AntialiasingMode, AA_MSAA_FXAA, m_core.get(), Effects());
        const PostProcessController::Config& config = m_core->GetPostProcessController().GetCurrentConfig();
        EXPECT_TRUE(config.m_fxaaEnabled);
        EXPECT_EQ(config.m_fxaaQuality, GRAPHICS_QUALITY_HIGH);
        // Stops here if there is no G-buffer, since the lines below go through the pointer.
        ASSERT_NE(m_core->GetGBufferRT(), nullptr);
        EXPECT_EQ(m_core->GetGBufferRT()->GetColourTargetTextures()[0]->GetDesc().m_SampleCount, limit == 8 ? 4u : 2u);
        options.SetOptionValue(ClientOptionId::AntialiasingQuality, GRAPHICS_QUALITY_LOW, m_core.get(), Effects());
        // The target is fetched anew after each change instead of being kept, because a new sample
        // count calls for new textures. At low quality both limits allow the 2 samples asked for.
        EXPECT_EQ(m_core->GetGBufferRT()->GetColourTargetTextures()[0]->GetDesc().m_SampleCount, 2u);
        options.SetOptionValue(ClientOptionId::AntialiasingMode, AA_OFF, m_core.get(), Effects());
        EXPECT_FALSE(m_core->GetPostProcessController().GetCurrentConfig().m_fxaaEnabled);
        // One sample per pixel means no multisampling, so off has to undo both halves of the
        // combined mode: this and the FXAA flag.
        EXPECT_EQ(m_core->GetGBufferRT()->GetColourTargetTextures()[0]->GetDesc().m_SampleCount, 1u);
    }
}

TEST_F(GraphicsOptionsTest, ShadowsOffLeavesTheQualitySwitchesAndOnBringsThemBack) {
    ClientOptions& options = Loaded();
    ASSERT_EQ(options.m_shadows.GetSupportedValueRange().GetMax(), OPTION_ON) << "Mesa runs sunlight shadows";
    options.SetOptionValue(ClientOptionId::Shadows, OPTION_ON, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::ShadowQuality, GRAPHICS_QUALITY_HIGH, m_core.get(), Effects());
    // The quality flags exclude each other: high is on and medium is off.
    EXPECT_TRUE(Enabled(SHADOWS_QUALITY_HIGH));
    EXPECT_FALSE(Enabled(SHADOWS_QUALITY_MED));
    EXPECT_TRUE(Enabled(TRANSLUCENT_SHADOWS));
    // Off clears the flags for sunlight and point light shadows but leaves the quality flag, so
    // code that asks about shadows must not go by the quality alone.
    options.SetOptionValue(ClientOptionId::Shadows, OPTION_OFF, m_core.get(), Effects());
    EXPECT_FALSE(Enabled(SUNLIGHT_SHADOWS));
    EXPECT_FALSE(Enabled(POINT_LIGHT_SHADOWS));
    EXPECT_TRUE(Enabled(SHADOWS_QUALITY_HIGH));
    // Without this the high flag would still be set from before, and the check after switching on
    // would pass even if the option never restored it.
    SetShadowQualityEffect(*Effects(), GRAPHICS_QUALITY_NONE);  // someone else switched them all off
    options.SetOptionValue(ClientOptionId::Shadows, OPTION_ON, m_core.get(), Effects());
    EXPECT_TRUE(Enabled(SUNLIGHT_SHADOWS));
    EXPECT_TRUE(Enabled(SHADOWS_QUALITY_HIGH));
    EXPECT_FALSE(Enabled(POINT_LIGHT_SHADOWS_PASS));
}

TEST_F(GraphicsOptionsTest, EachLevelSwitchesItsEffects) {
    ClientOptions& options = Loaded();
    struct Lighting {
        GraphicsQuality level;
        bool specular, transblurency, pointSpecular;
    };
    // The levels build on one another: medium adds the four specular and scattering effects, high
    // adds transblurency and ultra adds point light specular. Fog and point lighting stay on
    // throughout.
    for (const Lighting& l : {Lighting{GRAPHICS_QUALITY_LOW, false, false, false},
                              Lighting{GRAPHICS_QUALITY_MEDIUM, true, false, false},
                              Lighting{GRAPHICS_QUALITY_HIGH, true, true, false},
                              Lighting{GRAPHICS_QUALITY_ULTRA, true, true, true}}) {
        // Leaves out levels above what this device offers, so the table runs as far as the range
        // goes.
        if (l.level > options.m_lightingQuality.GetSupportedValueRange().GetMax()) continue;
        options.m_lightingQuality.SetValue(l.level, m_core.get(), Effects(), true);
        EXPECT_TRUE(Enabled(FOG_DISTANCE)) << l.level;
        EXPECT_TRUE(Enabled(POINT_LIGHTING)) << l.level;
        for (EffectType type : {SPECULAR_LIGHTING, LIGHT_SCATTERING, SKYBOX_LIGHT_SCATTERING, NORMAL_MAP}) {
            EXPECT_EQ(Enabled(type), l.specular) << l.level << " " << type;
        }
        EXPECT_EQ(Enabled(TRANSBLURENCY), l.transblurency) << l.level;
        EXPECT_EQ(Enabled(POINT_LIGHTING_SPECULAR), l.pointSpecular) << l.level;
    }

    struct Particles {
        EnumParticleQualityLevel level;
        float multiplier;
        bool lit, distortion;
    };
    // Just the lowest level cuts the particle multiplier, to 0.4. Distortion begins at medium and
    // lit particles at high, so low and medium differ in distortion alone.
    for (const Particles& p : {Particles{PARTICLES_MIN, 0.4f, false, false}, Particles{PARTICLES_LOW, 1.0f, false, false},
                               Particles{PARTICLES_MEDIUM, 1.0f, false, true}, Particles{PARTICLES_HIGH, 1.0f, true, true}}) {
        options.SetOptionValue(ClientOptionId::ParticleQuality, p.level, m_core.get(), Effects());
        EXPECT_FLOAT_EQ(particlemodules::Flow::m_particleCountMultiplier, p.multiplier) << p.level;
        EXPECT_EQ(Enabled(LIT_PARTICLES), p.lit) << p.level;
        EXPECT_EQ(Enabled(DISTORTION_PARTICLES), p.distortion) << p.level;
    }

    struct Models {
        GraphicsQuality level;
        int32_t count;
        bool selective;
    };
    // The limit and the flag change as a pair. The first three levels give 30, 50 and 70 with
    // selective loading on; ultra gives 0 with it off, so a 0 here goes with loading that is not
    // selective.
    for (const Models& m : {Models{GRAPHICS_QUALITY_LOW, 30, true}, Models{GRAPHICS_QUALITY_MEDIUM, 50, true},
                            Models{GRAPHICS_QUALITY_HIGH, 70, true}, Models{GRAPHICS_QUALITY_ULTRA, 0, false}}) {
        options.SetOptionValue(ClientOptionId::CustomPlayerModelCount, m.level, m_core.get(), Effects());
        EXPECT_EQ(PlayerEntityListProperties::MAX_NUM_LOADED_PLAYER_MODELS, m.count) << m.level;
        EXPECT_EQ(PlayerEntityListProperties::ALLOW_SELECTIVE_PLAYER_MODEL_LOADING, m.selective) << m.level;
    }

    struct Anisotropy {
        EnumAnisotropicFiltering level;
        float value;
    };
    // The factor doubles at each step, from 1 for off to 16. Off gives 1 and not 0.
    for (const Anisotropy& a : {Anisotropy{ANISO_OFF, 1.0f}, Anisotropy{ANISO_2X, 2.0f}, Anisotropy{ANISO_4X, 4.0f},
                                Anisotropy{ANISO_8X, 8.0f}, Anisotropy{ANISO_16X, 16.0f}}) {
        // Stores the level without the range check, so the conversion can be tested for all five
        // even where the device has no anisotropic filtering.
        options.m_anisotropicFiltering.SetValueInternal(a.level);
        EXPECT_FLOAT_EQ(options.m_anisotropicFiltering.GetAnisotropyValue(), a.value) << a.level;
    }

    // The effect is the reverse of the option: switching flicker off turns the suppressing effect
    // on.
    options.m_flickeringEffects.SetValue(OPTION_OFF, m_core.get(), Effects(), false);  // not in the id table
    EXPECT_TRUE(Enabled(SUPPRESS_LIGHT_FLICKER));
    options.m_flickeringEffects.SetValue(OPTION_ON, m_core.get(), Effects(), false);
    EXPECT_FALSE(Enabled(SUPPRESS_LIGHT_FLICKER));

    // Draw distance goes up first so that a low one cannot hold depth of field back; the automatic
    // rule for depth of field likewise answers off at medium.
    options.SetOptionValue(ClientOptionId::DrawDistance, GRAPHICS_QUALITY_HIGH, m_core.get(), Effects());
    options.SetOptionValue(ClientOptionId::DOF, OPTION_OFF, m_core.get(), Effects());
    EXPECT_FALSE(m_core->GetPostProcessController().GetCurrentConfig().m_depthOfFieldEnabled);
    options.SetOptionValue(ClientOptionId::DOF, OPTION_ON, m_core.get(), Effects());
    EXPECT_TRUE(m_core->GetPostProcessController().GetCurrentConfig().m_depthOfFieldEnabled);

    // Bloom needs float render targets, and without them its range ends at 0. The check is then
    // passed over instead of failing on such a device.
    if (options.m_bloom.GetSupportedValueRange().GetMax() == BLOOM_HIGH) {
        options.SetOptionValue(ClientOptionId::Bloom, BLOOM_HIGH, m_core.get(), Effects());
        EXPECT_TRUE(m_core->GetPostProcessController().GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled);
        options.SetOptionValue(ClientOptionId::Bloom, BLOOM_OFF, m_core.get(), Effects());
        EXPECT_FALSE(m_core->GetPostProcessController().GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled);
    }
}

TEST_F(GraphicsOptionsTest, ReflectionsAtMediumLeaveAnUnsupportedRefractionOff) {
    tvk::test::CapsOverride caps;
    // Taken away before loading, so the store never sees a device that can do refraction.
    caps.Get().m_TextureArrays = false;  // refraction needs texture arrays
    ClientOptions& options = Loaded();
    // Low has no reflection but still uses water normal maps, so it is not the same as plain
    // water.
    options.SetOptionValue(ClientOptionId::Reflections, GRAPHICS_QUALITY_LOW, m_core.get(), Effects());
    EXPECT_FALSE(Enabled(REFLECTION));
    EXPECT_TRUE(Enabled(WATER_NORMAL_MAPS));
    // Medium would bring refraction in. Without texture arrays that effect stays off, while foam
    // and extinction still come on, so one missing capability does not hold back the whole level.
    options.SetOptionValue(ClientOptionId::Reflections, GRAPHICS_QUALITY_MEDIUM, m_core.get(), Effects());
    EXPECT_FALSE(Enabled(REFRACTION));
    EXPECT_FALSE(Enabled(CAUSTICS));
    EXPECT_TRUE(Enabled(WATER_FOAM_MAP));
    EXPECT_TRUE(Enabled(WATER_EXTINCTION));
}

// Writes results for the modules with ids 256 and 261 straight into the reporter and marks them as
// succeeded, so that a rule can be given an exact score without running a measurement.
void Fill(perf::PerfModuleReporter& reporter, uint32_t moduleA, uint32_t moduleD) {
    for (const auto& [id, value] : {std::pair<int32_t, uint32_t>{256, moduleA}, {261, moduleD}}) {
        perf::PerfModuleResult* result = reporter.GetResult(id);
        result->m_result = value;
        result->m_state = perf::PERF_MODULE_SUCCEEDED;
    }
}

TEST_F(GraphicsOptionsTest, AutomaticSetUpRulesMapTheSummedScores) {
    ClientOptions& options = Make();
    options.SetSaveOnDestroy(false);
    struct Case {
        uint32_t sum;
        EnumAntialiasingMode mode;
        GraphicsQuality quality;
        EnumBloom bloom;
        GraphicsQuality reflections;
    };
    // Antialiasing quality does not climb steadily with the score. It reaches ultra with FXAA at
    // 240, starts again at low when the mode moves up to multisampling at 300, and is back at
    // ultra by 2001. Mode and quality therefore have to be changed together. Bloom and reflections
    // only ever rise.
    const Case cases[] = {{100, AA_OFF, GRAPHICS_QUALITY_LOW, BLOOM_OFF, GRAPHICS_QUALITY_LOW},
                          {151, AA_FXAA, GRAPHICS_QUALITY_MEDIUM, BLOOM_LOW, GRAPHICS_QUALITY_MEDIUM},
                          {240, AA_FXAA, GRAPHICS_QUALITY_ULTRA, BLOOM_MEDIUM, GRAPHICS_QUALITY_MEDIUM},
                          {300, AA_MSAA, GRAPHICS_QUALITY_LOW, BLOOM_MEDIUM, GRAPHICS_QUALITY_MEDIUM},
                          {801, AA_MSAA, GRAPHICS_QUALITY_HIGH, BLOOM_HIGH, GRAPHICS_QUALITY_ULTRA},
                          {2001, AA_MSAA, GRAPHICS_QUALITY_ULTRA, BLOOM_HIGH, GRAPHICS_QUALITY_ULTRA}};
    for (const Case& c : cases) {
        perf::PerfModuleReporter reporter;
        // Splits the score over both modules, so a rule must add them: 151 is given as 111 and 40.
        // The sum is unsigned, so a row below 40 would wrap round to a huge number.
        Fill(reporter, c.sum - 40, 40);
        EXPECT_EQ(options.m_antialiasingMode.DetermineBestSetting(reporter), c.mode) << c.sum;
        EXPECT_EQ(options.m_antialiasingQuality.DetermineBestSetting(reporter), c.quality) << c.sum;
        EXPECT_EQ(options.m_bloom.DetermineBestSetting(reporter), c.bloom) << c.sum;
        EXPECT_EQ(options.m_reflections.DetermineBestSetting(reporter), c.reflections) << c.sum;
    }
    perf::PerfModuleReporter strong;
    Fill(strong, 5000, 0);
    tvk::test::LogCapture log;
    // At medium draw distance the answer is off even for a score of 5000. The missing log line
    // shows that the rule gives up before it reports a score.
    options.m_drawDistance.SetValueInternal(GRAPHICS_QUALITY_MEDIUM);
    EXPECT_EQ(options.m_dof.DetermineBestSetting(strong), OPTION_OFF);
    EXPECT_FALSE(log.Contains("DOF::AutoConfigure"));
    // Just the draw distance changes here, with the same reporter, so the answer turning to on is
    // due to that alone. The logged 5000 is the sum of 5000 and 0.
    options.m_drawDistance.SetValueInternal(GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(options.m_dof.DetermineBestSetting(strong), OPTION_ON);
    EXPECT_TRUE(log.Contains("DOF::AutoConfigure Result: 5000"));
    // A missing module counts nothing.
    EXPECT_EQ(options.m_textures.DetermineBestSetting(perf::PerfModuleReporter()), TEXTURE_MODE_OFF);
    // An empty reporter still goes through the summing and logs 0, so a machine that measured
    // nothing gets the lowest texture setting.
    EXPECT_TRUE(log.Contains("Textures::DetermineBestSetting Result: 0"));
}

}  // namespace
}  // namespace tvk::game::test
