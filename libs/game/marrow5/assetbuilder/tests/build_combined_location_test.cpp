// The combined-location job on the real render asset builder over Mesa: a
// container's locations of types from our location encoder over models
// built by the model job from our engine model encoder, grouped, merged and
// placed on the workers, and turned into entities in a world whose ground
// they raise.
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/build_combined_location.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "cachegen/classic_record_encoder.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "golden_image.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/render/targets/render_targets.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using graphics::Model;
using graphics::ModelConstructedState;
using graphics::ModelCopyType;
using Result = BuildCombinedLocationResultData;

// A square is 64 tiles of 128 units, 8192 in all, so square 50 begins at x 409600. Expected world
// positions below are built up from these constants in the same way.
constexpr int SQUARE_X = 50, SQUARE_Z = 51;
// The container covers 16 by 16 tiles: 16 to 31 along x and 32 to 47 along z.
constexpr int MIN_X = 16, MIN_Z = 32;  // the container's first tile in the square

// One tile unless the record says otherwise.
shared_ptr<LocType> Type(int id, cachegen::LocRecord record = {}) {
    // Fills in only what the record leaves unset, so a test that gives a width of 2 keeps it.
    if (!record.width) record.width = 1;
    if (!record.length) record.length = 1;
    return test::DecodeLoc(id, record);
}

// Keeps the order in which the locations joined the group, so a comparison checks order as well as
// membership.
std::vector<int> Ids(const BuildCombinedLocationResult_CombinableGroup& group) {
    std::vector<int> ids;
    for (const auto* l : group.locations) ids.push_back(l->typeId);
    return ids;
}

// Tests put locations with finished models into one container, make a job from it and then take
// one of two ways. Worked stops at the worker's result, so that grouping, merging and baking can
// be examined, and Drop then ends the job without entities; Run goes through to the entities and
// the raised ground. World, container and models are built anew for every test, and TearDown
// releases them before the render core.
class BuildCombinedLocationTest : public test::ModelBuildFixture {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        // The base may skip the test, for example when it cannot run here; a skip in SetUp does
        // not leave this function, and the lines below need what the base prepares.
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(Ready());
        m_part = test::Record({test::Triangle()});
        m_source = BuildModel(m_part);
        ASSERT_NE(m_source, nullptr);
        m_world = tvk::make_shared<tvk::test::TerrainSquareWorld>();
        MapSquareStatusGrid& squares = m_world->GetMapSquares();
        // Two squares side by side along x, 50 and 51, both at z 51. The container lies in the
        // first.
        squares.Resize(SQUARE_X, SQUARE_X + 1, SQUARE_Z, SQUARE_Z);
        for (int x = SQUARE_X; x <= SQUARE_X + 1; ++x) {
            squares.At(x, SQUARE_Z).mapSquare = tvk::make_shared<tvk::test::TerrainSquare>(x, SQUARE_Z);
            squares.At(x, SQUARE_Z).status = &DataStatus::READY;
        }
        m_container = std::make_unique<LocationContainer>(graphics::GraphNode::Create(), m_world, nullptr, SQUARE_X,
                                                          SQUARE_Z, MIN_X, MIN_Z, MIN_X + 15, MIN_Z + 15);
    }
    void TearDown() override {
        // Entities and models before the core that holds their atlases.
        m_jobs.clear();
        // The container holds locations with their models, and the world holds the squares, so
        // both go before the shared source model and the atlases that copies of it refer to.
        m_container.reset();
        m_world.reset();
        m_source.reset();
        m_atlases.clear();
        ModelBuildFixture::TearDown();
    }
    // Baked but not uploaded, as a container's location models are held.
    shared_ptr<Model> BuildModel(const Bytes& record) {
        auto job = Job(ModelConstructedState::DATA_MAT_AND_ATLAS, {&record});
        // Null covers both a timeout and a failed job; callers assert on it before they use the
        // model.
        if (!Build(job) || !job->IsSuccessful()) return nullptr;
        return job->GetConstructedAsset();
    }
    // A copy of the source referencing the given atlases (none: no reference).
    shared_ptr<Model> InAtlases(std::vector<int32_t> ids) {
        // The copy starts with no atlas reference, so the list set below is the whole of what the
        // grouping sees: none for an empty list, several for two ids.
        shared_ptr<Model> m = graphics::ModelPool::MakeShared(*m_source, ModelCopyType::COPY_WITHOUT_ATLAS);
        Model::AtlasReferenceList references;
        for (int32_t id : ids) {
            auto atlas = tvk::make_shared<graphics::TextureAtlas>(m_core->GetTextureManager(), id, m_atlasMutex,
                                                             m_source->GetTextureAtlasUsage());
            // Kept by the fixture so that the atlases, which are given the fixture's mutex, are
            // let go in TearDown and not whenever the last model happens to be dropped.
            m_atlases.push_back(atlas);
            references.push_back(tvk::make_shared<graphics::TextureAtlasReference>(atlas, graphics::MaterialInfoList()));
        }
        m->SetTextureAtlasReferences(references);
        return m;
    }
    // The position counts from the container's first tile; Add turns it into a tile of the square,
    // so x 2 becomes 18 and z 3 becomes 35.
    struct At {
        int x = 0, z = 0;  // in the container
        LocShape shape = LocShape::CENTREPIECE_STRAIGHT;
        Rotation90 rotation = Rotation90::NONE;
        bool firstFile = true;
        int level = 0;
    };
    // Goes into the level 0 list that NewJob reads, whatever at.level says. Without a model of its
    // own the location shares the fixture's triangle.
    void Add(const shared_ptr<LocType>& type, At at, shared_ptr<Model> model = nullptr) {
        auto square = MapSquareLocation::Pool::MakeShared(
            int8_t(at.level), int8_t(MIN_X + at.x), int8_t(MIN_Z + at.z), type->GetMyID(),
            LocData(at.shape, at.rotation, math::RotTransScale()), false, at.firstFile, int8_t(0), type, uint16_t(0),
            false);
        LocationContainerLocation l(square, 0);
        // Set as already constructed, so the combined job finds the model finished and no model
        // job has to be run for it.
        l.m_model.SetConstructedObj(model != nullptr ? model : m_source);
        l.m_height = 0;
        m_container->GetStaticLocations(0).push_back(std::move(l));
    }
    // The fixture keeps every job it makes, so a job and what it holds live until TearDown, which
    // drops the jobs first.
    shared_ptr<BuildCombinedLocationMain> NewJob() {
        auto job = bucket_make_shared<BuildCombinedLocationMain>(*m_core, 16384, m_container.get(),
                                                                 m_container->GetStaticLocations(0), SQUARE_X,
                                                                 SQUARE_Z);
        m_jobs.push_back(job);
        return job;
    }
    // Leaves the job unfinished at the end of its worker. A test has to follow it with Drop or
    // with its own Service call.
    const Result* Worked(const shared_ptr<BuildCombinedLocationMain>& job) {
        return WorkerResultWithoutUploads<Result>(job);
    }
    // Finishes a job left at its worker's end without making its entities.
    void Drop(const shared_ptr<BuildCombinedLocationMain>& job) {
        // Taking the container away is what keeps the next Service from making entities. The order
        // matters: a Service first would place them.
        job->ResetLocationContainer();
        m_builder->Service();
        ASSERT_TRUE(job->IsFinished());
    }
    // Frames run while the job is serviced, so uploads can progress. As with the other waits, true
    // means finished and not successful.
    bool Run(const shared_ptr<BuildCombinedLocationMain>& job) {
        m_builder->SubmitJob(job);
        return FramesUntil([&] {
            m_builder->Service();
            return job->IsFinished();
        });
    }
    int Offset(int x, int z, int level = 0) const {
        return m_world->GetMapSquares().At(SQUARE_X, SQUARE_Z).mapSquare->GetLocationHeightOffset(level, MIN_X + x,
                                                                                                     MIN_Z + z, 2);
    }

    Bytes m_part;
    shared_ptr<Model> m_source;
    shared_ptr<WorldBase> m_world;
    std::unique_ptr<LocationContainer> m_container;
    std::vector<shared_ptr<BuildCombinedLocationMain>> m_jobs;
    std::recursive_mutex m_atlasMutex;
    std::vector<shared_ptr<graphics::TextureAtlas>> m_atlases;
};

TEST(BuildCombinedLocationRequest, ExternalIdPacksLevelTileRotationShapeAndCombinable) {
    BuildCombinedLocationRequest_Location l;
    l.level = 0;
    l.xInContainer = 5;
    l.zInContainer = 9;
    l.locData = LocData(LocShape::CENTREPIECE_STRAIGHT, Rotation90::QUARTER, math::RotTransScale());
    l.combinable = true;
    // Level 0 is stored as 1, x starts at bit 3, z at bit 9, the rotation at bit 15, the shape at
    // bit 17 and the combinable flag at bit 23. The sum is 1 + 40 + 4608 + 32768 + 1310720 +
    // 8388608 = 9736745.
    EXPECT_EQ(l.MakeExternalID(), 1 | 5 << 3 | 9 << 9 | 1 << 15 | 10 << 17 | 1 << 23);
    l.combinable = false;
    EXPECT_EQ(l.MakeExternalID(), 1 | 5 << 3 | 9 << 9 | 1 << 15 | 10 << 17);
    l.level = 3;
    l.locData = LocData(LocShape::GROUNDDECOR, Rotation90::THREE_QUARTERS, math::RotTransScale());
    // The top level is stored as 4, which still fits below x at bit 3, and the rotation of 3 fills
    // both of its bits below the shape. With combinable still false, the id is 2986540.
    EXPECT_EQ(l.MakeExternalID(), 4 | 5 << 3 | 9 << 9 | 3 << 15 | 22 << 17);
}

TEST_F(BuildCombinedLocationTest, The301stCompatibleLocationStartsANewGroup) {
    auto type = Type(40);
    // Fills the 256 tiles row by row and then starts over, so location 256 stands on tile (0, 0)
    // again. Sharing a tile does not stop locations from being grouped.
    for (int i = 0; i < 301; ++i) Add(type, {i % 16, (i / 16) % 16});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 2u);
    EXPECT_EQ(result->groups[0].locations.size(), 300u);
    EXPECT_EQ(result->groups[1].locations.size(), 1u);
    // 900 indices are far below the index limit, so it is the count of 300 locations that closes
    // this group.
    EXPECT_EQ(result->groups[0].indexCount, 300 * 3);
    ASSERT_EQ(result->combinedLocations.size(), 2u);
    // Merging keeps one section per location, so each can still be told apart inside the single
    // model.
    EXPECT_EQ(result->combinedLocations[0].sections.size(), 300u);
    EXPECT_TRUE(result->uncombinableLocations.empty());
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, NoGroupPasses65535Indices) {
    // 10,000 triangles: 30,000 indices a location.
    const Bytes big = test::Record({test::Triangle(std::vector<uint16_t>(10000, 0x1234))});
    shared_ptr<Model> model = BuildModel(big);
    ASSERT_NE(model, nullptr);
    auto heavy = Type(41), light = Type(42);
    Add(heavy, {0, 0}, model);
    Add(heavy, {1, 0}, model);
    Add(heavy, {2, 0}, model);  // 90,000: a group of its own
    // The first group stands at 60,000 indices and the second at 30,000. Joining the first, for
    // 60,003, shows that earlier groups stay open after a later one has been started.
    Add(light, {3, 0});         // 3 more still fit the first
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 2u);
    EXPECT_EQ(result->groups[0].indexCount, 60003);
    EXPECT_EQ(result->groups[0].locations.size(), 3u);
    EXPECT_EQ(result->groups[1].indexCount, 30000);
    // 65535 is the largest value of a 16-bit index, and no group may hold more indices than that.
    for (const auto& g : result->groups) EXPECT_LE(g.indexCount, 65535);
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, LocationsOfTwoAtlasesNeverShareAGroupAndOneWithoutJoinsAnyThatFits) {
    auto none = Type(50), seven = Type(51), nine = Type(52), noneAgain = Type(53);
    // In order: 50 opens a group with no atlas, 51 joins it and gives it atlas 7, 52 cannot join
    // because of atlas 9 and opens the second, and 53 goes to the first group that fits.
    Add(none, {0, 0}, InAtlases({}));
    Add(seven, {1, 0}, InAtlases({7}));
    Add(nine, {2, 0}, InAtlases({9}));
    Add(noneAgain, {3, 0}, InAtlases({}));
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 2u);
    // The group a location without an atlas began takes the first atlas to join.
    EXPECT_EQ(result->groups[0].atlasId, 7);
    EXPECT_EQ(Ids(result->groups[0]), (std::vector<int>{50, 51, 53}));
    EXPECT_EQ(result->groups[1].atlasId, 9);
    EXPECT_EQ(Ids(result->groups[1]), (std::vector<int>{52}));
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, AnAnimatedLocationOrOneOfSeveralAtlasesIsAlwaysUncombinable) {
    cachegen::LocRecord animated;
    animated.anim = 12;
    Add(Type(60, animated), {0, 0});
    // A group has a single atlas id, so a model that refers to two atlases has no group it could
    // belong to, even when it is not animated.
    Add(Type(61), {1, 0}, InAtlases({3, 4}));
    Add(Type(62), {2, 0});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 1u);
    EXPECT_EQ(Ids(result->groups[0]), (std::vector<int>{62}));
    EXPECT_TRUE(result->groups[0].locations[0]->combinable);
    ASSERT_EQ(result->uncombinableLocations.size(), 2u);
    EXPECT_EQ(result->uncombinableLocations[0].typeId, 60);
    EXPECT_EQ(result->uncombinableLocations[1].typeId, 61);
    const auto& request = *job->GetRequest();
    // The decision is written back to the request's own locations, so the flag there agrees with
    // the list in which the location ended up.
    EXPECT_FALSE(request.m_locations[0].combinable);
    EXPECT_FALSE(request.m_locations[1].combinable);
    // The external id names an uncombinable piece as such.
    EXPECT_EQ(result->uncombinableLocations[0].model->GetExternalID() & (1 << 23), 0);
    // Bit 23 is the combinable flag of the external id: clear on the piece's model, set on the
    // merged section.
    EXPECT_NE(result->combinedLocations[0].sections[0].externalId & (1 << 23), 0);
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, ShadowsAndTheSecondFileSplitGroups) {
    cachegen::LocRecord noShadow;
    noShadow.raw = {199};
    auto plain = Type(70), dark = Type(71, noShadow);
    Add(plain, {0, 0});
    Add(dark, {1, 0});
    // Same type and shape as the first, but not from the first file. That alone is enough to keep
    // it out of the first group.
    Add(plain, {2, 0, LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, false});
    // Matches the first location again and rejoins its group past the two groups opened in
    // between, which makes the 2 locations expected there.
    Add(plain, {3, 0});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 3u);
    EXPECT_EQ(result->groups[0].locations.size(), 2u);
    EXPECT_TRUE(result->groups[0].castsShadows);
    EXPECT_FALSE(result->groups[1].castsShadows);
    EXPECT_TRUE(result->groups[2].notFlagB);
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, SoundsAreCollectedOnlyFromLocationsThatHaveThem) {
    cachegen::LocRecord loud;
    loud.bgSound = {{77, 5}};
    cachegen::LocRecord random;
    random.randomSounds = cachegen::LocRecord::RandomSounds{10, 20, 3, {5, 6}};
    Add(Type(80), {0, 0});
    Add(Type(81, loud), {1, 2});
    Add(Type(82, random), {2, 0});
    // All three locations fall into one group, so the two entries below show that the silent one
    // added nothing.
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->groups.size(), 1u);
    const auto& sounds = result->groups[0].sounds;
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].backgroundSoundId, 77);
    // The sound stands at the centre of its tile: 50 * 8192 + 17 * 128 + 64 = 411840 along x, and
    // 51 * 8192 + 34 * 128 + 64 = 422208 along z.
    EXPECT_EQ(sounds[0].position.x, float(SQUARE_X * 8192 + (MIN_X + 1) * 128 + 64));
    EXPECT_EQ(sounds[0].position.y, 0.0f);
    EXPECT_EQ(sounds[0].position.z, float(SQUARE_Z * 8192 + (MIN_Z + 2) * 128 + 64));
    EXPECT_EQ(sounds[0].level, 0);
    EXPECT_TRUE(sounds[0].randomSoundIds.empty());
    ASSERT_EQ(sounds[1].randomSoundIds.size(), 2u);
    EXPECT_EQ(sounds[1].randomSoundIds[1], 6);
    // The group's sounds are carried over to the merged location, which is what the entity is
    // later made from.
    EXPECT_EQ(result->combinedLocations[0].sounds.size(), 2u);
    Drop(job);
}

TEST_F(BuildCombinedLocationTest, AQuarterTurnIsExactAndADiagonalTurnsByAQuaternion) {
    auto type = Type(90);
    Add(type, {0, 0, LocShape::CENTREPIECE_STRAIGHT, Rotation90::QUARTER});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->combinedLocations.size(), 1u);
    // The source's (90, 0, 0) corner a quarter turn on, about the tile centre (64, 64).
    std::vector<math::Vector3T<float>> turned = test::Positions(*result->combinedLocations[0].model);
    ASSERT_EQ(turned.size(), 3u);
    for (const auto& p : turned) {
        // Compared without a tolerance: a quarter turn only swaps and negates coordinates, so
        // whole numbers must stay whole. A turn by a rounded sine and cosine could leave a small
        // remainder.
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.z, std::round(p.z));
    }
    Drop(job);

    // The first job has been dropped, so the container can be refilled for the second. Left in
    // place, the first location would be merged along with the diagonal one.
    m_container->GetStaticLocations(0).clear();
    Add(Type(91), {0, 0, LocShape::CENTREPIECE_DIAGONAL, Rotation90::NONE});
    auto diagonal = NewJob();
    result = Worked(diagonal);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->combinedLocations.size(), 1u);
    std::vector<math::Vector3T<float>> eighth = test::Positions(*result->combinedLocations[0].model);
    ASSERT_EQ(eighth.size(), 3u);
    // (90, 0, 0) an eighth of a turn on: equal parts of x and z from the centre.
    bool found = false;
    for (const auto& p : eighth) {
        const float dx = p.x - 64.0f, dz = p.z - 64.0f;
        // 90 divided by the square root of 2 is 63.6396. The absolute values accept any of the
        // four diagonal directions, so this checks the angle and the length but not the sense of
        // the turn.
        if (std::fabs(std::fabs(dx) - 63.6396f) < 0.01f && std::fabs(std::fabs(dz) - 63.6396f) < 0.01f) found = true;
    }
    EXPECT_TRUE(found);
    Drop(diagonal);
}

TEST_F(BuildCombinedLocationTest, AnUncombinablePieceTurnedAQuarterBakesItsTileWithWidthAndLengthExchanged) {
    // A corner four tiles out, so the bake's clamp to the footprint shows.
    cachegen::EngineBatchRecord batch = test::Triangle();
    // At 128 units a tile, 600 lies in the fifth tile from the start (600 / 128 is about 4.7), far
    // outside a 2 by 1 footprint along both axes.
    batch.positions = {{0, 0, 0}, {0, 90, 0}, {600, 0, 600}};
    const Bytes wide = test::Record({batch});
    shared_ptr<Model> model = BuildModel(wide);
    ASSERT_NE(model, nullptr);
    cachegen::LocRecord animated;  // animated: never merged
    animated.anim = 3;
    animated.width = 2;
    animated.length = 1;
    // The piece's model is not turned here (its entity turns it), so its
    // tiles are baked over the unturned 2 x 1 footprint whatever the
    // rotation, while the result keeps the footprint as turned.
    const struct {
        Rotation90 rotation;
        int lastTileX, lastTileZ;  // of the far corner
        int width, length;         // as the result keeps them
    } cases[] = {
        {Rotation90::NONE, MIN_X + 1, MIN_Z, 2, 1},
        {Rotation90::QUARTER, MIN_X + 1, MIN_Z, 1, 2},
        {Rotation90::HALF, MIN_X + 1, MIN_Z, 2, 1},
        {Rotation90::THREE_QUARTERS, MIN_X + 1, MIN_Z, 1, 2},
    };
    int id = 130;
    for (const auto& c : cases) {
        m_container->GetStaticLocations(0).clear();
        // Every case takes a new type id, so the four types are decoded separately and differ only
        // in their id.
        Add(Type(id++, animated), {0, 0, LocShape::CENTREPIECE_STRAIGHT, c.rotation}, model);
        auto job = NewJob();
        const Result* result = Worked(job);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->uncombinableLocations.size(), 1u);
        const auto& piece = result->uncombinableLocations[0];
        EXPECT_EQ(piece.width, c.width) << int(c.rotation);
        EXPECT_EQ(piece.length, c.length) << int(c.rotation);
        const auto& vertices = piece.model->GetBatchList()[0]->GetBatch()->GetVertexDataBuffer();
        ASSERT_EQ(vertices.size(), 3u);
        // Vertex 2 is the far corner. It is held to the last tile of the unturned footprint, 17
        // along x and 32 along z, in all four cases; a bake that used the turned footprint would
        // give 16 and 33 for the quarter turns.
        EXPECT_EQ(vertices[2].tilePositionX, c.lastTileX) << int(c.rotation);
        EXPECT_EQ(vertices[2].tilePositionZ, c.lastTileZ) << int(c.rotation);
        // The corner at the model's origin stays on the first tile, so the clamp moves only what
        // lies outside the footprint.
        EXPECT_EQ(vertices[0].tilePositionX, MIN_X) << int(c.rotation);
        Drop(job);
    }
}

TEST_F(BuildCombinedLocationTest, AMergedLocationFollowsTheGroundUnlessItsHillIsDone) {
    cachegen::LocRecord follow;
    follow.hillChange = true;
    auto type = Type(140, follow);
    for (const bool done : {false, true}) {
        m_container->GetStaticLocations(0).clear();
        Add(type, {0, 0});
        // A reference into the container's list, valid until the list is changed. The ground is
        // set through it before the job is made.
        LocationContainerLocation& l = m_container->GetStaticLocations(0)[0];
        // Ground falling 40 a tile along x.
        l.m_hillHeights = Array<Array<int>>(3);
        // Gives heights 0, -40 and -80 along x, the same for every z, so a model that follows the
        // ground must be lower at its far x corner.
        for (size_t x = 0; x < 3; ++x) l.m_hillHeights[x] = Array<int>(3, -40 * int(x));
        // The same heights are present in both rounds, so only this mark decides whether the model
        // is bent.
        l.m_onFlatGround = done ? 1 : 0;
        auto job = NewJob();
        const Result* result = Worked(job);
        ASSERT_NE(result, nullptr);
        ASSERT_EQ(result->combinedLocations.size(), 1u);
        // The (90, 0, 0) corner stands at x 64 + 90 in the container.
        bool bent = false;
        for (const auto& p : test::Positions(*result->combinedLocations[0].model)) {
            // The model reaches up to y 90 by itself, so a height other than zero proves nothing
            // alone. The limit on x picks the corner at 154, which lies at y 0 unless the ground
            // moved it.
            if (p.x > 100.0f && p.y != 0.0f) bent = true;
        }
        EXPECT_EQ(bent, !done) << done;
        Drop(job);
    }
}

TEST_F(BuildCombinedLocationTest, EntitiesAreMadeWithTheWorkersUploadsAndTheGroundIsRaised) {
    cachegen::LocRecord raising;
    raising.raiseObjects = 1;
    cachegen::LocRecord flat;
    flat.raiseObjects = 0;
    cachegen::LocRecord animated;
    animated.anim = 3;
    animated.width = 2;
    animated.length = 1;
    Add(Type(100, raising), {2, 3});
    Add(Type(101, flat), {4, 3});
    Add(Type(102, animated), {6, 7, LocShape::CENTREPIECE_STRAIGHT, Rotation90::QUARTER});
    auto job = NewJob();
    // The whole path is run here, uploads and entities included, unlike in the tests that stop at
    // the worker's result.
    ASSERT_TRUE(Run(job));
    ASSERT_TRUE(job->IsSuccessful());

    ASSERT_EQ(job->GetCombinedLocations().size(), 1u);
    const shared_ptr<CombinedLocation>& combined = job->GetCombinedLocations()[0];
    ASSERT_NE(combined, nullptr);
    EXPECT_TRUE(combined->GetModel()->IsLoaded());
    // The two unanimated locations become two sections of one entity; the animated one is left to
    // the uncombinable list.
    EXPECT_EQ(combined->GetSections().size(), 2u);
    EXPECT_EQ(combined->GetTargetLOD(), 0);
    EXPECT_EQ(combined->GetCurrentLOD(), 0);
    ASSERT_NE(combined->GetNode(), nullptr);
    // Node and entity must refer to each other, so that whoever holds the node can find the
    // entity.
    EXPECT_EQ(combined->GetNode()->GetEntity(), combined.get());
    EXPECT_EQ(combined->GetNode()->GetParent(), m_container->GetNode());

    ASSERT_EQ(job->GetUncombinableLocations().size(), 1u);
    const shared_ptr<Location>& piece = job->GetUncombinableLocations()[0];
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetID(), 102);
    EXPECT_EQ(piece->GetContainerX(), 6);
    EXPECT_EQ(piece->GetContainerZ(), 7);
    // In tiles of the world: 50 * 64 + 16 + 6 = 3222.
    EXPECT_EQ(piece->GetServerX(), SQUARE_X * 64 + MIN_X + 6);
    // The result keeps the footprint as turned; the bake had them exchanged.
    EXPECT_EQ(piece->GetBuiltGridWidth(), 1);
    EXPECT_EQ(piece->GetBuiltGridLength(), 2);
    EXPECT_EQ(piece->GetTargetLOD(), 0);
    ASSERT_TRUE(piece->GetModel().IsTaskDone());
    EXPECT_TRUE(piece->GetModel().GetObj()->IsLoaded());
    ASSERT_NE(piece->GetNode(), nullptr);
    EXPECT_EQ(piece->GetNode()->GetEntity(), piece.get());
    EXPECT_EQ(piece->GetNode()->GetParent(), nullptr);  // the container attaches it

    // The raising centre piece lifts its tile by its model's top (90); the
    // other raises nothing.
    EXPECT_EQ(Offset(2, 3), 90);
    EXPECT_EQ(Offset(4, 3), 0);
    EXPECT_EQ(Offset(3, 3), 0);
}

TEST_F(BuildCombinedLocationTest, WithoutTheCapabilityEveryModelIsUploadedOnTheOwnerThread) {
    cachegen::LocRecord animated;
    animated.anim = 3;
    Add(Type(110), {0, 0});
    Add(Type(111, animated), {1, 0});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->combinedLocations.size(), 1u);
    ASSERT_EQ(result->uncombinableLocations.size(), 1u);
    // Own references, taken before Service finishes the job, so the models can be examined
    // afterwards without going back to the worker's result.
    const shared_ptr<Model> merged = result->combinedLocations[0].model;
    const shared_ptr<Model> single = result->uncombinableLocations[0].model;
    // The worker has merged and baked but uploaded nothing; loading is left entirely to the
    // owner's Service below.
    EXPECT_FALSE(merged->IsLoaded());
    EXPECT_FALSE(single->IsLoaded());
    m_builder->Service();
    ASSERT_TRUE(job->IsFinished());
    ASSERT_TRUE(job->IsSuccessful());
    EXPECT_TRUE(merged->IsLoaded());
    EXPECT_TRUE(single->IsLoaded());
    ASSERT_EQ(job->GetCombinedLocations().size(), 1u);
    // The entity takes the model that the worker merged, not a copy, so the upload seen above is
    // the one it draws with.
    EXPECT_EQ(job->GetCombinedLocations()[0]->GetModel(), merged);
    // Holds the test until both uploads are through, before TearDown releases the models and the
    // device.
    merged->WaitForUpload();
    single->WaitForUpload();
}

TEST_F(BuildCombinedLocationTest, AnInteractiveSectionWithoutItsTypeStopsItsEntityButStillRaisesTheGround) {
    cachegen::LocRecord active;
    active.active = 1;
    active.raiseObjects = 1;
    Add(Type(150, active), {5, 6});
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->combinedLocations.size(), 1u);
    // Without this flag the rest would prove nothing: only an interactive section needs its type
    // when the owner makes the entity.
    ASSERT_TRUE(result->combinedLocations[0].sections[0].interactive);
    // The container's locations change before the owner finishes the job.
    m_container->GetStaticLocations(0).clear();
    m_builder->Service();
    ASSERT_TRUE(job->IsFinished());
    ASSERT_EQ(job->GetCombinedLocations().size(), 1u);
    // The list keeps its place for the entity that was not made, so code that walks it has to
    // expect null entries.
    EXPECT_EQ(job->GetCombinedLocations()[0], nullptr);
    // The raise does not depend on the entity: the tile is lifted by the model's top of 90 all the
    // same.
    EXPECT_EQ(Offset(5, 6), 90);
}

TEST_F(BuildCombinedLocationTest, InteractiveSectionsKeepTheirTypeAndSoundOnlyOnesAreMergedHidden) {
    cachegen::LocRecord active;
    active.active = 1;
    cachegen::LocRecord soundOnly;
    soundOnly.raw = {198};  // belongs to the older engine only
    soundOnly.bgSound = {{44, 3}};
    cachegen::LocRecord silent;
    silent.raw = {198};
    shared_ptr<LocType> interactive = Type(160, active);
    Add(interactive, {0, 0});
    Add(Type(161, soundOnly), {1, 0});
    Add(Type(162, silent), {2, 0});  // nothing to merge it for
    auto job = NewJob();
    ASSERT_TRUE(Run(job));
    ASSERT_EQ(job->GetCombinedLocations().size(), 1u);
    const CombinedLocation& combined = *job->GetCombinedLocations()[0];
    // Three locations went in and two sections came out, as the silent one has neither a picture
    // nor a sound to contribute.
    ASSERT_EQ(combined.GetSections().size(), 2u);
    const auto& first = combined.GetSections()[0];
    const auto& sound = combined.GetSections()[1];
    EXPECT_EQ(first.locType, interactive);
    EXPECT_EQ(sound.typeId, 161);
    // Only interactive sections carry their type; for the others the type id has to do, so the
    // pointer must be tested before use.
    EXPECT_EQ(sound.locType, nullptr);
    EXPECT_FALSE(combined.GetForwardSet().IsHidden(first, CombinedLocation::HIDE_REQUESTED));
    for (const auto* set : {&combined.GetForwardSet(), &combined.GetShadowAndReflectionSet(), &combined.GetMinimapSet()}) {
        // Hidden in every view, forward, shadow and reflection, and minimap, so the section serves
        // its sound and is not drawn.
        EXPECT_TRUE(set->IsHidden(sound, CombinedLocation::HIDE_REQUESTED));
    }
    ASSERT_EQ(combined.GetBackgroundSounds().size(), 1u);
    EXPECT_EQ(combined.GetBackgroundSounds()[0].backgroundSoundId, 44);
    // The record names no random sounds, yet a timer entry is there beside its background sound.
    EXPECT_EQ(combined.GetRandomSoundTimers().size(), 1u);
}

TEST_F(BuildCombinedLocationTest, ModelsNotBuiltAreLeftOutAndAGoneContainerEndsMissing) {
    Add(Type(120), {0, 0});
    Add(Type(121), {1, 0});
    // The location stays in the container but has no model now, so the request takes one of the
    // two.
    m_container->GetStaticLocations(0)[1].m_model.Clear();
    auto job = NewJob();
    const Result* result = Worked(job);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(job->GetRequest()->m_locations.size(), 1u);
    Drop(job);

    auto orphan = NewJob();
    // The container is gone before the job is even submitted. The job ends as missing data, not as
    // a failure.
    orphan->ResetLocationContainer();
    ASSERT_TRUE(Run(orphan));
    EXPECT_TRUE(orphan->IsMissingData());
}

}  // namespace
}  // namespace tvk::game

namespace tvk::game {
namespace {

// A combined location drawn through the renderer as the scene would.
class CombinedLocationDrawable final : public graphics::Drawable {
public:
    // Keeps a reference to the location but a copy of the matrix: the location must outlive the
    // drawable, while later changes to the caller's matrix have no effect.
    CombinedLocationDrawable(CombinedLocation& combined, const math::Matrix44T<float>& world)
        : m_combined(combined), m_world(world) {}
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const graphics::SceneViewData& view, const graphics::EffectManager& effects) override {
        m_combined.GatherDrawableElements(queue, core, m_world, view, effects);
    }

private:
    CombinedLocation& m_combined;
    math::Matrix44T<float> m_world;
};

// An upright quad of a tile's width facing -z, `low` to `high` fine units.
cachegen::EngineBatchRecord Quad(uint16_t colour, int16_t low, int16_t high, int16_t lean = 0) {
    // Corners run round the quad from the lower left, and lean moves only the two upper ones along
    // z, so 0 gives a wall and 60 a slope.
    cachegen::EngineBatchRecord b;
    b.faceColours = {colour, colour};
    b.positions = {{-64, low, 0}, {64, low, 0}, {64, high, lean}, {-64, high, lean}};
    b.uvs = {{0, 0}, {0x3C00, 0}, {0x3C00, 0x3C00}, {0, 0x3C00}};
    // Two triangles share the edge from corner 0 to corner 2, one for each of the two face
    // colours.
    b.lods = {{0, 2, 1, 0, 3, 2}};
    return b;
}

// Walls and a roof of two tiles each from our location records, merged by
// the job into one model and drawn in one forward view; the roof layer
// hidden through its sections leaves the walls alone.
TEST_F(BuildCombinedLocationTest, AHouseIsDrawnWholeAndWithoutItsRoof) {
    shared_ptr<Model> wallModel = BuildModel(test::Record({Quad(0x1234, 0, 120)}));
    // The roof starts at 120, where the wall ends, so the two meet without a gap, and it leans
    // back 60 as it rises to 200.
    shared_ptr<Model> roofModel = BuildModel(test::Record({Quad(0x9A50, 120, 200, 60)}));
    ASSERT_NE(wallModel, nullptr);
    ASSERT_NE(roofModel, nullptr);
    cachegen::LocRecord wall;
    wall.name = "Wall";
    cachegen::LocRecord roof;
    roof.name = "Roof";
    // Makes the roof sections interactive, which gives them the section entities checked after
    // hiding.
    roof.active = 1;
    auto wallType = Type(110, wall), roofType = Type(111, roof);
    for (int x : {2, 3}) {
        Add(wallType, {x, 3, LocShape::WALL_STRAIGHT}, wallModel);
        Add(roofType, {x, 3, LocShape::ROOF_STRAIGHT}, roofModel);
    }
    auto job = NewJob();
    ASSERT_TRUE(Run(job));
    ASSERT_EQ(job->GetCombinedLocations().size(), 1u);
    CombinedLocation& combined = *job->GetCombinedLocations()[0];
    // Two walls and two roofs in a single merged model: hiding the roof has to work by section, as
    // there is no separate roof model to leave out.
    ASSERT_EQ(combined.GetSections().size(), 4u);

    const math::AABB& box = combined.GetModel()->GetAABB();
    ASSERT_TRUE(box.IsValid());
    const math::Vector3T<float> centre = (box.GetMin() + box.GetMax()) * 0.5f;
    math::Matrix44T<float> world;
    // Moves the middle of the model's box to (0, 0, 400), in front of a view along z, wherever the
    // tiles stand in the container.
    world.SetPos(math::Vector3T<float>(-centre.x, -centre.y, 400.0f - centre.z));
    CombinedLocationDrawable drawable(combined, world);

    constexpr int SIDE = 96;
    shared_ptr<render::RenderTargets> targets = SquareTargets("House", SIDE);
    ASSERT_NE(targets, nullptr);
    const math::Vector4T<float> clear(0.0f, 0.0f, 0.25f, 1.0f);
    // Top row first, as the picture is seen.
    const auto draw = [&] {
        std::vector<uint8_t> rows;
        DrawForwardAlongZ(targets.get(), SIDE, clear, {&drawable}, rows);
        return TopRowFirst(rows, SIDE);
    };
    const auto drawn = [](const std::vector<uint8_t>& pixels) { return CountDrawnPixels(pixels); };
    // The model's programs compile on the pool: frames until it shows.
    std::vector<uint8_t> whole;
    // Each round lets the core do its work and then draws. A picture with nothing in it means that
    // the programs are not ready, so the loop ends at the first one with drawn pixels.
    ASSERT_TRUE(FramesUntil([&] {
        m_core->MainLogic();
        whole = draw();
        return drawn(whole) > 0;
    }));
    whole = draw();
    tvk::test::GoldenTolerance tolerance;
    // Lets each colour channel differ by up to 2 from the stored picture, so small rounding
    // differences do not fail the test.
    tolerance.channelTolerance = 2;
    std::string failure = tvk::test::CompareWithGoldenWithin(whole, SIDE, SIDE,
                                                             std::string(TVK_GOLDEN_DIR) + "/house_whole.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    EXPECT_TRUE(combined.GetForwardSet().GetMasks().empty());

    // Names the flat shape although the pieces are ROOF_STRAIGHT: hiding works on the layer a
    // shape belongs to, so every roof shape goes together.
    combined.HideSection(LocShape::ROOF_FLAT);  // the roof layer
    for (const CombinedLocation::Section& section : combined.GetSections()) {
        const bool isRoof = section.typeId == 111;
        SCOPED_TRACE(section.externalId);
        EXPECT_EQ(combined.GetForwardSet().IsHidden(section, CombinedLocation::HIDE_REQUESTED), isRoof);
        EXPECT_EQ(combined.GetMinimapSet().IsHidden(section, CombinedLocation::HIDE_REQUESTED), isRoof);
        // Wall sections may have no entity, hence the null test. For a roof the entity must exist
        // and be hidden, while a wall passes with none or with a visible one.
        EXPECT_EQ(section.sectionEntity != nullptr && section.sectionEntity->IsHidden(), isRoof);
    }
    EXPECT_EQ(combined.GetForwardSet().GetRenderMasks().size(), 2u);
    const std::vector<uint8_t> roofless = draw();
    // Tells a roof that is still drawn from a mere difference in colour before the stored picture
    // is compared.
    EXPECT_LT(drawn(roofless), drawn(whole));
    failure = tvk::test::CompareWithGoldenWithin(roofless, SIDE, SIDE,
                                                 std::string(TVK_GOLDEN_DIR) + "/house_roof_hidden.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;

    // Shown again, the whole house is back.
    combined.UnhideSection(LocShape::ROOF_FLAT);
    // Empty masks are the state from before the hiding, so showing the layer again leaves nothing
    // behind that would slow or alter a later draw.
    EXPECT_TRUE(combined.GetForwardSet().GetMasks().empty());
    failure = tvk::test::CompareWithGoldenWithin(draw(), SIDE, SIDE, std::string(TVK_GOLDEN_DIR) + "/house_whole.png",
                                                 tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    // The targets are released here, while the render device is still up; TearDown takes down what
    // they depend on.
    render::RenderTargets::SafeReset(targets);
}

}  // namespace
}  // namespace tvk::game
