// A standalone location built on one map square: its types from our location
// encoder and its model from our engine model encoder, served by the test
// world's store through a real config provider, fitted to the ground by the
// real builder's workers on Mesa; the ground raise read back from the square.
// Its animations are our sequence encoder's records over a skeleton of six
// frames, built for its model by the same workers.
#include "game/marrow5/engineworld/entities/location.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "cachegen/anim_encoder.h"
#include "cachegen/classic_record_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/engine_seq_encoder.h"
#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location_animated_model.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"
#include "game/marrow5/scene/remove_roof.h"
#include "game/marrow5/scene/scene_manager_base.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_shapes.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/time/frame_time.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using Vec = math::Vector3T<float>;

constexpr int SQUARE = 50;
constexpr int TILE_X = 5, TILE_Z = 7;  // inside the square
constexpr int WORLD_X = SQUARE * 64 + TILE_X, WORLD_Z = SQUARE * 64 + TILE_Z;
constexpr int GROUND = 96;
constexpr uint16_t MODEL = 1, ABSENT_MODEL = 99;
// The triangle's top, which a raising centre piece lifts the ground by.
constexpr int MODEL_TOP = 90;

// Location types of the square.
enum : int {
    RAISING = 1,
    FLAT_PIECE = 2,
    NO_MODEL_FILE = 3,
    TWO_BY_ONE = 4,
    ANIMATED = 5,
    RAISING_DECOR = 6,
    MULTI = 7,
    HIGH_DETAIL_ANIMATED = 8,
    INERT = 9,
    NO_SHADOW = 10,
    OLDER_ENGINE_ONLY = 11,
    TWO_BY_TWO = 12,
    MEMBERS_ONLY = 13,
    HIGHLIGHT_OVERRIDE = 14,
    SEARCHABLE = 15
};
// The highlight type the override names.
constexpr int OVERRIDDEN_HIGHLIGHT = 3;
// Sequences of the six frames: the animated types' own, and one the server
// asks for.
constexpr int STANDING_SEQ = 40, ACTION_SEQ = 41;
constexpr int FRAME_SET = 3, FRAMES = 6;
// What the ground decoration lifts by: read back signed, so lowering it
// twice shows.
constexpr int DECOR_RAISE = 40;

// The engine's shaped model list: one shape with one model.
std::vector<uint8_t> ShapedModel(LocShape shape, uint16_t model) {
    return {1, 1, uint8_t(shape), 1, uint8_t(model >> 8), uint8_t(model)};
}
cachegen::LocRecord CentrePiece(uint16_t model) {
    cachegen::LocRecord r;
    r.raw = ShapedModel(LocShape::CENTREPIECE_STRAIGHT, model);
    return r;
}

std::map<int, cachegen::LocRecord> Types() {
    std::map<int, cachegen::LocRecord> types;
    types[RAISING] = CentrePiece(MODEL);
    types[RAISING].raiseObjects = 1;
    types[FLAT_PIECE] = CentrePiece(MODEL);
    types[FLAT_PIECE].raiseObjects = 0;  // a blocking piece raises by default
    types[NO_MODEL_FILE] = CentrePiece(ABSENT_MODEL);
    types[TWO_BY_ONE] = CentrePiece(MODEL);
    types[TWO_BY_ONE].width = 2;
    types[ANIMATED] = CentrePiece(MODEL);
    types[ANIMATED].anim = STANDING_SEQ;
    types[HIGH_DETAIL_ANIMATED] = types[ANIMATED];
    types[HIGH_DETAIL_ANIMATED].raw.push_back(200);  // shown in high detail only
    types[INERT] = CentrePiece(MODEL);
    types[INERT].active = 0;
    types[NO_SHADOW] = CentrePiece(MODEL);
    types[NO_SHADOW].raw.push_back(199);
    types[OLDER_ENGINE_ONLY] = CentrePiece(MODEL);
    types[OLDER_ENGINE_ONLY].raw.push_back(198);
    types[TWO_BY_TWO] = CentrePiece(MODEL);
    types[TWO_BY_TWO].width = 2;
    types[TWO_BY_TWO].length = 2;
    // On a free server a members' type loses its option names.
    types[MEMBERS_ONLY] = CentrePiece(MODEL);
    types[MEMBERS_ONLY].raw.push_back(91);
    types[SEARCHABLE] = CentrePiece(MODEL);
    types[SEARCHABLE].ops[0] = "Search";
    types[HIGHLIGHT_OVERRIDE] = CentrePiece(MODEL);
    types[HIGHLIGHT_OVERRIDE].raw.insert(types[HIGHLIGHT_OVERRIDE].raw.end(), {202, uint8_t(OVERRIDDEN_HIGHLIGHT)});
    // Player variable 0 picks: 0 the flat piece, 1 nothing.
    types[MULTI].raw = {77, 0xFF, 0xFF, 0, 0, 1, 0, uint8_t(FLAT_PIECE), 0x7F, 0xFF};
    types[RAISING_DECOR].raw = ShapedModel(LocShape::GROUNDDECOR, MODEL);
    types[RAISING_DECOR].raw.insert(types[RAISING_DECOR].raw.end(), {167, 0, DECOR_RAISE});
    return types;
}

// A skeleton translating label 1, six frames of it, and sequences playing
// them a tick each.
void AddAnimations(tvk::test::EngineArchives& archives) {
    cachegen::SkeletonRecord skeleton;
    skeleton.types = {1};
    skeleton.labels = {{1}};
    archives[uint8_t(CaskArchive::CASK_BASES->GetArchiveID())].groups = {
        cachegen::CaskFixtureGroup{.id = 1, .fileIds = {0}, .files = {cachegen::EncodeSkeleton(skeleton)}}};
    cachegen::CaskFixtureGroup frames{.id = FRAME_SET, .fileIds = {}, .files = {}};
    cachegen::EngineSeqRecord seq;
    for (int i = 0; i < FRAMES; ++i) {
        cachegen::SkeletonFrameRecord f;
        f.skeletonId = 1;
        f.flags = {0x01};
        f.values = {i * 10};
        frames.fileIds.push_back(uint32_t(i));
        frames.files.push_back(cachegen::EncodeSkeletonFrame(f));
        seq.frames.push_back({uint32_t(FRAME_SET << 16 | i), 1});
    }
    archives[uint8_t(CaskArchive::CASK_ANIMSMW7->GetArchiveID())].groups = {frames};
    archives[uint8_t(CaskArchive::CASK_CONFIG_SEQ->GetArchiveID())].groups = {cachegen::CaskFixtureGroup{
        .id = 0,
        .fileIds = {uint32_t(STANDING_SEQ), uint32_t(ACTION_SEQ)},
        .files = {cachegen::EncodeEngineSeq(seq), cachegen::EncodeEngineSeq(seq)}}};
}

LocData Centre(Rotation90 rotation = Rotation90::NONE) {
    return LocData(LocShape::CENTREPIECE_STRAIGHT, rotation, {});
}
LocData Decor() { return LocData(LocShape::GROUNDDECOR, Rotation90::NONE, {}); }

class LocationTest : public graphics::test::RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        if (IsSkipped()) return;
        // The store's and the builder's threads start only after the video
        // set-up above, which forks once.
        CaskArchive::Initialise(nullptr);
        m_testWorld = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        cachegen::CaskFixtureGroup& locs = archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())].groups[0];
        locs.fileIds.clear();
        locs.files.clear();
        for (const auto& [id, record] : Types()) {
            locs.fileIds.push_back(uint32_t(id));
            locs.files.push_back(cachegen::EncodeLoc(record));
        }
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())].groups.push_back(cachegen::CaskFixtureGroup{
            .id = uint32_t(CaskConfigGroup::VAR_PLAYER->GetGroupID()), .fileIds = {0},
            .files = {cachegen::EncodeEngineVar(integer)}});
        AddAnimations(archives);
        archives[uint8_t(CaskArchive::CASK_MODELSMW7->GetArchiveID())].groups = {
            cachegen::CaskFixtureGroup{.id = MODEL, .fileIds = {0}, .files = {test::Record({test::Triangle()})}}};
        m_net = tvk::test::ServeEngineStore(*m_testWorld, archives, m_settings);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::LOCTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        strategies[CaskConfigGroup::VAR_PLAYER->GetGroupID()] = configtype::NO_PRELOAD;
        strategies[CaskConfigGroup::VAR_BIT->GetGroupID()] = configtype::NO_PRELOAD;
        strategies[CaskConfigGroup::SEQTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        strategies[CaskConfigGroup::SEQGROUPTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_config = tvk::test::MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(Serve([&] { return m_config->Ready(); }));
        ASSERT_TRUE(Serve([&] { return m_config->GetVarType(VarDomainType::PLAYER, 0) != nullptr; }));
        m_vars.SetConfigProvider(m_config.get());
        m_builder = std::make_unique<RenderAssetBuilder>(2);
        m_builder->Initialise(m_net.get(), m_config.get());
        ASSERT_TRUE(m_builder->SecondaryContextCreate());
        ASSERT_TRUE(TickUntil([&] { return graphics::Model::IsReadyToConstruct(m_core.get()); }));

        m_world = make_shared<tvk::test::TerrainSquareWorld>();
        m_world->GetMapSquares().Resize(SQUARE, SQUARE, SQUARE, SQUARE);
        MapSquareStatus& square = m_world->GetMapSquares().At(SQUARE, SQUARE);
        square.mapSquare = make_shared<tvk::test::TerrainSquare>(SQUARE, SQUARE, GROUND);
        square.status = &DataStatus::READY;
        // A running client's world, whose first view has been drawn.
        World::From(m_world.get())->SetMainSceneDrawn(true);
        m_container = std::make_unique<LocationContainer>(new graphics::GraphNode(8), m_world, m_config.get(), SQUARE,
                                                          SQUARE, 0, 0, 63, 63);
        m_container->GetNode()->SetEntity(m_container.get());
    }
    void TearDown() override {
        if (!IsSkipped()) {
            m_locations.clear();
            m_container.reset();
            m_world.reset();
            if (m_builder) {
                m_builder->SecondaryContextDestroy();
                m_builder.reset();
            }
            m_config.reset();
            m_net.reset();
            CaskWorkerThread::SetFactory({});
            m_testWorld.reset();
            CaskArchive::Destroy();
        }
        RendererFixture::TearDown();
    }
    template <class Done>
    bool Serve(Done done) {
        return tvk::test::WaitFor([&] {
            getTaskRunner().Service();
            m_net->Service();
            if (m_config) m_config->MainLogic();
            return done();
        });
    }
    // A location of map data under the container, wanted at level 0.
    shared_ptr<Location> Place(int type, bool secondary = false, LocData data = Centre(), int maxRoof = 2,
                               int level = 0) {
        graphics::GraphNode* node = new graphics::GraphNode(8);
        shared_ptr<Location> location = Location::Pool::MakeShared(node, m_world, level, type, data, false, secondary,
                                                                   WORLD_X, WORLD_Z, TILE_X, TILE_Z, maxRoof, 0, false);
        Attach(location);
        return location;
    }
    shared_ptr<Location> PlaceFromRequest(int type, const shared_ptr<ChangeLocationRequest>& request) {
        graphics::GraphNode* node = new graphics::GraphNode(8);
        shared_ptr<Location> location =
            Location::Pool::MakeShared(node, m_world, 0, type, Centre(), false, false, WORLD_X, WORLD_Z, TILE_X,
                                       TILE_Z, request, shared_ptr<LocTypeCustomisation>());
        Attach(location);
        return location;
    }
    void Attach(const shared_ptr<Location>& location) {
        location->GetNode()->SetEntity(location.get());
        m_container->GetNode()->AddChild(location->GetNode());
        location->SetTargetLOD(LOD_LEVEL_MAX);
        m_locations.push_back(location);
    }
    // One build step a frame, the store, config and builder served between.
    bool StepOnce(Location& location) {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        const bool done = location.Build(*m_core, m_net.get(), *m_config, *m_builder, m_tick++, &m_vars);
        m_builder->Service();
        return done;
    }
    // The container's build steps until it is at its target (the
    // fixture's own container by default).
    bool BuildContainer(LocationContainer* container = nullptr) {
        LocationContainer& building = container != nullptr ? *container : *m_container;
        return FramesUntil([&] {
            getTaskRunner().Service();
            m_net->Service();
            m_config->MainLogic();
            building.Build(*m_core, m_net.get(), m_config.get(), *m_builder, int(m_tick++), false, true);
            m_builder->Service();
            return building.IsAtTargetLOD();
        });
    }
    // Until it completes or reaches its target level without completing.
    bool BuildUntilSettled(Location& location) {
        bool done = false;
        EXPECT_TRUE(FramesUntil([&] {
            done = StepOnce(location);
            return done || location.IsAtTargetLOD();
        }));
        return done;
    }
    // One logic tick of a built location, the store, config and builder
    // served before it.
    void LogicTick(Location& location) {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        m_builder->Service();
        location.MainLogic(*m_core, m_tick++, math::Matrix44T<float>::IDENTITY);
    }
    bool LogicUntil(Location& location, const std::function<bool()>& done) {
        return FramesUntil([&] {
            LogicTick(location);
            return done();
        });
    }
    static int DefaultFrame(const Location& location) {
        const shared_ptr<AnimationWrapper>& playing = location.GetAnimatedModel()->GetDefaultAnimation();
        return playing != nullptr && playing->GetAnimationParameters() != nullptr
                   ? int(playing->GetAnimationParameters()->GetCurrentIndex())
                   : -1;
    }
    int Raise(int type = 2) const {
        return m_world->GetMapSquares().At(SQUARE, SQUARE).mapSquare->GetLocationHeightOffset(0, TILE_X, TILE_Z, type);
    }

    std::unique_ptr<testworld::World> m_testWorld;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_net;
    std::unique_ptr<ConfigProvider> m_config;
    std::unique_ptr<RenderAssetBuilder> m_builder;
    shared_ptr<WorldBase> m_world;
    std::unique_ptr<LocationContainer> m_container;
    std::vector<shared_ptr<Location>> m_locations;
    PlayerVarDomain m_vars;
    unsigned m_tick = 1;
};

TEST_F(LocationTest, ABuiltLocationStandsOnTheGroundWithItsFittedModel) {
    const shared_ptr<Location> location = Place(FLAT_PIECE);
    EXPECT_EQ(location->GetLocationLOD(), 6);
    EXPECT_EQ(location->GetHeight(), -1);
    EXPECT_EQ(location->GetMaximumRemoveRoofLevel(), 2);  // from the map data
    ASSERT_TRUE(BuildUntilSettled(*location));
    EXPECT_TRUE(location->IsAtTargetLOD());
    EXPECT_FALSE(location->IsStillBuilding());
    EXPECT_EQ(location->GetHeight(), GROUND);
    EXPECT_EQ(location->GetParentTypeID(), FLAT_PIECE);
    ASSERT_NE(location->GetLocationType(), nullptr);
    EXPECT_EQ(location->GetLocationType(), location->GetParentLocationType());
    // The middle of its tile inside the container, on the ground.
    const Vec& at = location->GetNode()->GetTranslation();
    EXPECT_FLOAT_EQ(at.x, float(TILE_X * 128 + 64));
    EXPECT_FLOAT_EQ(at.y, float(GROUND));
    EXPECT_FLOAT_EQ(at.z, float(TILE_Z * 128 + 64));
    const shared_ptr<graphics::Model>& model = location->GetModel().GetObj();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->IsLoaded());
    EXPECT_TRUE(location->HasAABB());
    EXPECT_FLOAT_EQ(location->GetAABB().GetMax().y, float(MODEL_TOP));
    EXPECT_EQ(location->GetOriginalModel().GetObj(), nullptr);  // the job's inputs are let go
    EXPECT_EQ(model->GetFadeTime(), 300u);
    EXPECT_EQ(location->GetLocationWidth(), 1);
    EXPECT_EQ(location->GetLocationLength(), 1);
    // Building again is a no-op answer.
    EXPECT_TRUE(StepOnce(*location));
}

TEST_F(LocationTest, ABlockedOrSwitchedOffFadeShowsTheModelAtOnce) {
    const shared_ptr<Location> blocked = Place(FLAT_PIECE);
    blocked->BlockFadeIn();
    ASSERT_TRUE(BuildUntilSettled(*blocked));
    EXPECT_EQ(blocked->GetModel().GetObj()->GetFadeTime(), 0u);
    Location::m_enableFadeIn = false;
    const shared_ptr<Location> off = Place(FLAT_PIECE);
    const bool built = BuildUntilSettled(*off);
    Location::m_enableFadeIn = true;
    ASSERT_TRUE(built);
    EXPECT_EQ(off->GetModel().GetObj()->GetFadeTime(), 0u);
}

// Nothing fades in over a scene never drawn: the first view shows complete.
TEST_F(LocationTest, ALocationBuiltBeforeTheFirstMainSceneDrawShowsAtOnce) {
    World::From(m_world.get())->SetMainSceneDrawn(false);
    const shared_ptr<Location> location = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*location));
    EXPECT_TRUE(location->IsFadeInBlocked());
    EXPECT_EQ(location->GetModel().GetObj()->GetFadeTime(), 0u);
}

// The last camera shrinks the world a thousandfold into the unit screen,
// where the location's tile lands on the 200 x 100 scene.
TEST_F(LocationTest, ABuiltActiveLocationOnScreenIsOfferedForPicking) {
    SceneManagerBase scene;
    scene.SetGameSceneRect(math::Rect<int>(0, 0, 200, 100));
    m_world->SetSceneManager(&scene);
    math::Matrix44T<float> shrink;
    shrink[0].x = shrink[1].y = shrink[2].z = 0.001f;
    m_world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, shrink);
    const shared_ptr<Location> active = Place(FLAT_PIECE);
    const shared_ptr<Location> inert = Place(INERT);
    ASSERT_TRUE(BuildUntilSettled(*active));
    ASSERT_TRUE(BuildUntilSettled(*inert));
    ASSERT_TRUE(active->GetLocationType()->IsActive());
    ASSERT_FALSE(inert->GetLocationType()->IsActive());
    const auto offer = [&](Location& location) {
        m_world->ClearPickableEntities();
        location.AddPickableEntity(*m_world, math::Matrix44T<float>());
        return m_world->GetPickableEntities().size() == 1 && m_world->GetPickableEntities()[0].get() == &location;
    };
    EXPECT_TRUE(offer(*active));
    EXPECT_TRUE(active->GetBoundingSphere().IsValid());
    EXPECT_FALSE(offer(*inert));
    math::Matrix44T<float> behind = shrink;
    behind[3].w = -1.0f;
    m_world->SetLastCameraMatrices(math::Matrix44T<float>(), shrink, behind);
    EXPECT_FALSE(offer(*active)) << "off screen";
    m_world->SetSceneManager(nullptr);
}

TEST_F(LocationTest, AWideTypeIsCentredOnItsFootprintAndTurnsWithTheRotation) {
    const struct {
        Rotation90 rotation;
        int width, length;
    } cases[] = {{Rotation90::NONE, 2, 1}, {Rotation90::QUARTER, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.rotation));
        const shared_ptr<Location> location = Place(TWO_BY_ONE, false, Centre(c.rotation));
        ASSERT_TRUE(BuildUntilSettled(*location));
        EXPECT_EQ(location->GetLocationWidth(), c.width);
        EXPECT_EQ(location->GetLocationLength(), c.length);
        const Vec& at = location->GetNode()->GetTranslation();
        EXPECT_FLOAT_EQ(at.x, float(TILE_X * 128 + c.width * 128 / 2));
        EXPECT_FLOAT_EQ(at.z, float(TILE_Z * 128 + c.length * 128 / 2));
    }
}

TEST_F(LocationTest, ARaisingCentrePieceLiftsTheGroundByItsModelTopOnceBuilt) {
    const shared_ptr<Location> location = Place(RAISING);
    EXPECT_EQ(location->GetPendingHeightChange(), Location::HEIGHT_CHANGE_ADD);
    ASSERT_TRUE(BuildUntilSettled(*location));
    EXPECT_EQ(Raise(), MODEL_TOP);
    EXPECT_EQ(Raise(1), 0);  // no ground-decoration raise
    EXPECT_EQ(location->GetPendingHeightChange(), Location::HEIGHT_CHANGE_NONE);
    EXPECT_EQ(location->GetAppliedHeightChange(), Location::HEIGHT_CHANGE_ADD);
    location->Destruct();
    EXPECT_EQ(Raise(), 0);
}

TEST_F(LocationTest, NeitherASecondaryLocationNorANonRaisingTypeLiftsTheGround) {
    const shared_ptr<Location> secondary = Place(RAISING, true);
    ASSERT_TRUE(BuildUntilSettled(*secondary));
    EXPECT_EQ(Raise(), 0);
    const shared_ptr<Location> plain = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*plain));
    EXPECT_EQ(Raise(), 0);
}

// Hiding and roof removal together take the raise away once, and it comes
// back once, when both have cleared, whatever the order.
TEST_F(LocationTest, HidingAndRoofRemovalLowerTheGroundOnceAndRaiseItOnce) {
    enum Step { HIDE, UNHIDE, ROOF, UNROOF };
    constexpr int UP = DECOR_RAISE;
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> raise;  // after each step
    } cases[] = {
        {"hide, show", {HIDE, UNHIDE}, {0, UP}},
        {"roof, unroof", {ROOF, UNROOF}, {0, UP}},
        {"hide, roof, show, unroof", {HIDE, ROOF, UNHIDE, UNROOF}, {0, 0, 0, UP}},
        {"roof, hide, unroof, show", {ROOF, HIDE, UNROOF, UNHIDE}, {0, 0, 0, UP}},
        {"hide, roof, unroof, show", {HIDE, ROOF, UNROOF, UNHIDE}, {0, 0, 0, UP}},
        {"both twice", {HIDE, ROOF, UNHIDE, HIDE, UNROOF, UNHIDE}, {0, 0, 0, 0, 0, UP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const shared_ptr<Location> location = Place(RAISING_DECOR, false, Decor());
        ASSERT_TRUE(BuildUntilSettled(*location));
        ASSERT_EQ(Raise(1), UP);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            switch (c.steps[i]) {
                case HIDE: location->Hide(); break;
                case UNHIDE: location->Unhide(); break;
                case ROOF: location->ActivateRoofRemove(); break;
                case UNROOF: location->DeactivateRoofRemove(); break;
            }
            EXPECT_EQ(Raise(1), c.raise[i]) << "after step " << i;
        }
        location->Destruct();
        EXPECT_EQ(Raise(1), 0);
    }
}

// A location hidden (or roof-removed) before its build adds nothing until
// it is shown; destroying a hidden one takes nothing more away.
TEST_F(LocationTest, ALocationNotShownWhenBuiltRaisesTheGroundOnlyWhenShown) {
    const shared_ptr<Location> hidden = Place(RAISING_DECOR, false, Decor());
    hidden->Hide();
    hidden->ActivateRoofRemove();
    ASSERT_TRUE(BuildUntilSettled(*hidden));
    EXPECT_EQ(Raise(1), 0);
    hidden->Unhide();
    EXPECT_EQ(Raise(1), 0);
    hidden->DeactivateRoofRemove();
    EXPECT_EQ(Raise(1), DECOR_RAISE);
    hidden->Hide();
    hidden->Destruct();
    EXPECT_EQ(Raise(1), 0);
}

TEST_F(LocationTest, VisibilityMisuseIsAProgrammingError) {
    const struct {
        const char* text;
        void (Location::*call)();
    } cases[] = {
        {"unhide() - calling code must ensure method is only called on hidden locations.", &Location::Unhide},
        {"deactivateRoofRemove() - calling code must ensure method is only called on roof removed locations.",
         &Location::DeactivateRoofRemove},
    };
    for (const auto& c : cases) {
        const shared_ptr<Location> location = Place(FLAT_PIECE);
        tvk::test::AssertCapture capture;
        ((*location).*c.call)();
        ASSERT_EQ(capture.Count(), 1u) << c.text;
        EXPECT_EQ(capture.Asserts()[0].message, c.text);
    }
    const shared_ptr<Location> location = Place(FLAT_PIECE);
    location->Hide();
    location->ActivateRoofRemove();
    tvk::test::AssertCapture capture;
    location->Hide();
    location->ActivateRoofRemove();
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].message,
              "hide() - calling code must ensure method is not called on hidden locations.");
    EXPECT_EQ(capture.Asserts()[1].message,
              "activateRoofRemove() - calling code must ensure method is not called on roof removed locations.");
}

TEST_F(LocationTest, ATypeWhoseModelFileIsMissingCompletesWithoutAModel) {
    tvk::test::LogCapture log;
    const shared_ptr<Location> location = Place(NO_MODEL_FILE);
    EXPECT_FALSE(BuildUntilSettled(*location));
    EXPECT_TRUE(location->IsAtTargetLOD());
    EXPECT_EQ(location->GetModel().GetObj(), nullptr);
    EXPECT_TRUE(log.Contains("Missing models for location type 3"));
}

// The new location keeps its predecessor until its own model is ready.
TEST_F(LocationTest, ALocationFromARequestReplacesItsPredecessorOnceItsModelIsReady) {
    const shared_ptr<Location> predecessor = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*predecessor));
    m_container->AddStandaloneLocation(predecessor);
    const CoordGrid tile(0, SQUARE, SQUARE, TILE_X, TILE_Z);
    auto request = ChangeLocationRequest::Pool::MakeShared(ChangeLocationRequestType::CHANGE, RAISING, -1, tile,
                                                           Centre(), false);
    const shared_ptr<Location> replacement = PlaceFromRequest(RAISING, request);
    EXPECT_EQ(replacement->GetAttachedWallWidth(), -1);
    EXPECT_EQ(replacement->GetMaximumRemoveRoofLevel(), -1);
    EXPECT_FALSE(StepOnce(*replacement));
    EXPECT_EQ(m_container->GetStaticUncombinableLocations().size(), 1u);  // still there while building
    m_container->AddStandaloneLocation(replacement);
    ASSERT_TRUE(BuildUntilSettled(*replacement));
    ASSERT_EQ(m_container->GetStaticUncombinableLocations().size(), 1u);
    EXPECT_EQ(m_container->GetStaticUncombinableLocations()[0], replacement);
    EXPECT_EQ(replacement->GetChangeRequest(), nullptr);
    ASSERT_NE(replacement->GetHideRequest(), nullptr);
    EXPECT_EQ(replacement->GetHideRequest()->GetType(), ChangeLocationRequestType::CHANGE);
    EXPECT_EQ(replacement->GetHideRequest()->GetLocationID(), RAISING);
    EXPECT_EQ(replacement->GetHideRequest()->GetSeqID(), -1);
    EXPECT_EQ(replacement->GetHideRequest()->GetPosition(), tile);
    EXPECT_FALSE(replacement->IsStillBuilding());
}

TEST_F(LocationTest, ARequestForATypeWithoutModelsStillRemovesThePredecessor) {
    const shared_ptr<Location> predecessor = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*predecessor));
    m_container->AddStandaloneLocation(predecessor);
    auto request = ChangeLocationRequest::Pool::MakeShared(ChangeLocationRequestType::CHANGE, NO_MODEL_FILE, -1,
                                                           CoordGrid(0, SQUARE, SQUARE, TILE_X, TILE_Z), Centre(), false);
    const shared_ptr<Location> replacement = PlaceFromRequest(NO_MODEL_FILE, request);
    tvk::test::LogCapture log;
    EXPECT_FALSE(BuildUntilSettled(*replacement));
    EXPECT_TRUE(m_container->GetStaticUncombinableLocations().empty());
    EXPECT_EQ(replacement->GetChangeRequest(), nullptr);
    EXPECT_NE(replacement->GetHideRequest(), nullptr);
    EXPECT_TRUE(log.Contains("Missing models for location type 3"));
}

// Through the container, as the world hands a change over: the predecessor
// goes even though the new type has nothing to show.
TEST_F(LocationTest, AContainerChangeToATypeWithoutModelsLogsAndStillRemovesThePredecessor) {
    const shared_ptr<Location> predecessor = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*predecessor));
    m_container->AddStandaloneLocation(predecessor);
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    const ChangeLocationRequest change(ChangeLocationRequestType::CHANGE, NO_MODEL_FILE, -1,
                                       CoordGrid(0, SQUARE, SQUARE, TILE_X, TILE_Z), Centre(), false);
    tvk::test::LogCapture log;
    const shared_ptr<LocationInterface> placed = change.ActionRequest(*m_container);
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(m_container->IsAtTargetLOD());
    ASSERT_TRUE(BuildContainer());
    EXPECT_TRUE(log.Contains("Missing models for location type 3"));
    EXPECT_TRUE(m_container->GetStaticUncombinableLocations().empty());
    EXPECT_EQ(predecessor->GetNode()->GetParent(), nullptr);
    ASSERT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    const Location& location = *m_container->GetDynamicChangedLocations()[0];
    EXPECT_EQ(&location, placed.get());
    EXPECT_EQ(location.GetModel().GetObj(), nullptr);
    EXPECT_TRUE(location.IsFadeInBlocked());
    // The container's copy of the request acts on any type at the place.
    ASSERT_NE(location.GetHideRequest(), nullptr);
    EXPECT_EQ(location.GetHideRequest()->GetLocationID(), ChangeLocationRequest::ANY_LOCATION);
}

TEST_F(LocationTest, ADeleteTakesAFinishedDynamicLocationBeforeTheStaticOne) {
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    const CoordGrid tile(0, SQUARE, SQUARE, TILE_X, TILE_Z);
    const ChangeLocationRequest change(ChangeLocationRequestType::CHANGE, RAISING, -1, tile, Centre(), false);
    change.ActionRequest(*m_container);
    ASSERT_TRUE(BuildContainer());
    ASSERT_FALSE(m_container->GetDynamicChangedLocations()[0]->IsStillBuilding());
    const shared_ptr<Location> underneath = Place(FLAT_PIECE);  // came back with a rebuild
    ASSERT_TRUE(BuildUntilSettled(*underneath));
    m_container->AddStandaloneLocation(underneath);
    const ChangeLocationRequest remove(ChangeLocationRequestType::CHANGE, ChangeLocationRequest::ANY_LOCATION, -1,
                                       tile, Centre(), false);
    EXPECT_EQ(remove.ActionRequest(*m_container), nullptr);
    EXPECT_TRUE(m_container->GetDynamicChangedLocations().empty());
    ASSERT_EQ(m_container->GetStaticUncombinableLocations().size(), 1u);
    EXPECT_FALSE(underneath->IsHidden());
    // The next takes the static one.
    remove.ActionRequest(*m_container);
    EXPECT_TRUE(m_container->GetStaticUncombinableLocations().empty());
}

// An animated type cannot be merged: the combined build hands it back and
// it is built standalone, under the container, until its level is dropped.
TEST_F(LocationTest, WhatTheCombinedBuildHandsBackIsBuiltStandaloneAtItsLevel) {
    const DataStatus* status = nullptr;
    ASSERT_TRUE(Serve([&] {
        return m_config->GetConfig<LocType>(ANIMATED, &status) != nullptr &&
               m_config->GetConfig<LocType>(FLAT_PIECE, &status) != nullptr;
    }));
    auto square = [&](int type, int x) {
        return MapSquareLocation::Pool::MakeShared(int8_t(0), int8_t(x), int8_t(TILE_Z), type, Centre(), false, true,
                                                   int8_t(0), m_config->GetConfig<LocType>(type), uint16_t(0), false);
    };
    auto container = std::make_unique<LocationContainer>(m_config.get(), &m_vars, new graphics::GraphNode(8), m_world,
                                                         SQUARE, SQUARE, 0, 0, 15, 15,
                                                         std::vector{square(ANIMATED, 2), square(FLAT_PIECE, 4)});
    container->GetNode()->SetEntity(container.get());
    auto buildTo = [&](LODLevel target) {
        container->SetTargetLOD(target);
        return BuildContainer(container.get());
    };
    ASSERT_TRUE(buildTo(LOD_LEVEL_MAX));
    ASSERT_EQ(container->GetStaticUncombinableLocations().size(), 1u);
    const shared_ptr<Location> location = container->GetStaticUncombinableLocations()[0];
    EXPECT_EQ(location->GetID(), ANIMATED);
    EXPECT_EQ(location->GetLocationLOD(), 0);
    EXPECT_EQ(location->GetCurrentLOD(), LOD_LEVEL_MAX);
    EXPECT_EQ(location->GetLocType(), m_config->GetConfig<LocType>(ANIMATED));
    EXPECT_EQ(location->GetNode()->GetParent(), container->GetNode());
    EXPECT_TRUE(container->StaticUncombinableLocationsBuilt());
    EXPECT_EQ(container->GetLODContainer(0).m_combinedLocations.size(), 1u);
    EXPECT_TRUE(container->GetNode()->HasAABB());

    ASSERT_TRUE(buildTo(LOD_LEVEL_MED));
    EXPECT_TRUE(container->GetStaticUncombinableLocations().empty());
    EXPECT_EQ(location->GetNode()->GetParent(), nullptr);
    EXPECT_EQ(location->GetWorld(), nullptr);
    EXPECT_TRUE(container->GetLODContainer(0).m_combinedLocations.empty());
}

// The map's own location coming back with a rebuild of the container is
// hidden again by the location that replaced it, not deleted.
TEST_F(LocationTest, TheHideRequestHidesAReturningPredecessorAtEveryLaterBuild) {
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    const ChangeLocationRequest change(ChangeLocationRequestType::CHANGE, RAISING, -1,
                                       CoordGrid(0, SQUARE, SQUARE, TILE_X, TILE_Z), Centre(), false);
    const shared_ptr<LocationInterface> placed = change.ActionRequest(*m_container);
    ASSERT_TRUE(BuildContainer());
    Location& replacement = static_cast<Location&>(*placed);
    ASSERT_NE(replacement.GetHideRequest(), nullptr);

    const shared_ptr<Location> returning = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*returning));
    m_container->AddStandaloneLocation(returning);
    const shared_ptr<Location> elsewhere = Place(RAISING_DECOR, false, Decor());  // another layer
    ASSERT_TRUE(BuildUntilSettled(*elsewhere));
    m_container->AddStandaloneLocation(elsewhere);
    replacement.MarkAsNoLongerAtTargetLOD();
    m_container->MarkAsNoLongerAtTargetLOD();
    ASSERT_TRUE(BuildContainer());
    EXPECT_TRUE(returning->IsHidden());
    EXPECT_FALSE(elsewhere->IsHidden());
    EXPECT_FALSE(replacement.IsHidden());
    EXPECT_EQ(m_container->GetStaticUncombinableLocations().size(), 2u);
    EXPECT_EQ(m_container->FindLocation(change, true), nullptr);  // hidden ones are not found
}

TEST_F(LocationTest, AnOverrideAnimationIsKeptUntilTheAnimatedModelPlaysIt) {
    const shared_ptr<Location> location = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*location));
    EXPECT_EQ(location->GetDefaultAnimation(), -1);
    EXPECT_EQ(location->GetOverrideAnimation(), -1);
    EXPECT_TRUE(location->IsAtTargetLOD());
    location->RequestOverrideAnimation(77, 3, 120, 9000);
    EXPECT_EQ(location->GetPendingOverrideSeqID(), 77);
    EXPECT_EQ(location->GetOverrideAnimation(), 77);
    EXPECT_FALSE(location->IsAtTargetLOD());  // the container builds it again
    // Through the interface too, as the container's animate request calls it.
    LocationInterface& base = *location;
    base.RequestOverrideAnimation(78, 0, 121, 9001);
    EXPECT_EQ(location->GetPendingOverrideSeqID(), 78);
}

TEST_F(LocationTest, TheTypesSingleAnimationIsTheDefaultAndTheOverride) {
    const shared_ptr<Location> location = Place(ANIMATED);
    EXPECT_EQ(location->GetDefaultAnimation(), -1);  // no type yet
    // Built up to the type.
    EXPECT_TRUE(FramesUntil([&] {
        StepOnce(*location);
        return location->GetLocationType() != nullptr;
    }));
    EXPECT_EQ(location->GetDefaultAnimation(), 40);
    EXPECT_EQ(location->GetOverrideAnimation(), 40);
    location->RequestOverrideAnimation(12, 0, 0, 0);
    EXPECT_EQ(location->GetOverrideAnimation(), 12);
    EXPECT_EQ(location->GetDefaultAnimation(), 40);
}

TEST_F(LocationTest, ATypesDefaultAnimationPlaysOnTheFittedModelFrameByFrame) {
    const shared_ptr<Location> location = Place(ANIMATED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    LocationAnimatedModel* animated = location->GetAnimatedModel();
    ASSERT_NE(animated, nullptr);
    EXPECT_TRUE(animated->HasRequestedDefaultAnimation() || animated->GetDefaultAnimationSeqID() == STANDING_SEQ);
    // The type's animation is its default too: no override is asked for.
    EXPECT_FALSE(animated->IsOverrideAnimationInUse());
    // The animation is built for the type's model as it is, kept for it.
    ASSERT_NE(location->GetOriginalModel().GetObj(), nullptr);
    EXPECT_FALSE(location->GetOriginalModel().GetObj()->IsTransformed());
    EXPECT_NE(location->GetOriginalModel().GetObj(), location->GetModel().GetObj());

    ASSERT_TRUE(LogicUntil(*location, [&] { return DefaultFrame(*location) != -1; }));
    EXPECT_EQ(animated->GetDefaultAnimationSeqID(), STANDING_SEQ);
    // Shown on the fitted model, which reads the animation's pose.
    EXPECT_EQ(animated->GetCurrentModel(), location->GetModel().GetObj());
    std::vector<int> frames;
    for (int i = 0; i < 2 * FRAMES; ++i) {
        LogicTick(*location);
        frames.push_back(DefaultFrame(*location));
    }
    // Frame by frame, every one of them, round and round (the first frame
    // may show a second tick as a run starts again).
    std::string seen;
    for (int f : frames) seen += std::to_string(f);
    std::set<int> distinct(frames.begin(), frames.end());
    EXPECT_EQ(distinct.size(), size_t(FRAMES)) << seen;
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i] == frames[i - 1] || frames[i] == (frames[i - 1] + 1) % FRAMES) << seen;
    }
    EXPECT_GE(animated->GetDefaultAnimationRunCount(), 1);
    EXPECT_FALSE(animated->IsOverrideAnimationInUse());

    // Its animations were built for the models that go with it.
    location->Destruct();
    EXPECT_EQ(location->GetAnimatedModel(), nullptr);
}

TEST_F(LocationTest, AnOverrideAskedForWhileTheUntransformedModelBuildsIsPlayedOnceItExists) {
    const shared_ptr<Location> location = Place(FLAT_PIECE);  // no animation of its own
    location->RequestOverrideAnimation(ACTION_SEQ, 0, m_tick, 0);
    bool waited = false;
    ASSERT_TRUE(FramesUntil([&] {
        StepOnce(*location);
        if (location->GetAnimatedModel() != nullptr) return true;
        // The fitted model is there, the untransformed one not yet: the
        // override stays with the location.
        if (location->GetModel().IsTaskDone() && location->GetModel().GetObj() != nullptr) {
            waited = true;
            EXPECT_EQ(location->GetPendingOverrideSeqID(), ACTION_SEQ);
        }
        return false;
    }));
    EXPECT_TRUE(waited);
    LocationAnimatedModel& animated = *location->GetAnimatedModel();
    EXPECT_EQ(location->GetPendingOverrideSeqID(), -1);  // handed over
    EXPECT_EQ(animated.GetOverrideAnimationRequestedSeqID(), ACTION_SEQ);
    EXPECT_FALSE(animated.HasRequestedDefaultAnimation());  // the type has none
    ASSERT_TRUE(BuildUntilSettled(*location));
    // Asked for as the ticks go by, so that it is not late: an override that
    // started longer ago than it lasts ends as soon as it is promoted.
    ASSERT_TRUE(LogicUntil(*location, [&] {
        if (animated.HasRequestedOverrideAnimation()) animated.SetOverrideSourceTicks(m_tick, 0);
        return animated.GetOverrideAnimationSeqID() == ACTION_SEQ;
    }));
    EXPECT_EQ(animated.GetCurrentModel(), location->GetModel().GetObj());
}

TEST_F(LocationTest, TheContainersAnimateRequestReachesTheAnimatedModel) {
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    const shared_ptr<Location> location = Place(ANIMATED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    m_container->AddStandaloneLocation(location);
    ASSERT_TRUE(BuildContainer());
    ChangeLocationRequest animate(ChangeLocationRequestType::ANIMATE, ANIMATED, ACTION_SEQ,
                                  CoordGrid(0, SQUARE, SQUARE, TILE_X, TILE_Z), Centre(), false);
    EXPECT_EQ(animate.ActionRequest(*m_container), location);
    EXPECT_FALSE(m_container->IsAtTargetLOD());  // the location is built again
    ASSERT_TRUE(BuildContainer());
    ASSERT_NE(location->GetAnimatedModel(), nullptr);
    EXPECT_EQ(location->GetPendingOverrideSeqID(), -1);
    EXPECT_EQ(location->GetAnimatedModel()->GetOverrideAnimationRequestedSeqID(), ACTION_SEQ);
}

// An animated location the server asks for shows up already moving: the
// predecessor stays until the first frame is ready.
TEST_F(LocationTest, AnAnimatedReplacementKeepsItsPredecessorUntilItsAnimationIsReady) {
    const shared_ptr<Location> predecessor = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*predecessor));
    m_container->AddStandaloneLocation(predecessor);
    auto request = ChangeLocationRequest::Pool::MakeShared(
        ChangeLocationRequestType::CHANGE, ANIMATED, -1, CoordGrid(0, SQUARE, SQUARE, TILE_X, TILE_Z), Centre(), false);
    const shared_ptr<Location> replacement = PlaceFromRequest(ANIMATED, request);
    m_container->AddStandaloneLocation(replacement);
    bool waitedForTheAnimation = false;
    ASSERT_TRUE(FramesUntil([&] {
        if (StepOnce(*replacement)) return true;
        if (replacement->GetAnimatedModel() != nullptr) {
            waitedForTheAnimation = true;
            EXPECT_NE(replacement->GetChangeRequest(), nullptr);
            EXPECT_EQ(m_container->GetStaticUncombinableLocations().size(), 2u);
        }
        return false;
    }));
    EXPECT_TRUE(waitedForTheAnimation);
    EXPECT_EQ(replacement->GetAnimatedModel()->GetDefaultAnimationSeqID(), STANDING_SEQ);
    EXPECT_EQ(replacement->GetChangeRequest(), nullptr);
    ASSERT_EQ(m_container->GetStaticUncombinableLocations().size(), 1u);
    EXPECT_EQ(m_container->GetStaticUncombinableLocations()[0], replacement);
}

TEST_F(LocationTest, HidingDropsTheOverride) {
    const shared_ptr<Location> location = Place(ANIMATED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    location->RequestOverrideAnimation(ACTION_SEQ, 0, m_tick, 0);
    ASSERT_TRUE(BuildUntilSettled(*location));
    LocationAnimatedModel& animated = *location->GetAnimatedModel();
    ASSERT_EQ(animated.GetOverrideAnimationRequestedSeqID(), ACTION_SEQ);
    location->Hide();
    EXPECT_FALSE(animated.IsOverrideAnimationInUse());
    EXPECT_EQ(location->GetAnimatedModel(), &animated);  // kept for when it is shown again
}

TEST_F(LocationTest, AHighDetailOnlyTypeStartsNoAnimationWhenBuilt) {
    const shared_ptr<Location> location = Place(HIGH_DETAIL_ANIMATED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    ASSERT_NE(location->GetAnimatedModel(), nullptr);
    EXPECT_FALSE(location->GetAnimatedModel()->InUse());
}

// What the animated model asks when an override ends: the location's own
// override starts again, anything else hands over to it, and a location
// with none of its own lets the override end.
TEST_F(LocationTest, AFinishedOverrideRepeatsOrHandsOverToTheLocationsOwn) {
    const shared_ptr<Location> plain = Place(FLAT_PIECE);
    ASSERT_TRUE(BuildUntilSettled(*plain));
    EXPECT_FALSE(plain->RepeatLastOverrideAnimationFrameWhenFinished(ACTION_SEQ));

    const shared_ptr<Location> location = Place(ANIMATED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    LocationAnimatedModel& animated = *location->GetAnimatedModel();
    EXPECT_TRUE(location->RepeatLastOverrideAnimationFrameWhenFinished(STANDING_SEQ));
    EXPECT_FALSE(animated.HasRequestedOverrideAnimation());  // restarted, nothing asked
    EXPECT_TRUE(location->RepeatLastOverrideAnimationFrameWhenFinished(ACTION_SEQ));
    EXPECT_EQ(animated.GetOverrideAnimationRequestedSeqID(), STANDING_SEQ);
}

TEST_F(LocationTest, DestructReturnsItToTheUnbuiltStateAndItBuildsAgain) {
    const shared_ptr<Location> location = Place(RAISING_DECOR, false, Decor());
    ASSERT_TRUE(BuildUntilSettled(*location));
    ASSERT_EQ(Raise(1), DECOR_RAISE);
    location->Destruct();
    EXPECT_EQ(location->GetModel().GetObj(), nullptr);
    EXPECT_EQ(location->GetLocationType(), nullptr);
    EXPECT_NE(location->GetParentLocationType(), nullptr);  // kept
    EXPECT_EQ(location->GetHeight(), GROUND);               // kept
    EXPECT_EQ(Raise(1), 0);
    // Taken away once only, and owed again by the next build.
    location->Destruct();
    location->Hide();
    location->Unhide();
    EXPECT_EQ(Raise(1), 0);
    location->SetTargetLOD(LOD_LEVEL_MAX);
    location->SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    ASSERT_TRUE(BuildUntilSettled(*location));
    EXPECT_NE(location->GetModel().GetObj(), nullptr);
    EXPECT_EQ(Raise(1), DECOR_RAISE);
}

// The player's variable picks the variant; none shows nothing, and a
// variant picked later is built on the next logic tick's request.
TEST_F(LocationTest, AMultiLocationFollowsThePlayersVariable) {
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, 0);
    m_vars.SetVarValue(var, VarValue(1));
    const shared_ptr<Location> location = Place(MULTI);
    location->SetPlayerVarDomain(&m_vars, m_config.get());
    ASSERT_TRUE(BuildUntilSettled(*location));  // complete, with nothing
    EXPECT_EQ(location->GetLocationType(), nullptr);
    EXPECT_EQ(location->GetModel().GetObj(), nullptr);
    EXPECT_EQ(location->GetParentTypeID(), MULTI);

    m_vars.SetVarValue(var, VarValue(0));
    location->MainLogic(*m_core, m_tick++, math::Matrix44T<float>());
    ASSERT_NE(location->GetLocationType(), nullptr);
    EXPECT_EQ(location->GetLocationType()->GetMyID(), FLAT_PIECE);
    EXPECT_FALSE(location->IsAtTargetLOD());
    EXPECT_TRUE(location->IsFadeInBlocked());  // a variant swap shows at once
    ASSERT_TRUE(BuildUntilSettled(*location));
    ASSERT_NE(location->GetModel().GetObj(), nullptr);
    EXPECT_EQ(location->GetModel().GetObj()->GetFadeTime(), 0u);

    // Back to no variant: the model goes with the type.
    m_vars.SetVarValue(var, VarValue(1));
    location->MainLogic(*m_core, m_tick++, math::Matrix44T<float>());
    EXPECT_EQ(location->GetLocationType(), nullptr);
    EXPECT_EQ(location->GetModel().GetObj(), nullptr);
}

// The developer's switches force a multi-location's variant through its
// parent type, whatever the player's variable says. Two locations of the
// type share its record: an increment still steps it once.
TEST_F(LocationTest, AContainerForcesTheVariantOfItsMultiLocationsByParentType) {
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, 0);
    m_vars.SetVarValue(var, VarValue(1));  // no variant
    const DataStatus* status = nullptr;
    ASSERT_TRUE(Serve([&] { return m_config->GetConfig<LocType>(MULTI, &status) != nullptr; }));
    const shared_ptr<LocType>& multi = m_config->GetConfig<LocType>(MULTI);
    auto container = std::make_unique<LocationContainer>(
        m_config.get(), &m_vars, new graphics::GraphNode(8), m_world, SQUARE, SQUARE, 0, 0, 15, 15,
        std::vector{MapSquareLocation::Pool::MakeShared(int8_t(0), int8_t(TILE_X), int8_t(TILE_Z), MULTI, Centre(),
                                                        false, true, int8_t(0), multi, uint16_t(0), false),
                    MapSquareLocation::Pool::MakeShared(int8_t(0), int8_t(TILE_X + 2), int8_t(TILE_Z), MULTI, Centre(),
                                                        false, true, int8_t(0), multi, uint16_t(0), false)});
    container->GetNode()->SetEntity(container.get());
    container->SetTargetLOD(LOD_LEVEL_MAX);
    ASSERT_TRUE(BuildContainer(container.get()));
    ASSERT_EQ(container->GetDynamicMultiLocations().size(), 2u);
    Location& location = *container->GetDynamicMultiLocations()[0];
    EXPECT_EQ(location.GetLocationType(), nullptr);

    container->SetMultiLocState(FLAT_PIECE, 0);  // another parent type
    EXPECT_EQ(multi->GetMultiLocIndex(), -1);
    container->SetMultiLocState(MULTI, 0);
    EXPECT_EQ(multi->GetMultiLocIndex(), 0);
    location.MainLogic(*m_core, m_tick++, math::Matrix44T<float>());
    ASSERT_NE(location.GetLocationType(), nullptr);
    EXPECT_EQ(location.GetLocationType()->GetMyID(), FLAT_PIECE);
    container->IncrementMultiLocState(MULTI);
    EXPECT_EQ(multi->GetMultiLocIndex(), 1);
    // The list holds the two variants and the type's closing default.
    container->IncrementAllMultiLocStates();
    EXPECT_EQ(multi->GetMultiLocIndex(), 2);
    container->IncrementAllMultiLocStates();
    EXPECT_EQ(multi->GetMultiLocIndex(), 0);  // round again
}

// ---- the shared base ----

class Section final : public LocationInterface {
public:
    Section() : LocationInterface(COMBINED_LOCATION_SECTION, ENTITY_TYPE_LOCATION) {}
    int GetID() const override { return 4; }
    bool IsAnimatable() const override { return false; }
    math::RotTransScale GetTransform() const override { return {}; }
};

TEST(LocationInterfaceTest, TheNodelessFormHasNoNodeNoWorldAndTheNeutralAnswers) {
    Section section;
    EXPECT_EQ(section.GetNode(), nullptr);
    EXPECT_EQ(section.GetWorld(), nullptr);
    EXPECT_EQ(section.GetLevel(), 0);
    EXPECT_EQ(section.GetLocationInterfaceType(), LocationInterface::COMBINED_LOCATION_SECTION);
    EXPECT_EQ(section.GetLocationType(), nullptr);
    EXPECT_EQ(section.GetParentLocationType(), nullptr);
    EXPECT_EQ(section.GetShape(), LocShape::WALL_STRAIGHT);
    EXPECT_EQ(section.GetRotation90(), Rotation90::NONE);
    EXPECT_EQ(section.GetLocationWidth(), 0);
    EXPECT_EQ(section.GetLocationLength(), 0);
    EXPECT_EQ(section.GetAttachedWallWidth(), -1);
    section.RequestOverrideAnimation(5, 0, 0, 0);  // ignored
}

// A control block that frees nothing, so a second owner can be tried
// without the location going twice.
class InertCounter final : public ref_counter_base {
protected:
    void DeleteData() override {}
    void DeleteSelf() override {}
};

TEST(LocationInterfaceTest, ALocationBelongsToOneFamilyOfOwners) {
    shared_ptr<Location> location = Location::Pool::MakeShared(
        new graphics::GraphNode(8), nullptr, 1, 9, Centre(), false, false, 1, 2, 1, 2, 0, 0, false);
    EXPECT_TRUE(location->shared_from_this() == location);
    EXPECT_EQ(location->GetLevel(), 1);
    EXPECT_EQ(location->GetEntityType(), ENTITY_TYPE_LOCATION);
    EXPECT_EQ(location->GetLocationInterfaceType(), LocationInterface::LOCATION);
    EXPECT_EQ(location->GetID(), 9);
    EXPECT_TRUE(location->IsAnimatable());
    tvk::test::AssertCapture capture;
    InertCounter inert;
    {
        shared_ptr<LocationInterface> second(&inert, static_cast<LocationInterface*>(location.get()),
                                             shared_ptr_detail::take_ownership);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "m_internal_weak_ptr.expired()");
    }
    EXPECT_TRUE(location->shared_from_this() == location);
}

// --- Drawing, picking and highlighting ----------------------------------

// A pass that only tells the location which kind of view asks.
class LocKindPass final : public graphics::RenderPass {
public:
    explicit LocKindPass(graphics::RenderPassType type) : RenderPass(type) {}
    void Render(graphics::MW7Core&, const render::DrawCallState&, graphics::EffectManager&,
                const graphics::SceneViewData&, graphics::DrawableQueue&) override {}
};

class LocationDrawingTest : public LocationTest {
protected:
    // A view of one pass kind; the forward kind is the core's own pass, so
    // the model's elements can be queued in it.
    graphics::SceneViewData& ViewOf(graphics::RenderPassType type) {
        m_view.Clear();
        if (type == graphics::RenderPassType::FORWARD_LIGHTING) {
            m_view.RenderPassPushBack(&m_core->GetScenePasses()->m_forwardLightingPass);
        } else {
            m_passes.push_back(std::make_unique<LocKindPass>(type));
            m_view.RenderPassPushBack(m_passes.back().get());
        }
        return m_view;
    }
    // The elements a gather of the location into a fresh queue leaves in
    // the pass.
    size_t Gathered(Location& location, graphics::RenderPassType type) {
        graphics::DrawableQueue::ConfigList configs;
        graphics::DrawableQueue::RenderPassDrawableGroupsConfig config;
        config.m_renderPass = type;
        config.m_reserveCount = 8;
        configs.push_back(config);
        graphics::DrawableQueue queue(&m_core->GetImmediateThreadPool(), configs);
        location.GatherDrawableElements(queue, *m_core, math::Matrix44T<float>(), ViewOf(type),
                                        m_core->GetEffectManager());
        size_t count = 0;
        for (unsigned g = 0; g < graphics::DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            count += queue.GetGroupSize(graphics::DrawableGroupType(g), type);
        }
        return count;
    }
    shared_ptr<Location> Built(int type, bool secondary = false, LocData data = Centre(), int maxRoof = 2,
                               int level = 0) {
        shared_ptr<Location> location = Place(type, secondary, data, maxRoof, level);
        EXPECT_TRUE(BuildUntilSettled(*location)) << type;
        return location;
    }
    // A fresh painting of removed roofs on level 0, selective.
    void RemoveRoofs(std::initializer_list<std::pair<int, int>> tiles) {
        m_world->SetCentreSquarePosition(SQUARE, SQUARE);
        m_world->SetRemoveRoofSelective(true);
        RemoveRoof& roofs = m_world->GetRemoveRoof();
        ASSERT_TRUE(roofs.SetCurrentTick(m_world->GetLinkMap(), ++m_roofTick, m_world.get()));
        for (const auto& [dx, dz] : tiles) {
            roofs.SetRoofRemoved(0, uint32_t(WORLD_X + dx), uint32_t(WORLD_Z + dz), RemoveRoof::TYPE_ROOF);
        }
    }
    tvk::test::TerrainSquare& Ground() {
        return static_cast<tvk::test::TerrainSquare&>(*m_world->GetMapSquares().At(SQUARE, SQUARE).mapSquare);
    }

    graphics::SceneViewData m_view;
    std::vector<std::unique_ptr<LocKindPass>> m_passes;
    uint32_t m_roofTick = 0;
};

TEST_F(LocationDrawingTest, EachViewTakesTheLocationsItsPassesDraw) {
    using graphics::RenderPassType;
    const shared_ptr<Location> centre = Built(RAISING);
    const shared_ptr<Location> secondary = Built(RAISING, true);
    const shared_ptr<Location> decor = Built(RAISING_DECOR, false, Decor());
    const shared_ptr<Location> unshadowed = Built(NO_SHADOW);
    struct Case {
        const char* what;
        const Location& location;
        bool reflection, shadow, forward;
    };
    const Case cases[] = {
        {"centre piece", *centre, true, true, true},
        {"secondary", *secondary, false, true, true},
        {"ground decoration", *decor, false, false, true},
        {"type without shadows", *unshadowed, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.location.FilterRenderPasses(ViewOf(RenderPassType::WATER_REFLECTION)), c.reflection) << c.what;
        EXPECT_EQ(c.location.FilterRenderPasses(ViewOf(RenderPassType::POINT_LIGHT_SHADOW)), c.shadow) << c.what;
        EXPECT_EQ(c.location.FilterRenderPasses(ViewOf(RenderPassType::SUN_SHADOW_CASCADE)), c.shadow) << c.what;
        EXPECT_EQ(c.location.FilterRenderPasses(ViewOf(RenderPassType::FORWARD_LIGHTING)), c.forward) << c.what;
    }
}

TEST_F(LocationDrawingTest, OnlyABuiltShownLocationOfThisEngineRenders) {
    const shared_ptr<Location> unbuilt = Place(FLAT_PIECE);
    EXPECT_FALSE(unbuilt->CanRender()) << "no type, no model yet";
    const shared_ptr<Location> plain = Built(FLAT_PIECE);
    EXPECT_TRUE(plain->CanRender());
    plain->Hide();
    EXPECT_FALSE(plain->CanRender());
    plain->Unhide();
    EXPECT_TRUE(plain->CanRender());
    const shared_ptr<Location> older = Built(OLDER_ENGINE_ONLY);
    ASSERT_NE(older->GetLocationType(), nullptr);
    EXPECT_TRUE(older->GetLocationType()->IsMarrow5Only());
    EXPECT_FALSE(older->CanRender());
}

// The switch hides every standalone location's model; a view that does not
// take the location gets nothing either.
TEST_F(LocationDrawingTest, GatheringQueuesTheModelUnlessSwitchedOffOrFilteredOut) {
    using graphics::RenderPassType;
    const shared_ptr<Location> centre = Built(FLAT_PIECE);
    const shared_ptr<Location> decor = Built(RAISING_DECOR, false, Decor());
    EXPECT_GT(Gathered(*centre, RenderPassType::FORWARD_LIGHTING), 0u);
    EXPECT_EQ(Gathered(*decor, RenderPassType::WATER_REFLECTION), 0u);
    Location::m_ShowLocations = false;
    EXPECT_EQ(Gathered(*centre, RenderPassType::FORWARD_LIGHTING), 0u);
    Location::m_ShowLocations = true;
    centre->Hide();
    EXPECT_EQ(Gathered(*centre, RenderPassType::FORWARD_LIGHTING), 0u);
    centre->Unhide();
    EXPECT_GT(Gathered(*centre, RenderPassType::FORWARD_LIGHTING), 0u);
}

// The developer label: in the forward view only, even with the locations'
// models switched off; it names the tile, the shown type (the variant of a
// multi-location, with its selector and parent), the node's position and
// the shape, boxed in the label's colour.
TEST_F(LocationDrawingTest, TheDeveloperLabelNamesTheTileTypesAndShape) {
    using graphics::RenderPassType;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    const bool madeCollector = collector == nullptr;
    DebugPrimitiveCollectorBasic::Config config;
    if (madeCollector) collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    collector->Clear();
    const shared_ptr<Location> plain = Built(FLAT_PIECE);
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, 0);
    m_vars.SetVarValue(var, VarValue(0));
    const shared_ptr<Location> multi = Place(MULTI);
    multi->SetPlayerVarDomain(&m_vars, m_config.get());
    ASSERT_TRUE(BuildUntilSettled(*multi));
    ASSERT_NE(multi->GetLocationType(), nullptr);

    Gathered(*plain, RenderPassType::FORWARD_LIGHTING);
    EXPECT_TRUE(collector->GetTexts().empty()) << "off by default";
    Location::m_debugPrimitiveText = true;
    Location::m_ShowLocations = false;
    EXPECT_EQ(Gathered(*plain, RenderPassType::FORWARD_LIGHTING), 0u);
    Gathered(*plain, RenderPassType::WATER_REFLECTION);
    Gathered(*multi, RenderPassType::FORWARD_LIGHTING);
    Location::m_ShowLocations = true;
    Location::m_debugPrimitiveText = false;

    ASSERT_EQ(collector->GetTexts().size(), 2u) << "the reflection draws no label";
    const std::string shape = std::string("\n") + LocShapes::GetShapeDescription(LocShape::CENTREPIECE_STRAIGHT);
    const std::string& plainText = collector->GetTexts()[0].m_Text;
    EXPECT_EQ(plainText.rfind("[LOC] [0,5,7] 2\nNode Position:", 0), 0u) << plainText;
    EXPECT_NE(plainText.find(shape), std::string::npos) << plainText;
    EXPECT_EQ(plainText.find("ParentType"), std::string::npos) << plainText;
    const std::string& multiText = collector->GetTexts()[1].m_Text;
    EXPECT_EQ(multiText.rfind("[LOC] [0,5,7] 2\nMulti Var 0=0\nParentType=7\nNode Position:", 0), 0u) << multiText;
    for (const auto& text : collector->GetTexts()) EXPECT_EQ(text.m_Data.m_Colour, 0xff80ff80u);
    ASSERT_EQ(collector->GetAABBs().size(), 2u);
    EXPECT_EQ(collector->GetAABBs()[0].m_Data.m_Colour, 0x6080ff80u);
    collector->Clear();
    if (madeCollector) DebugPrimitiveCollectorBasic::DestroyCollector("");
}

// A centre piece larger than a tile goes with any of its tiles' roofs,
// unless its own tile's roof goes but the tile is seen from level 0 only.
TEST_F(LocationDrawingTest, SelectiveRoofRemovalTakesCentrePiecesByTheirFootprint) {
    using graphics::RenderPassType;
    const shared_ptr<Location> single = Built(FLAT_PIECE);
    const shared_ptr<Location> wide = Built(TWO_BY_TWO);
    ASSERT_EQ(wide->GetLocationType()->GetGridWidth(Rotation90::NONE), 2);
    ASSERT_EQ(wide->GetLocationType()->GetGridLength(Rotation90::NONE), 2);
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> removed;
        bool originSeenFromBelow;
        bool single, wide;
    };
    const Case cases[] = {
        {"own tile", {{0, 0}}, false, true, true},
        {"own tile seen from below", {{0, 0}}, true, false, false},
        {"far corner of the footprint", {{1, 1}}, false, false, true},
        {"own tile seen from below and a footprint tile", {{0, 0}, {1, 0}}, true, false, false},
        {"a footprint tile, own tile seen from below but kept", {{1, 0}}, true, false, true},
        {"outside the footprint", {{2, 0}, {0, 2}}, false, false, false},
    };
    for (const Case& c : cases) {
        Ground().SetTileLink(0, TILE_X, TILE_Z, c.originSeenFromBelow ? 8 : 0);
        m_world->SetCentreSquarePosition(SQUARE, SQUARE);
        m_world->SetRemoveRoofSelective(true);
        RemoveRoof& roofs = m_world->GetRemoveRoof();
        ASSERT_TRUE(roofs.SetCurrentTick(m_world->GetLinkMap(), ++m_roofTick, m_world.get()));
        for (const auto& [dx, dz] : c.removed) {
            roofs.SetRoofRemoved(0, uint32_t(WORLD_X + dx), uint32_t(WORLD_Z + dz), RemoveRoof::TYPE_ROOF);
        }
        EXPECT_EQ(single->IsLocationRoofRemoved(ViewOf(RenderPassType::FORWARD_LIGHTING)), c.single) << c.what;
        EXPECT_EQ(wide->IsLocationRoofRemoved(ViewOf(RenderPassType::OBJECT_HIGHLIGHT)), c.wide) << c.what;
        // Only the forward and highlight views lose roofs.
        EXPECT_FALSE(wide->IsLocationRoofRemoved(ViewOf(RenderPassType::GEOMETRY))) << c.what;
    }
    // A removed roof is not drawn.
    RemoveRoofs({{0, 0}});
    Ground().SetTileLink(0, TILE_X, TILE_Z, 0);
    EXPECT_EQ(Gathered(*single, RenderPassType::FORWARD_LIGHTING), 0u);
    RemoveRoofs({});
    EXPECT_GT(Gathered(*single, RenderPassType::FORWARD_LIGHTING), 0u);
}

// Without selective removal a location above the render level goes unless
// every tile it covers is seen from level 0 only.
TEST_F(LocationDrawingTest, NonSelectiveRoofRemovalFollowsTheRenderLevelAndTheLinks) {
    using graphics::RenderPassType;
    const shared_ptr<Location> upper = Built(TWO_BY_TWO, false, Centre(), 0, 1);
    ASSERT_EQ(upper->GetMaximumRemoveRoofLevel(), 0);
    m_world->SetRemoveRoofSelective(false);
    struct Case {
        const char* what;
        int renderLevel;
        std::vector<std::pair<int, int>> seenFromBelow;
        bool removed;
    };
    const Case cases[] = {
        {"render level above it", 3, {}, false},
        {"render level under it", 0, {}, true},
        {"one tile seen from below", 0, {{0, 0}}, true},
        {"every tile seen from below", 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, false},
    };
    for (const Case& c : cases) {
        for (int dx = 0; dx < 2; ++dx) {
            for (int dz = 0; dz < 2; ++dz) Ground().SetTileLink(1, TILE_X + dx, TILE_Z + dz, 0);
        }
        for (const auto& [dx, dz] : c.seenFromBelow) Ground().SetTileLink(1, TILE_X + dx, TILE_Z + dz, 8);
        m_world->SetMaxRenderLevel(c.renderLevel);
        EXPECT_EQ(upper->IsLocationRoofRemoved(ViewOf(RenderPassType::FORWARD_LIGHTING)), c.removed) << c.what;
        EXPECT_FALSE(upper->IsLocationRoofRemoved(ViewOf(RenderPassType::MINIMAP))) << c.what;
    }
    m_world->SetMaxRenderLevel(3);
}

TEST_F(LocationDrawingTest, PickingUsesTheModelsTrianglesUnlessTheTypeHasABox) {
    const shared_ptr<Location> unbuilt = Place(FLAT_PIECE);
    EXPECT_FALSE(unbuilt->UsesTrianglePicking());
    EXPECT_TRUE(unbuilt->UsesFastPickingTests());
    const shared_ptr<Location> plain = Built(FLAT_PIECE);
    EXPECT_TRUE(plain->UsesTrianglePicking());
    EXPECT_EQ(plain->UsesFastPickingTests(), plain->GetLocationType()->UseFastPickingTests());
}

TEST_F(LocationDrawingTest, TheHighlightTypeFollowsTheOptionsAndTheOverride) {
    m_config->SetMembersServer(false);
    struct Case {
        int type;
        int highlight;
    };
    for (const Case& c : {Case{FLAT_PIECE, Location::HIGHLIGHT_TYPE_LOCATION},
                          Case{HIGHLIGHT_OVERRIDE, OVERRIDDEN_HIGHLIGHT},
                          Case{MEMBERS_ONLY, Location::HIGHLIGHT_TYPE_NONE}}) {
        const shared_ptr<Location> location = Built(c.type);
        EXPECT_EQ(location->GetHighlightType(), c.highlight) << c.type;
    }
    EXPECT_EQ(Place(FLAT_PIECE)->GetHighlightType(), Location::HIGHLIGHT_TYPE_NONE) << "no type yet";
}

// A type without options lights up only after an interaction, one with
// only "Examine" not at all unless the switch allows it; a switched off
// global state clears every highlight.
TEST_F(LocationDrawingTest, AnOptionlessTypeHighlightsOnlyWhenRecentlyInteractedWith) {
    m_config->SetMembersServer(false);
    SceneManagerBase scene;
    m_world->SetSceneManager(&scene);
    const shared_ptr<Location> plain = Built(SEARCHABLE);
    const shared_ptr<Location> examined = Built(FLAT_PIECE);
    const shared_ptr<Location> optionless = Built(MEMBERS_ONLY);
    ASSERT_EQ(optionless->GetHighlightType(), Location::HIGHLIGHT_TYPE_NONE);
    ASSERT_TRUE(examined->GetLocationType()->IsExamineOnly());
    ASSERT_FALSE(plain->GetLocationType()->IsExamineOnly());
    const graphics::Model& plainModel = *plain->GetModel().GetObj();
    const graphics::Model& examinedModel = *examined->GetModel().GetObj();
    const graphics::Model& optionlessModel = *optionless->GetModel().GetObj();
    const unsigned tick = 500;
    // The highlight rises with the frame time: two frames give it a step.
    FrameTime::NewFrame();
    FrameTime::NewFrame();
    for (Location* location : {plain.get(), examined.get(), optionless.get()}) {
        location->NotifyMouseover(tick);
        location->UpdateHighlighting(tick);
    }
    EXPECT_TRUE(plainModel.HasHighlight());
    EXPECT_FALSE(examinedModel.HasHighlight()) << "examine-only highlights are not allowed";
    EXPECT_FALSE(optionlessModel.HasHighlight()) << "a mouse-over alone does not light it";
    EntityHighlightGlobalState::m_allowExamineOnlyHighlights = true;
    examined->UpdateHighlighting(tick);
    EntityHighlightGlobalState::m_allowExamineOnlyHighlights = false;
    EXPECT_TRUE(examinedModel.HasHighlight());

    optionless->NotifyInteracted(tick + 1);
    FrameTime::NewFrame();
    optionless->UpdateHighlighting(tick + 1);
    EXPECT_TRUE(optionlessModel.HasHighlight());

    scene.GetEntityHighlightGlobalState().SetEnabled(0, false);
    plain->UpdateHighlighting(tick + 2);
    optionless->UpdateHighlighting(tick + 2);
    EXPECT_FALSE(plainModel.HasHighlight());
    EXPECT_FALSE(optionlessModel.HasHighlight());
    m_world->SetSceneManager(nullptr);
}

}  // namespace
}  // namespace tvk::game


