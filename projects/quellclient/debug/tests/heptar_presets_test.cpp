// The version-7 settings presets: their JSON form read back, damaged and
// partial documents, and the provider over real folders on disk.
#include "quellclient/debug/heptar_debug_preset_provider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <json/reader.h>
#include <json/writer.h>

#include "file_test_folder.h"
#include "log_capture.h"
#include "quellclient/debug/heptar_preset_json.h"

namespace tvk::quellmark {
namespace {

using tvk::graphics::SSAOPass;
using Provider = FileHeptarDebugPresetProvider;

Json::Value Parse(const std::string& text) {
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text;
    return root;
}

HeptarDebugConfiguration Read(const Json::Value& json) {
    HeptarDebugConfiguration configuration;
    JsonDeserialize(json, configuration);
    return configuration;
}

// Every field away from its default, so a member the writer or the reader
// forgets shows.
HeptarDebugConfiguration Tuned() {
    HeptarDebugConfiguration c;
    c.m_debugPointLight = true;
    c.m_effects = {{"SSAO", true}, {"Transitions", false}};
    c.m_effectTransitionTimeMilliseconds = 250;
    c.m_fog = {true, 0.4f, 12.5f};
    c.m_lightScattering.m_inscatteringAmount = {0.1f, 0.2f, 0.3f};
    c.m_lightScattering.m_outscatteringAmount = {0.4f, 0.5f, 0.6f};
    c.m_lightScattering.m_scatteringTintColour = {0.7f, 0.8f, 0.9f};
    c.m_lightScattering.m_parameters = {0.002f, 900.0f, 3.0f, 2.5f};
    c.m_ssaoMode = SSAOPass::MODE_HBAO;
    c.m_ssao.m_radius = 62.5f;
    c.m_ssao.m_bias = 0.3f;
    c.m_ssao.m_detailAO = 0.2f;
    c.m_ssao.m_coarseAO = 0.1f;
    c.m_ssao.m_powerExponent = 3.0f;
    c.m_ssao.m_alchemyProjectionFactor = 0.5f;
    c.m_ssao.m_alchemyRadius = 4.0f;
    c.m_ssao.m_alchemyBias = 0.02f;
    c.m_ssao.m_alchemySigma = 7.0f;
    c.m_ssao.m_blurEnabled = false;
    c.m_ssao.m_blurSharpness = 0.75f;
    c.m_terrainBlend = true;
    c.m_sunlight.SetSunColour(0.9f, 0.8f, 0.7f);
    c.m_sunlight.SetSunElevation(0.25f);
    c.m_sunlight.SetSunAngle(1.5f);
    c.m_sunlight.SetSunIntensity(0.5f);
    c.m_sunlight.SetAmbientColour(0.1f, 0.2f, 0.3f);
    c.m_sunlight.SetAmbientIntensity(0.125f);
    c.m_sunlight.SetShadowStrength(0.375f);
    c.m_sunlight.SetShadowQuality(tvk::graphics::GRAPHICS_QUALITY_MEDIUM);
    c.m_tonemapping = {true, 0.3f, 0.9f, 0.05f};
    c.m_volumetrics.m_density = 0.0f;
    c.m_volumetrics.m_inScatteringAmount = 2.0f;
    c.m_volumetrics.m_outScatteringAmount = 3.0f;
    c.m_volumetrics.m_skyBoxDensityMultiplier = 4.0f;
    c.m_volumetrics.m_shadowExaggerationFactor = 5.0f;
    c.m_volumetrics.m_scatteringDirectionG = -0.5f;
    c.m_volumetrics.m_skyScatteringDirectionG = 0.25f;
    c.m_volumetrics.m_edgeSharpness = 80.0f;
    c.m_volumetrics.m_litFogColour = {0.5f, 0.5f, 0.25f};
    c.m_volumetrics.m_unlitFogColour = {0.125f, 0.25f, 0.5f};
    c.m_volumetrics.m_litFogIntensity = 6.0f;
    c.m_volumetrics.m_unlitFogIntensity = 7.0f;
    c.m_sampleLevel = 2;
    return c;
}

// Written, printed, parsed and read again: the same configuration, with the
// sun direction recomputed from the elevation and angle.
TEST(HeptarPresetJson, EveryFieldSurvivesTheFile) {
    const HeptarDebugConfiguration in = Tuned();
    const HeptarDebugConfiguration out = Read(Parse(Json::StyledWriter().write(JsonSerialize(in))));
    EXPECT_EQ(out.m_debugPointLight, true);
    EXPECT_EQ(out.m_effects, in.m_effects);
    EXPECT_EQ(out.m_effectTransitionTimeMilliseconds, 250);
    EXPECT_EQ(out.m_fog.m_enabled, true);
    EXPECT_FLOAT_EQ(out.m_fog.m_intensity, 0.4f);
    EXPECT_FLOAT_EQ(out.m_fog.m_startDistance, 12.5f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_inscatteringAmount.z, 0.3f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_outscatteringAmount.y, 0.5f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_scatteringTintColour.x, 0.7f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_parameters.x, 0.002f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_parameters.y, 900.0f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_parameters.z, 3.0f);
    EXPECT_FLOAT_EQ(out.m_lightScattering.m_parameters.w, 2.5f);
    EXPECT_EQ(out.m_ssaoMode, SSAOPass::MODE_HBAO);
    EXPECT_FLOAT_EQ(out.m_ssao.m_radius, 62.5f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_bias, 0.3f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_detailAO, 0.2f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_coarseAO, 0.1f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_powerExponent, 3.0f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_alchemyProjectionFactor, 0.5f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_alchemyRadius, 4.0f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_alchemyBias, 0.02f);
    EXPECT_FLOAT_EQ(out.m_ssao.m_alchemySigma, 7.0f);
    EXPECT_EQ(out.m_ssao.m_blurEnabled, false);
    EXPECT_FLOAT_EQ(out.m_ssao.m_blurSharpness, 0.75f);
    EXPECT_EQ(out.m_ssao.m_stepCount, 12u) << "the step count is not part of the file";
    EXPECT_EQ(out.m_terrainBlend, true);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunColour.y, 0.8f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunElevation, 0.25f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunAngle, 1.5f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunDirection.x, in.m_sunlight.m_sunDirection.x);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunDirection.z, in.m_sunlight.m_sunDirection.z);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_sunIntensity, 0.5f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_ambientColour.z, 0.3f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_ambientIntensity, 0.125f);
    EXPECT_FLOAT_EQ(out.m_sunlight.m_shadowStrength, 0.375f);
    EXPECT_EQ(out.m_sunlight.m_shadowQuality, tvk::graphics::GRAPHICS_QUALITY_MEDIUM);
    EXPECT_EQ(out.m_tonemapping.m_enabled, true);
    EXPECT_FLOAT_EQ(out.m_tonemapping.m_exposureKey, 0.3f);
    EXPECT_FLOAT_EQ(out.m_tonemapping.m_maxWhiteLum, 0.9f);
    EXPECT_FLOAT_EQ(out.m_tonemapping.m_minBlackLum, 0.05f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_density, 0.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_inScatteringAmount, 2.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_outScatteringAmount, 3.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_skyBoxDensityMultiplier, 4.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_shadowExaggerationFactor, 5.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_scatteringDirectionG, -0.5f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_skyScatteringDirectionG, 0.25f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_edgeSharpness, 80.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_litFogColour.z, 0.25f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_unlitFogColour.y, 0.25f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_litFogIntensity, 6.0f);
    EXPECT_FLOAT_EQ(out.m_volumetrics.m_unlitFogIntensity, 7.0f);
    EXPECT_EQ(out.m_sampleLevel, 2);
}

// The keys and kinds other files rely on, including the format's spelling of
// the Alchemy projection factor.
TEST(HeptarPresetJson, WritesTheFileKeys) {
    const Json::Value json = JsonSerialize(Tuned());
    for (const char* key : {"debugPointLight", "effects", "sampleLevel", "effectTransitionTimeMilliseconds", "fogParams",
                            "lightScatteringParams", "ssao", "ssaoMode", "terrainBlend", "sunlightOptions",
                            "tonemapping", "volumetrics"}) {
        EXPECT_TRUE(json.isMember(key)) << key;
    }
    EXPECT_TRUE(json["ssao"].isMember("alcemyProjectionFactor"));
    EXPECT_FALSE(json["ssao"].isMember("alchemyProjectionFactor"));
    EXPECT_TRUE(json["sampleLevel"].isInt());
    EXPECT_TRUE(json["fogParams"]["intensity"].isDouble());
    EXPECT_EQ(json["sunlightOptions"]["shadowQuality"]["quality"].asInt(), 1);
    EXPECT_TRUE(json["sunlightOptions"]["sunColour"].isMember("x"));
}

TEST(HeptarPresetJson, SsaoModeIsStoredAsOneForHbao) {
    struct Case {
        SSAOPass::Mode written;
        int stored;
        SSAOPass::Mode readBack;
    };
    for (const Case& c : {Case{SSAOPass::MODE_HBAO, 1, SSAOPass::MODE_HBAO},
                          Case{SSAOPass::MODE_ALCHEMY, 0, SSAOPass::MODE_ALCHEMY},
                          Case{SSAOPass::MODE_HBAO_PLUS, 0, SSAOPass::MODE_ALCHEMY}}) {
        HeptarDebugConfiguration in;
        in.m_ssaoMode = c.written;
        const Json::Value json = JsonSerialize(in);
        EXPECT_EQ(json["ssaoMode"].asInt(), c.stored);
        EXPECT_EQ(Read(json).m_ssaoMode, c.readBack);
    }
    EXPECT_EQ(Read(Parse(R"({"ssaoMode": 2})")).m_ssaoMode, SSAOPass::MODE_ALCHEMY);
}

// Members that are missing take their null values, not the configuration's
// defaults; a missing document is the whole default configuration.
TEST(HeptarPresetJson, OnlyEffectsReadsTheRestAsNull) {
    const HeptarDebugConfiguration c = Read(Parse(R"({"effects": {"SSAO": true, "Sun shadows": 0}})"));
    EXPECT_EQ(c.m_effects, (std::map<std::string, bool>{{"SSAO", true}, {"Sun shadows", false}}));
    EXPECT_FALSE(c.m_fog.m_enabled);
    EXPECT_EQ(c.m_sampleLevel, 0);
    EXPECT_EQ(c.m_effectTransitionTimeMilliseconds, 0);
    EXPECT_EQ(c.m_ssaoMode, SSAOPass::MODE_ALCHEMY);
    EXPECT_FLOAT_EQ(c.m_ssao.m_alchemyRadius, 16.0f);
    EXPECT_FLOAT_EQ(c.m_volumetrics.m_density, 1.0f);
    EXPECT_FLOAT_EQ(c.m_sunlight.m_sunIntensity, 0.75f);
    EXPECT_FLOAT_EQ(c.m_tonemapping.m_maxWhiteLum, 1.0f);

    const HeptarDebugConfiguration none = Read(Json::Value());
    EXPECT_EQ(none.m_effectTransitionTimeMilliseconds, 600);
}

// Hand-edited files: wrong kinds anywhere read as null values and never stop
// the client.
TEST(HeptarPresetJson, WrongKindsFailSoft) {
    for (const char* text :
         {R"([1, 2, 3])", R"("text")", R"(42)",
          R"({"effects": [true], "fogParams": "on", "ssao": 5, "sunlightOptions": [], "volumetrics": null})",
          R"({"sunlightOptions": {"sunColour": [1, 2], "shadowQuality": 7}, "sampleLevel": "x"})",
          R"({"sampleLevel": 1e300, "effectTransitionTimeMilliseconds": -5000000000, "ssaoMode": {}})",
          R"({"tonemapping": {"enabled": "yes", "exposureKey": true}})"}) {
        const HeptarDebugConfiguration c = Read(Parse(text));
        EXPECT_TRUE(c.m_effects.empty()) << text;
        EXPECT_EQ(c.m_sampleLevel, 0) << text;
        EXPECT_GE(c.m_sunlight.m_shadowQuality, tvk::graphics::GRAPHICS_QUALITY_LOW) << text;
        EXPECT_LE(c.m_sunlight.m_shadowQuality, tvk::graphics::GRAPHICS_QUALITY_ULTRA) << text;
        EXPECT_FLOAT_EQ(c.m_ssao.m_radius, 1.0f) << text;
    }
}

// A number past what a float holds would read as infinite, which the
// writer can only put down as a number its reader refuses: such a value
// reads as 0, every other one as the nearest float, and what is written
// reads back to the same text.
TEST(HeptarPresetJson, NumbersPastAFloatReadAsZeroAndTheFileReadsBack) {
    const struct {
        const char* number;
        float read;
    } cases[] = {{"9.9999997473787516e106", 0.0f}, {"-1e39", 0.0f},  {"1e308", 0.0f},
                 {"3.4e38", 3.4e38f},              {"-3.4e38", -3.4e38f}, {"1e-50", 0.0f},
                 {"0.25", 0.25f}};
    for (const auto& c : cases) {
        const std::string text = std::string(R"({"lightScatteringParams": {"scatteringDensity": )") + c.number +
                                 R"(}, "ssao": {"radius": )" + c.number + "}}";
        const HeptarDebugConfiguration read = Read(Parse(text));
        EXPECT_EQ(read.m_lightScattering.m_parameters.x, c.read) << c.number;
        EXPECT_EQ(read.m_ssao.m_radius, c.read) << c.number;
        const std::string written = Json::StyledWriter().write(JsonSerialize(read));
        const HeptarDebugConfiguration back = Read(Parse(written));
        EXPECT_EQ(Json::StyledWriter().write(JsonSerialize(back)), written) << c.number;
    }
}

// Effect names come from hand-edited files: bytes that are not UTF-8 are
// kept as U+FFFD and a name ends at a zero, as the file is written, so what
// is written reads back to the same names, even where two names differ only
// in their bad bytes or after a zero.
TEST(HeptarPresetJson, NamesThatAreNotUTF8ReadBackAsWritten) {
    const std::string r = "\xEF\xBF\xBD";
    const HeptarDebugConfiguration c =
        Read(Parse("{\"effects\": {\"S\xFE\xFE\": false, \"S\xFF\xFF\": true, \"Caf\xC3\xA9\": true, "
                   "\"\xC3\x41\": true, \"\xF0\x9F\x98\x80\": false, \"Fog\\u0000a\": true, \"Fog\\u0000b\": false}}"));
    EXPECT_EQ(c.m_effects, (std::map<std::string, bool>{{"S" + r + r, true},
                                                        {"Caf\xC3\xA9", true},
                                                        {r + "A", true},
                                                        {"\xF0\x9F\x98\x80", false},
                                                        {"Fog", false}}));
    const std::string written = Json::StyledWriter().write(JsonSerialize(c));
    const HeptarDebugConfiguration back = Read(Parse(written));
    EXPECT_EQ(back.m_effects, c.m_effects);
    EXPECT_EQ(Json::StyledWriter().write(JsonSerialize(back)), written);
}

class HeptarPresetFolder : public ::testing::Test {
protected:
    std::string Folder() const { return m_root / "Quellmark/gfx_presets"; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }
    // Presets list by modification time: the test sets it instead of waiting
    // (a negative age stamps the file ahead of the clock).
    void Age(const std::string& name, time_t secondsAgo) {
        const time_t when = time(nullptr) - secondsAgo;
        const struct utimbuf times {when, when};
        ASSERT_EQ(utime(File(name).c_str(), &times), 0) << name;
    }

    test::TempFolder m_root;
};

TEST_F(HeptarPresetFolder, AMissingFolderGetsTheDefaultPresets) {
    Provider provider{Filename(Folder())};
    EXPECT_EQ(provider.PresetLocation(), Folder());
    ASSERT_EQ(provider.PresetCount(), 2u);
    EXPECT_TRUE(test::PathExists(File("Fake SD.json")));
    EXPECT_TRUE(test::PathExists(File("Full HD.json")));
    EXPECT_EQ(provider.PresetName(0), "Full HD") << "written last, so listed first";
    for (size_t i = 0; i < 2; ++i) {
        const HeptarDebugConfiguration c = provider.PresetConfiguration(i);
        if (provider.PresetName(i) == "Full HD") {
            EXPECT_TRUE(c.m_terrainBlend);
            EXPECT_EQ(c.m_ssaoMode, SSAOPass::MODE_HBAO);
            EXPECT_FLOAT_EQ(c.m_ssao.m_radius, 62.5f);
            EXPECT_FLOAT_EQ(c.m_ssao.m_alchemyRadius, 4.0f);
            EXPECT_TRUE(c.m_effects.at("Sun shadows"));
        } else {
            EXPECT_EQ(provider.PresetName(i), "Fake SD");
            EXPECT_FALSE(c.m_terrainBlend);
            EXPECT_TRUE(c.m_effects.at("Per-model lighting"));
        }
        EXPECT_EQ(c.m_effects.count("Light scattering"), 0u);
    }
}

TEST_F(HeptarPresetFolder, ABrokenFileIsSkippedAndTheRestLoadNewestFirst) {
    ASSERT_EQ(mkdir((m_root / "Quellmark").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Folder().c_str(), 0755), 0);
    ASSERT_TRUE(test::WriteText(File("old.json"), R"({"sampleLevel": 1})"));
    ASSERT_TRUE(test::WriteText(File("broken.json"), "{\"sampleLevel\": "));
    ASSERT_TRUE(test::WriteText(File("new.v2.json"), R"({"sampleLevel": 3})"));
    ASSERT_TRUE(test::WriteText(File("noext"), R"({})"));
    Age("old.json", 300);
    Age("broken.json", 200);
    Age("new.v2.json", 100);
    Age("noext", 400);

    test::LogCapture log;
    Provider provider{Filename(Folder())};
    EXPECT_TRUE(log.Contains("Could not load preset file " + File("broken.json")));
    ASSERT_EQ(provider.PresetCount(), 3u);
    EXPECT_EQ(provider.PresetName(0), "new.v2");
    EXPECT_EQ(provider.PresetConfiguration(0).m_sampleLevel, 3);
    EXPECT_EQ(provider.PresetName(1), "old");
    EXPECT_EQ(provider.PresetName(2), "noext");
}

TEST_F(HeptarPresetFolder, SavingOverwritesAndListsFirst) {
    Provider provider{Filename(Folder())};
    Age("Fake SD.json", 100);
    Age("Full HD.json", 50);
    provider.Reload();
    EXPECT_EQ(provider.PresetName(0), "Full HD");

    HeptarDebugConfiguration tuned = Tuned();
    provider.SavePreset("Fake SD", tuned);
    ASSERT_EQ(provider.PresetCount(), 2u);
    EXPECT_EQ(provider.PresetName(0), "Fake SD");
    EXPECT_EQ(provider.PresetConfiguration(0).m_sampleLevel, 2);

    provider.SavePreset("", tuned);
    ASSERT_EQ(provider.PresetCount(), 3u);
    EXPECT_EQ(provider.PresetName(0), "");
    EXPECT_TRUE(test::PathExists(File(".json")));

    provider.DeletePreset(0);
    EXPECT_EQ(provider.PresetCount(), 2u);
    EXPECT_FALSE(test::PathExists(File(".json")));
}

// The file clock may not tick between two saves, and a copied file may be
// stamped ahead of it: a save lists first all the same, and so does the one
// after it.
TEST_F(HeptarPresetFolder, ASaveListsFirstOverFilesStampedAsLateOrLater) {
    struct Case {
        const char* saved;
        const char* savedNext;
    };
    const Case kCases[] = {
        {"Full HD", "Fake SD"},  // the saved name sorts after the other
        {"Fake SD", "Full HD"},  // and before it
        {"mine", "Fake SD"},     // a new file over two tied ones
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.saved);
        Provider provider{Filename(Folder())};
        provider.Reset();
        // Both a minute ahead, to the same second: they tie and list by name.
        Age("Fake SD.json", -60);
        Age("Full HD.json", -60);
        provider.Reload();
        ASSERT_EQ(provider.PresetName(0), "Fake SD");

        provider.SavePreset(c.saved, Tuned());
        EXPECT_EQ(provider.PresetName(0), c.saved);
        EXPECT_EQ(provider.PresetConfiguration(0).m_sampleLevel, 2);
        provider.SavePreset(c.savedNext, Tuned());
        EXPECT_EQ(provider.PresetName(0), c.savedNext);
        EXPECT_EQ(provider.PresetName(1), c.saved);
        // The order is in the files, not only in this provider's list.
        Provider again{Filename(Folder())};
        EXPECT_EQ(again.PresetName(0), c.savedNext);
        EXPECT_EQ(again.PresetName(1), c.saved);
    }
}

// The real clock, unstaged: a new folder gets the two defaults back to back,
// at times within one tick of the file clock, and they must list in the same
// order every time.
TEST_F(HeptarPresetFolder, EveryNewFolderListsTheDefaultsInOneOrder) {
    for (int i = 0; i < 300; ++i) {
        Provider provider{Filename(m_root / ("presets" + std::to_string(i)))};
        ASSERT_EQ(provider.PresetCount(), 2u);
        ASSERT_EQ(provider.PresetName(0), "Full HD") << "folder " << i;
    }
}

// The typed name must never reach outside the preset folder.
TEST_F(HeptarPresetFolder, TypedNamesStayInTheFolder) {
    Provider provider{Filename(Folder())};
    for (const char* name : {"../escape", "../../escape", "sub/dir", "..", "/abs", "a\\b"}) {
        provider.SavePreset(name, Tuned());
    }
    EXPECT_FALSE(test::PathExists(m_root / "Quellmark/escape.json"));
    EXPECT_FALSE(test::PathExists(m_root / "escape.json"));
    EXPECT_FALSE(test::PathExists(File("sub")));
    EXPECT_FALSE(test::PathExists(m_root / "Quellmark/gfx_presets.json"));
    EXPECT_EQ(provider.PresetCount(), 8u);
    EXPECT_TRUE(test::PathExists(File("..-escape.json")));
    EXPECT_EQ(Provider::PresetFileOf(Filename("/p"), "../x"), "/p/..-x.json");
}

TEST_F(HeptarPresetFolder, ResetLeavesOnlyTheDefaults) {
    Provider provider{Filename(Folder())};
    provider.SavePreset("mine", Tuned());
    ASSERT_TRUE(test::WriteText(File("stray.txt"), "not a preset"));
    provider.Reset();
    EXPECT_EQ(provider.PresetCount(), 2u);
    EXPECT_FALSE(test::PathExists(File("mine.json")));
    EXPECT_FALSE(test::PathExists(File("stray.txt")));
}

TEST_F(HeptarPresetFolder, AnUnwritableFolderLogsAndKeepsGoing) {
    // Anyone may enter the folder, nobody may write in it (root aside, whose
    // rights the check gives up).
    const test::TempFolder root;
    ASSERT_TRUE(root.Ok());
    ASSERT_EQ(chmod(root.Path().c_str(), 0555), 0);
    const std::string result = test::RunUnprivileged(root.Path(), []() -> std::string {
        test::LogCapture log;
        Provider provider{Filename("./Quellmark/gfx_presets")};
        if (provider.PresetCount() != 0) return "presets listed from nowhere";
        if (!log.Contains("Could not create preset file directory to save Fake SD.")) return "no folder warning";
        if (!log.Contains("Could not write preset file Full HD.")) return "no write warning";
        return "";
    });
    EXPECT_EQ(result, "");
}

// The preset loader's fuzz seeds are the two default presets exactly as the
// client writes them; a missing seed is written with TVK_UPDATE_GOLDEN set.
TEST_F(HeptarPresetFolder, TheFuzzSeedsAreTheDefaultPresets) {
    Provider provider{Filename(Folder())};
    for (const char* name : {"Fake SD.json", "Full HD.json"}) {
        const std::string written = test::ReadText(File(name));
        ASSERT_FALSE(written.empty()) << name;
        const std::string seed = std::string(TVK_HEPTAR_PRESET_SEED_DIR) + "/" + name;
        if (!test::PathExists(seed) && std::getenv("TVK_UPDATE_GOLDEN") != nullptr) {
            ASSERT_TRUE(test::WriteText(seed, written)) << seed;
        }
        EXPECT_EQ(test::ReadText(seed), written) << seed << " (run with TVK_UPDATE_GOLDEN=1 to write it)";
    }
}

}  // namespace
}  // namespace tvk::quellmark
