// The world's environment over the run fixture's village on Mesa: the
// centre square's record applied at once the first time, kept while it stays
// the same, applied again over the transition when the scene manager asks
// for it fresh (with an override's own time when one is installed, onto a
// copy of the record), the brightness offset, the fallback to a default
// record where the square has none, the fog's clear colour and the
// reflection cube's fallback to the map defaults.
#include <gtest/gtest.h>

#include <algorithm>

#include "cachegen/environment_override_encoder.h"
#include "cachegen/environment_record_encoder.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/scene/environment_override.h"
#include "game/marrow5/scene/loaders/environment_loader.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/materials/effects/fog_effect.h"
#include "hal/time/frame_time.h"

namespace tvk::game {
namespace {

// The village's map defaults name this cube as the default environment.
constexpr int32_t DEFAULT_ENVIRONMENT_MAP = 77;
constexpr uint32_t VILLAGE_FOG = 0x204060;

class WorldEnvironmentTest : public VillageMapSquareTest {
protected:
    void TearDown() override {
        if (m_core != nullptr) {
            graphics::EffectManager& effects = m_core->GetEffectManager();
            effects.EnableEffect(graphics::FOG_DISTANCE, m_savedFog);
            effects.EnableEffect(graphics::GLOBAL_ENVIRONMENTMAPPING, m_savedMapping);
        }
        if (m_vworld != nullptr) m_vworld->Clear();
        m_vworld.reset();
        m_manager.reset();
        VillageMapSquareTest::TearDown();
    }
    // The village with an environment record of its own for the square
    // (50, 50) and the map defaults' environment map, as the scene
    // manager's active world built around the squares' shared corner.
    void StartWorld() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageArchives(archives));
        cachegen::EnvironmentRecord record;
        record.fogColour = VILLAGE_FOG;
        bool found = false;
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != Terrain::GetTerrainDataGroup(SQUARE_X, SQUARE_Z)) continue;
            found = true;
            // The description's record, if any, gives way; the group's
            // files stay in ascending id order.
            const auto it = std::lower_bound(g.fileIds.begin(), g.fileIds.end(), EnvironmentLoader::ENVIRONMENT_FILE);
            const ptrdiff_t at = it - g.fileIds.begin();
            if (it != g.fileIds.end() && *it == EnvironmentLoader::ENVIRONMENT_FILE) {
                g.files[size_t(at)] = cachegen::EncodeEnvironmentRecord(record);
            } else {
                g.fileIds.insert(it, EnvironmentLoader::ENVIRONMENT_FILE);
                g.files.insert(g.files.begin() + at, cachegen::EncodeEnvironmentRecord(record));
            }
        }
        ASSERT_TRUE(found);
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
            if (g.id == uint32_t(DefaultsGroup::MAP)) {
                g.files = {{1, uint8_t(DEFAULT_ENVIRONMENT_MAP >> 8), uint8_t(DEFAULT_ENVIRONMENT_MAP), 10, 0,
                            uint8_t(tvk::test::VILLAGE_DEFAULT_WATER_TYPE), 0}};
            }
        }
        // One sky box record, so sky boxes are looked up (and others found
        // absent).
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        config.groups.push_back(
            {.id = CaskConfigGroup::SKYBOXTYPE->GetGroupID(), .fileIds = {0}, .files = {{5, 0x00, 20, 0}}});
        std::sort(config.groups.begin(), config.groups.end(), [](auto& a, auto& b) { return a.id < b.id; });
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        strategies[CaskConfigGroup::SKYBOXTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        ASSERT_EQ(m_config->GetMapDefaults()->GetDefaultEnvironmentMap(), DEFAULT_ENVIRONMENT_MAP);
        graphics::EffectManager& effects = m_core->GetEffectManager();
        m_savedFog = effects.IsEnabled(graphics::FOG_DISTANCE);
        m_savedMapping = effects.IsEnabled(graphics::GLOBAL_ENVIRONMENTMAPPING);
        effects.EnableEffect(graphics::FOG_DISTANCE, true);
        m_manager = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
        m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), SQUARE_X - 1, SQUARE_Z - 1, SQUARE_X,
                                            SQUARE_Z, false);
        m_vworld = m_manager->GetActiveWorld();
        ASSERT_NE(m_vworld, nullptr);
        ASSERT_NE(m_vworld->GetSkyBox(), nullptr);
        EntityLoadMetrics metrics;
        metrics.set(2);
        int progress = 0;
        ASSERT_TRUE(Serve([&] { return (progress = m_vworld->Build(++m_tick, VillageCorner(), metrics, 0)) == 100; }))
            << progress;
        ASSERT_NE(m_vworld->GetCentreSquare(), nullptr);
        ASSERT_EQ(m_vworld->GetCentreSquare()->GetMapSquareX(), SQUARE_X);
    }
    static math::Vector3T<float> Focus() { return VillageCorner() + math::Vector3T<float>(100.0f, 0.0f, 100.0f); }
    // Checks until the square's record is in force.
    bool CheckUntilApplied() {
        return Serve([&] {
            m_vworld->CheckEnvironmentParameters(Focus(), 1.0f, 20.0f);
            return m_vworld->GetCurrentEnvironmentSettings() != nullptr;
        });
    }
    // How far the sky box's last change has come half its time after it
    // began; 0 for a change made at once.
    float SkyProgressAfter(uint64_t ms) const {
        return m_vworld->GetSkyBox()->GetTransitionProgress(FrameTime::GetCurrentTimeMS() + ms, true);
    }

    std::unique_ptr<SceneManager> m_manager;
    shared_ptr<World> m_vworld;
    unsigned m_tick = 0;
    bool m_savedFog = false;
    bool m_savedMapping = false;
};

// The first record applies at once; the same record is not applied again
// until the scene manager asks for it fresh, and then it eases in over
// five seconds.
TEST_F(WorldEnvironmentTest, TheFirstRecordAppliesAtOnceAndAFreshOneOverFiveSeconds) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    EXPECT_EQ(m_vworld->GetCurrentEnvironmentSettings(), nullptr);
    ASSERT_TRUE(CheckUntilApplied());
    const shared_ptr<MapEnvironmentSettings> applied = m_vworld->GetCurrentEnvironmentSettings();
    EXPECT_EQ(applied, m_vworld->GetLastLoadedEnvironmentSettings()) << "no override: the record itself";
    EXPECT_EQ(applied->GetFogSettings().fogRGBA >> 8, VILLAGE_FOG);
    EXPECT_EQ(SkyProgressAfter(1), 0.0f) << "at once";
    // The fog's constants are the clear colour.
    const auto& fog = m_core->GetEffectManager().GetEffect<graphics::FogEffect>(graphics::FOG_DISTANCE);
    const math::Vector4T<float> clear = m_vworld->GetClearColour();
    EXPECT_EQ(clear.x, fog.GetShaderConsts().m_fogColour.x);
    EXPECT_EQ(clear.w, fog.GetShaderConsts().m_fogColour.w);
    EXPECT_GT(clear.z, clear.x) << "the village's blue-grey fog";

    // The same record again: nothing is applied (a stand-in stays).
    const shared_ptr<MapEnvironmentSettings> standIn = make_shared<MapEnvironmentSettings>();
    m_vworld->SetCurrentEnvironmentSettings(standIn);
    m_vworld->CheckEnvironmentParameters(Focus(), 1.0f, 20.0f);
    EXPECT_EQ(m_vworld->GetCurrentEnvironmentSettings(), standIn);

    m_manager->SetFreshEnvironmentOverride(true);
    m_vworld->CheckEnvironmentParameters(Focus(), 1.0f, 20.0f);
    EXPECT_EQ(m_vworld->GetCurrentEnvironmentSettings(), applied);
    EXPECT_FALSE(m_manager->IsFreshEnvironmentOverride());
    EXPECT_NEAR(SkyProgressAfter(2500), 0.5f, 0.02f);
}

// An installed override goes onto a copy of the record, which the loader's
// record never sees; fresh, it brings its own transition time.
TEST_F(WorldEnvironmentTest, AnOverrideGoesOntoACopyWithItsOwnTime) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    ASSERT_TRUE(CheckUntilApplied());
    const shared_ptr<MapEnvironmentSettings> loaded = m_vworld->GetLastLoadedEnvironmentSettings();
    cachegen::EnvironmentOverrideWriter message(uint64_t(1) << 16);
    message.U16(65535);  // a sky box that does not exist
    for (int i = 0; i < 4; ++i) message.U16(0xFFFF);
    const std::vector<uint8_t> bytes = message.Finish(700);
    Packet packet(bytes.data(), bytes.size());
    auto override = std::make_unique<EnvironmentOverride>();
    ASSERT_TRUE(override->Decode(packet));
    m_manager->SetEnvironmentOverride(std::move(override));
    EXPECT_TRUE(m_manager->IsFreshEnvironmentOverride());

    m_vworld->CheckEnvironmentParameters(Focus(), 1.0f, 20.0f);
    const shared_ptr<MapEnvironmentSettings> current = m_vworld->GetCurrentEnvironmentSettings();
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current, loaded);
    EXPECT_EQ(current->GetSkySettings().skyBoxID, 65535);
    EXPECT_EQ(loaded->GetSkySettings().skyBoxID, -1);
    EXPECT_EQ(m_vworld->GetLastLoadedEnvironmentSettings(), loaded);
    EXPECT_NEAR(SkyProgressAfter(350), 0.5f, 0.05f) << "the override's 700 ms";
}

// EnumBrightness 2 is the middle; a change drops the settings in force,
// so the next check applies the record again, at once.
TEST_F(WorldEnvironmentTest, TheBrightnessOffsetForcesTheRecordAgain) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    ASSERT_TRUE(CheckUntilApplied());
    struct Case {
        int32_t brightness;
        float offset;
    };
    for (const Case& c : {Case{2, 0.0f}, Case{4, 0.5f}, Case{0, -0.5f}, Case{3, 0.25f}}) {
        m_vworld->SetBrightnessOffset(c.brightness);
        EXPECT_FLOAT_EQ(m_vworld->GetBrightnessOffset(), c.offset) << c.brightness;
        EXPECT_EQ(m_vworld->GetCurrentEnvironmentSettings(), nullptr);
        EXPECT_TRUE(m_manager->IsFreshEnvironmentOverride());
        m_vworld->CheckEnvironmentParameters(Focus(), 1.0f, 20.0f);
        EXPECT_NE(m_vworld->GetCurrentEnvironmentSettings(), nullptr);
        EXPECT_EQ(SkyProgressAfter(1), 0.0f) << "nothing in force: at once";
    }
}

// A focus outside the centre square has no record: a default one is taken,
// nothing loaded is remembered.
TEST_F(WorldEnvironmentTest, NoRecordAtTheFocusGivesDefaults) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    m_vworld->CheckEnvironmentParameters(VillageCorner() - math::Vector3T<float>(100.0f, 0.0f, 100.0f), 1.0f, 20.0f);
    ASSERT_NE(m_vworld->GetCurrentEnvironmentSettings(), nullptr);
    EXPECT_EQ(m_vworld->GetLastLoadedEnvironmentSettings(), nullptr);
    EXPECT_FALSE(*m_vworld->GetCurrentEnvironmentSettings() != MapEnvironmentSettings());
}

// A record without its own reflection cube takes the map defaults' one.
TEST_F(WorldEnvironmentTest, TheReflectionCubeFallsBackToTheMapDefaults) {
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    m_core->GetEffectManager().EnableEffect(graphics::GLOBAL_ENVIRONMENTMAPPING, true);
    EXPECT_EQ(m_vworld->GetReflectionCubeID(), -1);
    ASSERT_TRUE(CheckUntilApplied());
    EXPECT_EQ(m_vworld->GetCurrentEnvironmentSettings()->GetReflectionSettings().environmentMaterialID, -1);
    EXPECT_EQ(m_vworld->GetReflectionCubeID(), DEFAULT_ENVIRONMENT_MAP);
}

// The worlds of one core share the sky box -1: it stays registered while
// any of them stands, and the last to clear takes it out of the manager.
class WorldSkyBoxTest : public VillageMapSquareTest {};

TEST_F(WorldSkyBoxTest, WorldsShareTheirSkyBoxAndTheLastOneUnregistersIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    graphics::SkyBoxManager& manager = m_core->GetSkyBoxManager();
    const size_t before = manager.GetSkyBoxes().size();
    shared_ptr<World> first = VillageWorld();
    shared_ptr<World> second = VillageWorld();
    ASSERT_NE(first->GetSkyBox(), nullptr);
    EXPECT_EQ(first->GetSkyBox(), second->GetSkyBox());
    EXPECT_EQ(manager.GetSkyBoxes().size(), before + 1);
    first->Clear();
    EXPECT_EQ(first->GetSkyBox(), nullptr);
    EXPECT_EQ(manager.GetSkyBoxes().size(), before + 1) << "the second world still draws it";
    second.reset();
    EXPECT_EQ(manager.GetSkyBoxes().size(), before);
    first->Reset();
    EXPECT_NE(first->GetSkyBox(), nullptr) << "a reset world registers it again";
    first.reset();
    EXPECT_EQ(manager.GetSkyBoxes().size(), before);
}

}  // namespace
}  // namespace tvk::game
