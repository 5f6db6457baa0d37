// The options store on a real core and settings file: loading with upgrades
// and safe mode, saving only after a load, access by id with VSync shifted by
// one, the temporary roof setting, presets and power saving.
#include "game/marrow5/clientoptions/tests/client_options_fixture.h"

#include "hal/haptics/haptics.h"
#include "perf/perfmodule/perf_module_reporter.h"

namespace tvk::game::test {
namespace {

using namespace option;

class ClientOptionsTest : public ClientOptionsFixture {};

TEST_F(ClientOptionsTest, LoadsOnlyOnceTheSectionAndTheDeviceAreReady) {
    ClientOptions& options = Make();
    // State 1 means that the section has been read and the options are not loaded yet; the first
    // MainLogic call loads them and moves to 2, and the second only reports that.
    ASSERT_EQ(options.GetLoadState(), 1);
    EXPECT_EQ(options.MainLogic(m_core.get(), Effects(), false), ClientOptions::LOAD_DONE_FIRST_TIME);
    EXPECT_EQ(options.GetLoadState(), 2);
    EXPECT_EQ(options.MainLogic(m_core.get(), Effects(), false), ClientOptions::LOAD_ALREADY);
    // No stored version: the defaults, and the next save writes version 8.
    EXPECT_EQ(options.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_MEDIUM);
    EXPECT_EQ(options.m_removeRoofStored.GetValue(), REMOVE_ROOF_SELECTIVE);
    EXPECT_EQ(options.m_volumeMaster.GetValue(), 255);
    EXPECT_EQ(options.m_volumeSpeech.GetValue(), 127);
    EXPECT_EQ(options.m_maxForegroundFps.GetValue(), 70);  // a refresh rate of 60
    options.SaveSettings();
    EXPECT_EQ(Stored("Version"), "8");
    EXPECT_EQ(Stored("Texturing"), std::to_string(options.m_textures.GetValue()));
    // No ceiling was stored or lowered, so the one written is the top of the range this device
    // supports.
    EXPECT_EQ(Stored("Bloom_MaxLower"), std::to_string(options.m_bloom.GetSupportedValueRange().GetMax()));
}

TEST_F(ClientOptionsTest, ASaveBeforeTheLoadWritesNothing) {
    ClientOptions& options = Make();
    options.SetSaveOnDestroy(false);
    tvk::test::LogCapture log;
    options.SaveSettings();
    EXPECT_TRUE(log.Contains("Not saving ClientOptions as previous settings (or defaults) were not loaded"));
    // Stored gives an empty text for a missing entry, so this shows that not even the version was
    // written.
    EXPECT_EQ(Stored("Version"), "");
}

TEST_F(ClientOptionsTest, OlderStoredVersionsGiveTheUpgradedOptionsTheirDefaults) {
    // Each flag says whether the stored value survives a load from that version. Among these cases
    // brightness and reflections are kept from version 4 on, ground decor from 5 on and ground
    // blending only at 8; version 1 keeps none of the four and counts as a first load.
    struct Case {
        int64_t version;
        bool brightnessKept, reflectionsKept, groundBlendingKept, groundDecorKept;
    };
    const Case cases[] = {{1, false, false, false, false}, {4, true, true, false, false},
                          {5, true, true, false, true}, {8, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Textures Off: textures on would turn ground blending back on.
        Store({{"Version", c.version}, {"Brightness", 4}, {"Reflections", 0}, {"GroundBlending", 0}, {"Texturing", 0},
               {"GroundDecor", 0}, {"Reflections_MaxLower", 1}});
        ClientOptions& options = Make();
        const ClientOptions::LoadResult result = options.LoadSettings(m_core.get(), Effects());
        EXPECT_EQ(result, c.version == 1 ? ClientOptions::LOAD_DONE_FIRST_TIME : ClientOptions::LOAD_DONE);
        EXPECT_EQ(options.m_brightness.GetValue(), c.brightnessKept ? BRIGHTNESS_4 : BRIGHTNESS_2);
        EXPECT_EQ(options.m_reflections.GetValue(),
                  c.reflectionsKept ? graphics::GRAPHICS_QUALITY_LOW : graphics::GRAPHICS_QUALITY_MEDIUM);
        EXPECT_EQ(options.m_groundBlending.GetValue(), c.groundBlendingKept ? OPTION_OFF : OPTION_ON);
        EXPECT_EQ(options.m_groundDecor.GetValue(), c.groundDecorKept ? OPTION_OFF : OPTION_ON);
        // Upgrades replace values, never the recorded ceilings.
        EXPECT_EQ(options.m_reflections.GetMaxLowestValue(), graphics::GRAPHICS_QUALITY_MEDIUM);
        // Make destroys this store on the next pass, after Store has written the next case's
        // entries to the same database; a save at that moment would write the old case's values
        // over them.
        options.SetSaveOnDestroy(false);
    }
}

TEST_F(ClientOptionsTest, SafeModeKeepsWhatIsNotAboutTheDevice) {
    // DrawDistance is stored as 3 but its ceiling as 2, so the test can tell the default, the
    // stored value and the ceiling apart: safe mode gives Medium, 1, with the ceiling High, 2.
    Store({{"Version", 8}, {"Bloom", 0}, {"DrawDistance", 3}, {"CustomCursors", 0}, {"RemoveRoof", 3},
           {"EntityHighlights", 0}, {"RichPresence", 0}, {"Language", 2}, {"HapticFeedback", 1},
           {"VolumeMaster", 10}, {"VolumeSpeech", 20}, {"VolumeLoginMusic", 30}, {"DrawDistance_MaxLower", 2},
           {"CutsceneSubtitles", 0}, {"Diagnostics", 0}});
    tvk::test::LogCapture log;
    ClientOptions& options = Loaded(true);
    EXPECT_TRUE(log.Contains("=== SAFE MODE === Using default graphics options ==="));
    // Device options: defaults (ceilings still read).
    EXPECT_EQ(options.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_MEDIUM);
    EXPECT_EQ(options.m_drawDistance.GetMaxLowestValue(), graphics::GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(options.m_cutsceneSubtitles.GetValue(), OPTION_ON);
    EXPECT_EQ(options.m_diagnostics.GetValue(), OPTION_ON);
    // The player's own choices: as stored.
    EXPECT_EQ(options.m_customCursors.GetValue(), OPTION_OFF);
    EXPECT_EQ(options.m_removeRoofStored.GetValue(), REMOVE_ROOF_ALL);
    EXPECT_EQ(options.m_removeRoofInForce.GetValue(), REMOVE_ROOF_ALL);
    EXPECT_EQ(options.m_entityHighlights.GetValue(), OPTION_OFF);
    EXPECT_EQ(options.m_richPresence.GetValue(), OPTION_OFF);
    EXPECT_EQ(options.m_language.GetValue(), LANGUAGE_FRENCH);
    EXPECT_EQ(options.m_hapticFeedback.GetValue(), OPTION_ON);
    EXPECT_EQ(options.m_volumeMaster.GetValue(), 10);
    EXPECT_EQ(options.m_volumeSpeech.GetValue(), 20);
    EXPECT_EQ(options.m_volumeLoginMusic.GetValue(), 30);
    EXPECT_TRUE(hal::Haptics::Instance().GetEnabled());
    // Haptics is one object for the whole process, and loading the option switched it on; it is
    // switched off again so that later tests do not inherit it.
    hal::Haptics::Instance().SetEnabled(false);
}

TEST_F(ClientOptionsTest, ATemporaryRoofSettingIsClearedWithMinusOneAndNeverSaved) {
    Store({{"Version", 8}, {"RemoveRoof", 1}});
    ClientOptions& options = Loaded();
    // The temporary value 3 changes the roof in force only: the stored one stays 1, and that is
    // what the save writes.
    options.SetOptionValue(ClientOptionId::RemoveRoofInForce, 3, m_core.get(), Effects());
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::RemoveRoofInForce), 3);
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::RemoveRoofStored), 1);
    options.SaveSettings();
    EXPECT_EQ(Stored("RemoveRoof"), "1");
    // -1 is no value of EnumRemoveRoof; it takes the temporary setting away, and the roof in force
    // falls back to the stored 1.
    options.SetOptionValue(ClientOptionId::RemoveRoofInForce, -1, m_core.get(), Effects());
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::RemoveRoofInForce), 1);
    // The stored roof carries the one in force with it.
    options.SetOptionValue(ClientOptionId::RemoveRoofStored, 0, m_core.get(), Effects());
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::RemoveRoofInForce), 0);
    EXPECT_NE(options.GetLastChangeTimeMs(), 0u);
}

TEST_F(ClientOptionsTest, VSyncIsShownShiftedByOne) {
    tvk::test::CapsOverride caps;
    // The caps are replaced before the store is made, so the option's range is built without
    // Adaptive: Off to Quarter, 0 to 3 in the option itself and 1 to 4 through the ids.
    caps.Get().m_VSyncControl = true;
    caps.Get().m_AdaptiveVSync = false;
    ClientOptions& options = Loaded();
    EXPECT_EQ(options.GetOptionValue(ClientOptionId::VSync), 1);
    EXPECT_STREQ(options.GetOptionValueLabel(ClientOptionId::VSync, 1), "Off");
    EXPECT_STREQ(options.GetOptionValueLabel(ClientOptionId::VSync, 4), "Quarter");
    // Past the last label, index 4, the answer is a text and not null; null is the answer for an
    // option without labels, as MaxForegroundFps shows in the next test.
    EXPECT_STREQ(options.GetOptionValueLabel(ClientOptionId::VSync, 5), "Unknown");
    EXPECT_EQ(options.GetOptionValueRange(ClientOptionId::VSync), std::make_pair(1, 4));
    EXPECT_FALSE(options.CanSetOptionValue(ClientOptionId::VSync, 0));
    EXPECT_TRUE(options.CanSetOptionValue(ClientOptionId::VSync, 3));
    // By id the value is the mode plus 1, so 3 means 3 - 1 = 2, Half. The shift makes Adaptive,
    // -1, a plain 0 and lets the shown value serve as the label's index.
    options.SetOptionValue(ClientOptionId::VSync, 3, m_core.get(), Effects());
    EXPECT_EQ(options.m_vsync.GetValue(), render::VSYNC_MODE_HALF);
    // Adaptive is asked for with 0; this device has none, so Off.
    options.SetOptionValue(ClientOptionId::VSync, 0, m_core.get(), Effects());
    EXPECT_EQ(options.m_vsync.GetValue(), render::VSYNC_MODE_OFF);
}

TEST_F(ClientOptionsTest, IdsAnswerForTheirOptionsAndAnUnknownIdIsRefused) {
    ClientOptions& options = Loaded();
    EXPECT_STREQ(options.GetOptionName(ClientOptionId::Textures), "Texturing");
    EXPECT_STREQ(options.GetOptionName(ClientOptionId::SmoothClipPlaneFade), "SmoothClipFade");
    EXPECT_STREQ(options.GetOptionName(ClientOptionId::RenderDeviceCapsOverride), "DeviceCapOverrides");
    EXPECT_TRUE(options.IsToggleOption(ClientOptionId::Shadows));
    EXPECT_FALSE(options.IsToggleOption(ClientOptionId::Bloom));
    EXPECT_FALSE(options.ValueLabelsAvailableForOption(ClientOptionId::MaxForegroundFps));
    EXPECT_EQ(options.GetOptionValueLabel(ClientOptionId::MaxForegroundFps, 1), nullptr);
    EXPECT_STREQ(options.GetOptionValueLabel(ClientOptionId::RemoveRoofStored, 2), "Selective");
    EXPECT_TRUE(options.IsOptionAvailable(ClientOptionId::Language, OPTION_CLIENT_DEFAULT));
    // OptionClient names only the value 0; 1 stands here for some other client, for which Language
    // does not exist while CutsceneSubtitles does.
    EXPECT_FALSE(options.IsOptionAvailable(ClientOptionId::Language, OptionClient(1)));
    EXPECT_TRUE(options.IsOptionAvailable(ClientOptionId::CutsceneSubtitles, OptionClient(1)));

    tvk::test::LogCapture log;
    const ClientOptionId unknown = ClientOptionId(41);
    EXPECT_EQ(options.GetOptionValue(unknown), 0);
    EXPECT_EQ(options.GetOptionName(unknown), nullptr);
    EXPECT_EQ(options.GetOptionValueRange(unknown), std::make_pair(0, 0));
    EXPECT_FALSE(options.IsOptionModifiable(unknown, m_core.get()));
    options.SetOptionValue(unknown, 1, m_core.get(), Effects());
    EXPECT_EQ(options.GetLastChangeTimeMs(), 0u);
    // Five calls above take the unknown id and each logs once. The getters answer 0, null or a
    // range of 0 to 0, and the refused set leaves the time of the last change at 0.
    EXPECT_EQ(log.Count("Unknown client option id 41"), 5u);
}

TEST_F(ClientOptionsTest, ModifiabilityFollowsTheOptionsTheyDependOn) {
    ClientOptions& options = Loaded();
    options.SetOptionValue(ClientOptionId::AntialiasingMode, AA_OFF, m_core.get(), Effects());
    EXPECT_FALSE(options.IsOptionModifiable(ClientOptionId::AntialiasingQuality, m_core.get()));
    options.SetOptionValue(ClientOptionId::AntialiasingMode, AA_FXAA, m_core.get(), Effects());
    EXPECT_TRUE(options.IsOptionModifiable(ClientOptionId::AntialiasingQuality, m_core.get()));
    // Shadows carry two other options with them: while they are off, neither shadow quality nor
    // volumetric lighting can be changed.
    options.m_shadows.SetValueInternal(OPTION_OFF);
    EXPECT_FALSE(options.IsOptionModifiable(ClientOptionId::ShadowQuality, m_core.get()));
    EXPECT_FALSE(options.IsOptionModifiable(ClientOptionId::VolumetricLighting, m_core.get()));
    options.m_shadows.SetValueInternal(OPTION_ON);
    EXPECT_TRUE(options.IsOptionModifiable(ClientOptionId::ShadowQuality, m_core.get()));
    EXPECT_TRUE(options.IsOptionModifiable(ClientOptionId::SmoothClipPlaneFade, m_core.get()));
    EXPECT_TRUE(options.IsOptionModifiable(ClientOptionId::CanopyCutout, m_core.get()));
    // DOF needs a draw distance above Low.
    options.SetOptionValue(ClientOptionId::DrawDistance, 0, m_core.get(), Effects());
    EXPECT_FALSE(options.IsOptionModifiable(ClientOptionId::DOF, m_core.get()));
    options.SetOptionValue(ClientOptionId::DrawDistance, 2, m_core.get(), Effects());
    EXPECT_TRUE(options.IsOptionModifiable(ClientOptionId::DOF, m_core.get()));
}

TEST_F(ClientOptionsTest, TheMinimumPresetTurnsGroundBlendingOnBeforeTexturesGoOff) {
    ClientOptions& options = Loaded();
    options.SetOptionValue(ClientOptionId::GroundBlending, 0, m_core.get(), Effects());
    // Ground blending and textures depend on each other: blending off has switched textures off,
    // and textures on switch blending on.
    ASSERT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_OFF);
    // The preset wants blending On with textures Off. Setting blending On first and textures Off
    // after it ends at that pair, since textures going off leaves blending alone.
    options.ApplyAutoSetupPreset(AUTO_SETUP_MINIMUM, m_core.get(), Effects());
    EXPECT_EQ(options.m_autoSetup.GetValue(), AUTO_SETUP_MINIMUM);
    EXPECT_EQ(options.m_groundBlending.GetValue(), OPTION_ON);
    EXPECT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_OFF);
    EXPECT_EQ(options.m_particleQuality.GetValue(), PARTICLES_MIN);

    if (options.m_textures.GetSupportedValueRange().GetMax() != TEXTURE_MODE_OFF) {
        options.ApplyAutoSetupPreset(AUTO_SETUP_LOW, m_core.get(), Effects());
        EXPECT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_COMPRESSED);
        options.SetOptionValue(ClientOptionId::GroundBlending, 0, m_core.get(), Effects());
        EXPECT_EQ(options.m_textures.GetValue(), TEXTURE_MODE_OFF);
    }
    // Custom and values past Powersave change nothing.
    options.ApplyAutoSetupPreset(AUTO_SETUP_CUSTOM, m_core.get(), Effects());
    // 7 is one past Powersave, 6. The check that follows needs a preset to be in place already, so
    // that a change to Custom would show.
    options.ApplyAutoSetupPreset(EnumAutoSetup(7), m_core.get(), Effects());
    EXPECT_NE(options.m_autoSetup.GetValue(), AUTO_SETUP_CUSTOM);
}

TEST_F(ClientOptionsTest, PresetsAreClampedToWhatTheDeviceAllows) {
    ClientOptions& options = Make();
    options.SetSaveOnDestroy(false);
    const ClientOptionsConfig& ultra = ClientOptions::m_ultraSettings;
    EXPECT_LE(ultra.m_antialiasingMode, int(options.m_antialiasingMode.GetSupportedValueRange().GetMax()));
    EXPECT_LE(ultra.m_ambientOcclusion, int(options.m_ambientOcclusion.GetSupportedValueRange().GetMax()));
    EXPECT_LE(ultra.m_volumetricLighting, int(options.m_volumetricLighting.GetSupportedValueRange().GetMax()));
    EXPECT_EQ(ultra.m_customPlayerModelCount, 3);
    ClientOptionsConfig wild;
    wild.m_bloom = 40;
    wild.m_dof = -3;
    // 40 comes down to the top of the supported bloom range and -3 goes up to 0, so a preset is
    // held at both ends.
    options.ClampPreset(wild);
    EXPECT_EQ(wild.m_bloom, int(options.m_bloom.GetSupportedValueRange().GetMax()));
    EXPECT_EQ(wild.m_dof, 0);
}

TEST_F(ClientOptionsTest, PowerSavingLowersAndNeverRaises) {
    Store({{"Version", 8}, {"ParticleQuality", 0}, {"DrawDistance", 3}, {"MaxForegroundFps", 200}, {"VSync", 0}});
    ClientOptions& options = Loaded();
    // An option goes to the lower of its own value and the power saving one: particles min(0, 1) =
    // 0, draw distance from 3 to Low, 0, and the foreground rate from 200 to 70.
    options.ApplyAutoSetupPreset(AUTO_SETUP_POWERSAVE, m_core.get(), Effects());
    EXPECT_EQ(options.m_autoSetup.GetValue(), AUTO_SETUP_POWERSAVE);
    EXPECT_EQ(options.m_particleQuality.GetValue(), PARTICLES_MIN);  // Low preset has 1: not raised
    EXPECT_EQ(options.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_LOW);
    EXPECT_EQ(options.m_maxForegroundFps.GetValue(), 70);
    EXPECT_EQ(options.m_maxBackgroundFps.GetValue(), 15);
}

struct Score {
    int32_t module;
    uint32_t value;
};

// Writes scores straight into the reporter in place of a benchmark run. The pointer from GetResult
// is used at once, so every module number passed must be one for which the reporter holds a
// result; the state is set too, marking the score as one that succeeded.
void Fill(perf::PerfModuleReporter& reporter, std::initializer_list<Score> scores) {
    for (const Score& s : scores) {
        perf::PerfModuleResult* result = reporter.GetResult(s.module);
        result->m_result = s.value;
        result->m_state = perf::PERF_MODULE_SUCCEEDED;
    }
}

TEST_F(ClientOptionsTest, AutomaticSetUpAppliesTheMeasuredSettingsAndRecordsThemAsCeilings) {
    ClientOptions& options = Loaded();
    perf::PerfModuleReporter reporter;
    Fill(reporter, {{256, 200}, {259, 100}, {260, 100}, {261, 100}});
    tvk::test::LogCapture log;
    options.ApplyAutoSetup(reporter, m_core.get(), Effects());
    EXPECT_TRUE(log.Contains("ClientOptions::AutoSetup"));
    EXPECT_TRUE(log.Contains("DrawDistance::DetermineBestSetting Result: 500"));
    EXPECT_TRUE(log.Contains("AntialiasingMode::DetermineBestSetting Result: 300"));
    // The outcome is a mix measured for this device and not one of the presets, so the mode is
    // Custom; draw distance and particle quality also take their chosen values as ceilings.
    EXPECT_EQ(options.m_autoSetup.GetValue(), AUTO_SETUP_CUSTOM);
    EXPECT_EQ(options.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(options.m_drawDistance.GetMaxLowestValue(), graphics::GRAPHICS_QUALITY_HIGH);
    EXPECT_EQ(options.m_particleQuality.GetValue(), PARTICLES_MEDIUM);
    EXPECT_EQ(options.m_particleQuality.GetMaxLowestValue(), PARTICLES_MEDIUM);
    EXPECT_EQ(options.m_groundDecor.GetValue(), OPTION_ON);
    EXPECT_EQ(options.m_customPlayerModelCount.GetValue(), graphics::GRAPHICS_QUALITY_ULTRA);
    // Power saving afterwards keeps below what was measured.
    options.m_drawDistance.SetValueInternal(graphics::GRAPHICS_QUALITY_ULTRA);
    options.m_drawDistance.SetValueIfLower(graphics::GRAPHICS_QUALITY_ULTRA, m_core.get(), Effects());
    EXPECT_EQ(options.m_drawDistance.GetValue(), graphics::GRAPHICS_QUALITY_HIGH);
}

// The presets' High and Low rows as written, before any device clamps them.
const ClientOptionsConfig kHigh{2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 0, 2, 0, 1, 1, 1, 1, 3, 2};
// The values carry no names, so their order is all that ties them to the settings: the 18th is
// particle quality, 3 in High and 1 here.
const ClientOptionsConfig kLow{0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0};
const ClientOptionsConfig kUltra{2, 2, 3, 1, 3, 3, 1, 3, 1, 3, 2, 3, 3, 1, 1, 1, 1, 3, 3};

TEST(ClientOptionsConfigTest, DowngradeRules) {
    const ClientOptionsConfig& high = kHigh;
    struct Case {
        const char* what;
        ClientOptionsConfig config;
        bool downgrade;
    };
    // One step of draw distance is enough by itself, whereas a step of bloom, reflections or
    // shadow quality counts 0.5 and the sum must exceed 1: two steps give 1.0 and no downgrade,
    // three give 1.5.
    ClientOptionsConfig lessDrawDistance = high;
    lessDrawDistance.m_drawDistance -= 1;
    ClientOptionsConfig twoSmallSteps = high;  // 0.5 + 0.5: not above 1
    twoSmallSteps.m_bloom -= 1;
    twoSmallSteps.m_reflections -= 1;
    ClientOptionsConfig threeSmallSteps = twoSmallSteps;
    threeSmallSteps.m_shadowQuality -= 1;
    ClientOptionsConfig playerModelsOnly = high;
    playerModelsOnly.m_customPlayerModelCount = 0;
    ClientOptionsConfig better = kUltra;
    const Case cases[] = {{"same", high, false},
                          {"draw distance", lessDrawDistance, true},
                          {"two small steps", twoSmallSteps, false},
                          {"three small steps", threeSmallSteps, true},
                          {"player models", playerModelsOnly, false},
                          {"better", better, false}};
    for (const Case& c : cases) EXPECT_EQ(c.config.ShouldDowngradeFromBaseline(high), c.downgrade) << c.what;

    ClientOptionsConfig target = kUltra;
    // Ultra's particle quality of 3 comes down to the 1 of Low; the target is the argument, and
    // the row called on is the one changed.
    target.DowngradeToTarget(kLow);
    EXPECT_EQ(target.m_particleQuality, 1);
    EXPECT_EQ(target.m_shadows, 1);
    EXPECT_EQ(target.m_bloom, 0);

    tvk::test::LogCapture log;
    // The row called on gives the first number and the argument the one in brackets; the log gets
    // 18 setting lines, one fewer than the 19 values of a row, and two dashed lines.
    kHigh.PrintComparison(kLow);
    EXPECT_TRUE(log.Contains("Setting 'particle quality' - 3 (vs 1)"));
    EXPECT_TRUE(log.Contains("Setting 'aa' - 2 (vs 0)"));
    EXPECT_EQ(log.Count("--------------------------------------"), 2u);
    EXPECT_EQ(log.Count("Setting '"), 18u);
}

}  // namespace
}  // namespace tvk::game::test
