// The environment's sky through the real core on Mesa, the real config
// provider over the test world's store and the real builder: identifier -1,
// a sky box record the store holds back and is asked for again, a sky box
// without a cube map and one whose model the archive lacks.
#include "game/marrow5/engineworld/environment/environment_sky.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/scene/map_environment_settings.h"
#include "game/marrow5/types/skybox_type.h"
#include "graphics/marrow7/model/model.h"
#include "hal/render/textures/texture_cube.h"

namespace tvk::game {
namespace {

constexpr int32_t SKY_WITHOUT_CUBE_MAP = 1;

class EnvironmentSkyTest : public tvk::test::EngineBuilderFixture {
protected:
    // The config archive's sky box group holds one record: a model that
    // the store does not have, no cube map.
    void Start(bool withholdSkyBoxes) {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        const cachegen::Bytes sky = {5, 0x00, 0x63, 0};  // model 99, then the end of the record
        config.groups.push_back({.id = CaskConfigGroup::SKYBOXTYPE->GetGroupID(),
                                 .fileIds = {uint32_t(SKY_WITHOUT_CUBE_MAP)},
                                 .files = {sky}});
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::SKYBOXTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        StartStore(archives, strategies, [&](testworld::World& world) {
            if (withholdSkyBoxes) world.Store().Withhold(ConfigArchive(), CaskConfigGroup::SKYBOXTYPE->GetGroupID());
        });
    }
    static uint8_t ConfigArchive() { return uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()); }
};

TEST_F(EnvironmentSkyTest, NoSkyBoxAndNoReflectionMapAreMissing) {
    ASSERT_NO_FATAL_FAILURE(Start(false));
    EnvSkySettings sky;
    shared_ptr<render::TextureCube> cube;
    shared_ptr<graphics::Model> model;
    EXPECT_EQ(GetSkyBoxCubeMap(sky, cube, *m_core, *m_config), &DataStatus::MISSING);
    EXPECT_EQ(GetSkyBoxModel(sky, model, *m_core, *m_config, *m_builder), &DataStatus::MISSING);
    EXPECT_EQ(GetEnvironmentCubeMap(cube, *m_core, -1), &DataStatus::MISSING);
    EXPECT_EQ(cube, nullptr);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(sky.skyBox, nullptr);
}

TEST_F(EnvironmentSkyTest, ASkyBoxRecordOnItsWayIsAskedForAgainAndKept) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    MapEnvironmentSettings settings;
    EnvSkySettings& sky = settings.GetSkySettings();
    sky.SetSkyBoxID(SKY_WITHOUT_CUBE_MAP);
    shared_ptr<render::TextureCube> cube;
    for (int i = 0; i < 20; ++i) {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        EXPECT_EQ(GetSkyBoxCubeMap(sky, cube, *m_core, *m_config), &DataStatus::NOTLOADED);
    }
    EXPECT_EQ(sky.skyBox, nullptr);

    ASSERT_TRUE(m_world->Store().Release(ConfigArchive(), CaskConfigGroup::SKYBOXTYPE->GetGroupID()));
    const DataStatus* status = &DataStatus::NOTLOADED;
    ASSERT_TRUE(Serve([&] {
        status = GetSkyBoxCubeMap(sky, cube, *m_core, *m_config);
        return status != &DataStatus::NOTLOADED;
    }));
    EXPECT_EQ(status, &DataStatus::MISSING);  // the record names no cube map
    ASSERT_NE(sky.skyBox, nullptr);
    EXPECT_EQ(sky.skyBox->GetModelID(), 99);
    const SkyBoxType* kept = sky.skyBox.get();

    // The model's file is not in the archive: its build ends MISSING, and
    // the request stays with the settings until the identifier changes.
    shared_ptr<graphics::Model> model;
    ASSERT_TRUE(Serve([&] {
        status = GetSkyBoxModel(sky, model, *m_core, *m_config, *m_builder);
        return status != &DataStatus::NOTLOADED;
    }));
    EXPECT_EQ(status, &DataStatus::MISSING);
    EXPECT_EQ(model, nullptr);
    EXPECT_NE(sky.modelRequest, nullptr);
    settings.SetToDefaults();
    EXPECT_EQ(sky.skyBoxID, -1);
    EXPECT_EQ(sky.skyBox.get(), kept);
    EXPECT_NE(sky.modelRequest, nullptr);
    sky.SetSkyBoxID(4);
    EXPECT_EQ(sky.skyBox, nullptr);
    EXPECT_EQ(sky.modelRequest, nullptr);
}

}  // namespace
}  // namespace tvk::game
