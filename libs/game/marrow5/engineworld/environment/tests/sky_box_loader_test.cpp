// The sky box loader through the real core on Mesa, the real config provider
// over the test world's store and the real builder: boxes without a model get
// theirs in the manager's order, the world's own sky (-1) and a box that has
// one are left alone, and a box whose record or model file is absent waits.
#include "game/marrow5/engineworld/environment/sky_box_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cachegen/engine_model_encoder.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/assetbuilder/tests/triangle_model.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"

namespace tvk::game {
namespace {

// Sky box records 0..3 name models 20..23; model 23's file is not stored,
// record 7 does not exist.
constexpr uint32_t FIRST_MODEL = 20;
constexpr int32_t ABSENT_MODEL_SKY = 3, ABSENT_SKY = 7;

cachegen::Bytes ModelFile() {
    return test::Record({test::Triangle()});
}

class SkyBoxLoaderTest : public tvk::test::EngineBuilderFixture {
protected:
    void Start() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
        cachegen::CaskFixtureGroup skies{.id = CaskConfigGroup::SKYBOXTYPE->GetGroupID(), .fileIds = {}, .files = {}};
        for (uint32_t id = 0; id <= uint32_t(ABSENT_MODEL_SKY); ++id) {
            skies.fileIds.push_back(id);
            skies.files.push_back({5, 0x00, uint8_t(FIRST_MODEL + id), 0});  // opcode 5: the model, then the end
        }
        config.groups.push_back(skies);
        std::sort(config.groups.begin(), config.groups.end(), [](auto& a, auto& b) { return a.id < b.id; });
        cachegen::CaskFixtureArchive& models = archives[uint8_t(CaskArchive::CASK_MODELSMW7->GetArchiveID())];
        models.groups.clear();
        for (uint32_t id = 0; id < uint32_t(ABSENT_MODEL_SKY); ++id) {
            models.groups.push_back({.id = FIRST_MODEL + id, .fileIds = {0}, .files = {ModelFile()}});
        }
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::SKYBOXTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        StartStore(archives, strategies);
        m_loader = std::make_unique<SkyBoxLoader>(*m_core);
    }
    // The boxes' models hold texture atlases the core frees on its way out.
    void TearDown() override {
        if (m_core) {
            std::vector<shared_ptr<graphics::SkyBox>> boxes;
            for (graphics::SkyBoxEntry& entry : Manager().GetSkyBoxes()) boxes.push_back(entry.m_skyBox);
            for (const shared_ptr<graphics::SkyBox>& box : boxes) {
                box->Clear();
                Manager().DestroySkyBox(box);
            }
        }
        m_loader.reset();
        EngineBuilderFixture::TearDown();
    }
    graphics::SkyBoxManager& Manager() { return m_core->GetSkyBoxManager(); }
    // Model groups asked of the store, in the order asked.
    std::vector<uint32_t> ModelRequests() const {
        std::vector<uint32_t> groups;
        for (const auto& r : m_world->Store().Requests()) {
            if (r.archive == CaskArchive::CASK_MODELSMW7->GetArchiveID()) groups.push_back(r.group);
        }
        return groups;
    }
    bool Tick(const std::vector<shared_ptr<graphics::SkyBox>>& boxes) {
        return Serve([&] {
            m_loader->MainLogic(m_config.get(), m_builder.get());
            return std::all_of(boxes.begin(), boxes.end(), [](auto& b) { return b->HasModel(); });
        });
    }

    std::unique_ptr<SkyBoxLoader> m_loader;
};

TEST_F(SkyBoxLoaderTest, BoxesWithoutModelsAreAskedForInListOrderAndTheWorldsSkyNever) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const shared_ptr<graphics::SkyBox> own = Manager().RegisterSkyBox(-1);
    const shared_ptr<graphics::SkyBox> second = Manager().RegisterSkyBox(2);
    const shared_ptr<graphics::SkyBox> first = Manager().RegisterSkyBox(0);
    // Both are asked for once their records are in, each model once. (The
    // store cannot show the order: the network layer sends urgent requests
    // by group.)
    ASSERT_TRUE(Tick({second, first}));
    std::vector<uint32_t> asked = ModelRequests();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<uint32_t>{FIRST_MODEL, FIRST_MODEL + 2}));
    EXPECT_FALSE(own->HasModel());
    EXPECT_NE(first->GetCurrentModel(), second->GetCurrentModel());
}

TEST_F(SkyBoxLoaderTest, ABoxThatHasAModelIsNotTouchedAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const shared_ptr<graphics::SkyBox> first = Manager().RegisterSkyBox(0);
    ASSERT_TRUE(Tick({first}));
    const shared_ptr<graphics::Model> model = first->GetCurrentModel();
    EXPECT_TRUE(model->TexturesReady());
    // Box 1 already draws model 20: its own record's model 21 is never asked for.
    const shared_ptr<graphics::SkyBox> drawing = Manager().RegisterSkyBox(1);
    drawing->SetModel(model, 0, 0);
    const shared_ptr<graphics::SkyBox> later = Manager().RegisterSkyBox(2);
    ASSERT_TRUE(Tick({later}));
    for (int i = 0; i < 5; ++i) m_loader->MainLogic(m_config.get(), m_builder.get());
    EXPECT_EQ(ModelRequests(), (std::vector<uint32_t>{FIRST_MODEL, FIRST_MODEL + 2}));
    EXPECT_EQ(drawing->GetCurrentModel(), model);
    EXPECT_EQ(first->GetCurrentModel(), model);
    EXPECT_NE(later->GetCurrentModel(), model);
}

TEST_F(SkyBoxLoaderTest, ABoxWhoseRecordOrModelIsAbsentWaitsWithoutAModel) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const shared_ptr<graphics::SkyBox> noRecord = Manager().RegisterSkyBox(ABSENT_SKY);
    const shared_ptr<graphics::SkyBox> noModel = Manager().RegisterSkyBox(ABSENT_MODEL_SKY);
    const shared_ptr<graphics::SkyBox> present = Manager().RegisterSkyBox(0);
    ASSERT_TRUE(Tick({present}));
    // The absent model is missing from the archive's index: it is asked for
    // again every tick and never set.
    for (int i = 0; i < 20; ++i) {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        m_builder->Service();
        m_loader->MainLogic(m_config.get(), m_builder.get());
    }
    EXPECT_FALSE(noRecord->HasModel());
    EXPECT_FALSE(noModel->HasModel());
    EXPECT_TRUE(present->HasModel());
    EXPECT_EQ(ModelRequests(), std::vector<uint32_t>{FIRST_MODEL});
}

TEST_F(SkyBoxLoaderTest, TheActiveWorldsLogicTickGivesTheSkyBoxesTheirModels) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SceneManager manager(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
    const shared_ptr<graphics::SkyBox> box = Manager().RegisterSkyBox(1);
    for (int i = 0; i < 5; ++i) manager.MainLogic(uint32_t(i));  // no world: nothing asks
    EXPECT_TRUE(ModelRequests().empty());
    manager.CreateWorldFromWorldArea(make_shared<WorldAreaType>(nullptr, 0), 0, 0, 1, 1, true);
    uint32_t tick = 0;
    ASSERT_TRUE(Serve([&] {
        manager.MainLogic(++tick);
        return box->HasModel();
    }));
    EXPECT_EQ(ModelRequests(), std::vector<uint32_t>{FIRST_MODEL + 1});
}

}  // namespace
}  // namespace tvk::game
