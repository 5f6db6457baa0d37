// An NPC's own steps, teleports, options, names and head icons, with NPC
// types from a config archive of our own records.
#include "quellclient/scene/client_npc.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::NpcType;

// NPC 0 "Guard" with head icon graphic 5, index 2 in slot 0; NPC 1 "Rat".
struct NpcTypes {
    // The config member is built before this body runs, so Init gets a finished archive. The types
    // live in static state shared by the tests, hence the reset first.
    NpcTypes() : config({{NpcType::CONFIG_GROUP, Records()}}) {
        NpcType::ResetCache();
        NpcType::Init(config.archive, nullptr);
    }
    // Members are destroyed after this body, so the archive still exists while NpcType is switched
    // to null.
    ~NpcTypes() {
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
    }
    static std::vector<cachegen::Bytes> Records() {
        cachegen::NpcRecord guard;
        guard.name = "Guard";
        // The first number is a slot mask, where 1 sets only slot 0. The 3 is the index plus one:
        // HeadIconsStartFromTheTypes reads it back as 2.
        guard.headIcons = std::make_pair(uint8_t(1), std::vector<std::pair<uint16_t, uint8_t>> {{5, 3}});
        cachegen::NpcRecord rat;
        rat.name = "Rat";
        // The position in this list is the type id, so List(0) gives the guard and List(1) the
        // rat.
        return {cachegen::EncodeNpc(guard), cachegen::EncodeNpc(rat)};
    }
    configdecoder::test::ConfigArchive config;
};


TEST(ClientNpc, MoveCodeStepsFromTheNewestTile) {
    struct Case {
        int32_t code;
        int32_t x, z;
    };
    // Codes 0 to 2 step to z + 1, 3 and 4 keep z, and 5 to 7 step to z - 1, with x rising inside
    // each row. Codes 8 and -1 move nowhere, yet the loop below still expects a route entry for
    // them.
    const Case cases[] = {{0, 49, 51}, {1, 50, 51}, {2, 51, 51}, {3, 49, 50}, {4, 51, 50},
                          {5, 49, 49}, {6, 50, 49}, {7, 51, 49}, {8, 50, 50}, {-1, 50, 50}};
    for (const Case& c : cases) {
        ClientNpc npc;
        // A jump leaves the tile in entry 0 with a route length of 0, so entry 0 is valid even
        // when no steps are waiting.
        npc.Teleport(50, 50, true);
        npc.MoveCode(c.code, 2);
        EXPECT_EQ(npc.m_routeX[0], c.x) << c.code;
        EXPECT_EQ(npc.m_routeZ[0], c.z) << c.code;
        EXPECT_EQ(npc.m_routeSpeed[0], 2);
        EXPECT_EQ(npc.m_routeLength, 1);
        // Entry 0 is the newest tile; the step pushed the start tile up to entry 1.
        EXPECT_EQ(npc.m_routeX[1], 50);
    }
}

TEST(ClientNpc, NineRouteStepsAreKept) {
    ClientNpc npc;
        npc.Teleport(50, 50, true);
    // Ten steps east lead from 50 to 60. Entries 0 to 9 then hold 60 down to 51, nine waiting
    // steps plus the entry at the route length.
    for (int i = 0; i < 10; ++i) npc.MoveCode(4, 1);
    EXPECT_EQ(npc.m_routeLength, 9);
    EXPECT_EQ(npc.m_routeX[0], 60);
    EXPECT_EQ(npc.m_routeX[9], 51);  // the start tile fell off
}

TEST(ClientNpc, TeleportWalksWithinEightTilesUnlessItJumps) {
    struct Case {
        int32_t x, z;
        bool jump;
        bool walks;
    };
    // The limit is tested on both axes and in both directions: 8 tiles walk, 9 do not. The last
    // case is one tile away and would walk but for the jump flag.
    const Case cases[] = {{58, 50, false, true},  {59, 50, false, false}, {50, 42, false, true},
                          {50, 41, false, false}, {51, 50, true, false}};
    for (const Case& c : cases) {
        ClientNpc npc;
        npc.Teleport(50, 50, true);
        // Set after the first teleport, so m_x still has the centre of a one-tile NPC. Only a
        // second placement uses size 2, which tells the two outcomes apart.
        npc.m_size = 2;
        // A value other than 0 shows whether the second teleport resets the stall.
        npc.m_routeStall = 3;
        npc.Teleport(c.x, c.z, c.jump);
        EXPECT_EQ(npc.m_routeX[0], c.x);
        EXPECT_EQ(npc.m_routeZ[0], c.z);
        if (c.walks) {
            EXPECT_EQ(npc.m_routeLength, 1);
            EXPECT_EQ(npc.m_routeSpeed[0], 1);
            // Walking only queues the tile; the fine position stays at 6464 until the route is
            // followed.
            EXPECT_EQ(npc.m_x, 50 * 128 + 64);
            EXPECT_EQ(npc.m_routeStall, 3);
        } else {
            EXPECT_EQ(npc.m_routeLength, 0);
            EXPECT_EQ(npc.m_routeStall, 0);
            // The offset to the centre is size * 64, here 128 for size 2. For x = 59 this gives
            // 7680.
            EXPECT_EQ(npc.m_x, c.x * 128 + 128);
            EXPECT_EQ(npc.m_z, c.z * 128 + 128);
        }
    }
}

TEST(ClientNpc, OptionsOutsideTheMaskAreAlwaysOffered) {
    ClientNpc npc;
    for (int op = 0; op < 5; ++op) EXPECT_TRUE(npc.IsOpEnabled(op));
    // 0x05 has bits 0 and 2 set, so of options 0 to 4 only those two stay enabled.
    npc.SetEnabledOpsBitMask(0x05);
    const bool expected[] = {true, false, true, false, false};
    for (int op = 0; op < 5; ++op) EXPECT_EQ(npc.IsOpEnabled(op), expected[op]) << op;
    // Bit 5 of the mask is clear, but option 5 is still enabled: the mask is consulted only for 0
    // to 4.
    EXPECT_TRUE(npc.IsOpEnabled(-1));
    EXPECT_TRUE(npc.IsOpEnabled(5));
}

TEST(ClientNpc, DisplayNameFallsBackToTheType) {
    NpcTypes types;
    ClientNpc npc;
    EXPECT_EQ(npc.GetDisplayName(), "");
    EXPECT_FALSE(npc.Ready());
    npc.m_type = NpcType::List(1);
    EXPECT_TRUE(npc.Ready());
    EXPECT_EQ(npc.GetDisplayName(), "Rat");
    // The NPC's own name wins over its type's name.
    npc.m_displayName = "Roland";
    EXPECT_EQ(npc.GetDisplayName(), "Roland");
}

TEST(ClientNpc, HeadIconsStartFromTheTypes) {
    NpcTypes types;
    ClientNpc npc;
    npc.SetHeadIcon(1, 9, 9);  // no type: nothing to start from
    EXPECT_EQ(npc.GetHeadIconCustomisation(), nullptr);
    npc.m_type = NpcType::List(0);
    EXPECT_EQ(npc.GetHeadIconGraphics(), std::vector<int32_t> {5});
    EXPECT_EQ(npc.GetHeadIconIndices(), std::vector<int32_t> {2});
    // The first change copies the type's icons into eight slots, with -1 for the empty ones, and
    // then writes slot 1. That is why slot 0 still shows graphic 5, index 2.
    npc.SetHeadIcon(1, 7, 4);
    EXPECT_EQ(npc.GetHeadIconGraphics(), (std::vector<int32_t> {5, 7, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(npc.GetHeadIconIndices(), (std::vector<int32_t> {2, 4, -1, -1, -1, -1, -1, -1}));
    // Without a customisation the type's own list is returned again, one entry long and without
    // padding.
    npc.ClearHeadIconCustomisation();
    EXPECT_EQ(npc.GetHeadIconGraphics(), std::vector<int32_t> {5});
}

TEST(ClientNpc, CustomisationsAreReplacedWhole) {
    ClientNpc npc;
    npc.SetBodyCustomisation({3, -1}, {}, {}, false);
    // The id is kept as a number because the next call puts another customisation in place of this
    // one.
    const int32_t first = npc.GetBodyCustomisation()->GetUniqueID();
    npc.SetBodyCustomisation({4}, {}, {}, true);
    EXPECT_NE(npc.GetBodyCustomisation()->GetUniqueID(), first);
    EXPECT_TRUE(npc.GetBodyCustomisation()->UsePlayerModel());
    EXPECT_TRUE(npc.GetBodyCustomisation()->IsBody());
    npc.SetHeadCustomisation({1}, {}, {}, false);
    EXPECT_FALSE(npc.GetHeadCustomisation()->IsBody());
    npc.ClearBodyCustomisation();
    npc.ClearHeadCustomisation();
    EXPECT_EQ(npc.GetBodyCustomisation(), nullptr);
    EXPECT_EQ(npc.GetHeadCustomisation(), nullptr);
}

TEST(ClientNpc, NoTypeNoModel) {
    ClientNpc npc;
    EXPECT_FALSE(npc.GetTempModel(0));
}

// One face over (0, 0, 0), (100, 0, 0), (0, -120, 100): 120 units tall.
cachegen::Bytes FaceModel() {
    cachegen::ModelRecord m;
    // Y grows downwards, so the vertex at -120 is the top of the model.
    m.vertices = {{0, 0, 0, 0, {}}, {100, 0, 0, 0, {}}, {0, -120, 100, 0, {}}};
    cachegen::ModelFace f;
    f.a = 0, f.b = 1, f.c = 2;
    f.colour = 0x3C40;
    m.faces = {f};
    return cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
}

// NPC 0 of model 0 (size 1), NPC 1 the same at size 2; spot animation 0 of
// model 1.
struct ModelTypes {
    ModelTypes()
        : config({{NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(Npc(1)), cachegen::EncodeNpc(Npc(2))}},
                  {configdecoder::SpotType::CONFIG_GROUP, {cachegen::EncodeSpot(Spot())}}}),
          models(7, {{"m0", {{"", FaceModel()}}}, {"m1", {{"", FaceModel()}}}}) {
        dash3d::test::InitTrig();
        Reset();
        NpcType::Init(config.archive, models.archive);
        configdecoder::SpotType::Init(config.archive, models.archive);
    }
    ~ModelTypes() {
        Reset();
        NpcType::Init(nullptr, nullptr);
        configdecoder::SpotType::Init(nullptr, nullptr);
    }
    // Used on both setup and teardown, so types built from one fixture's archives do not reach the
    // next test.
    static void Reset() {
        NpcType::ResetCache();
        configdecoder::SpotType::ResetCache();
        configdecoder::SeqType::ResetCache();
    }
    static cachegen::NpcRecord Npc(uint8_t size) {
        cachegen::NpcRecord r;
        r.models = std::vector<uint16_t> {0};
        r.size = size;
        return r;
    }
    static cachegen::SpotRecord Spot() {
        cachegen::SpotRecord r;
        r.model = 1;
        return r;
    }
    configdecoder::test::ConfigArchive config;
    graphics::test::SpriteArchive models;
};

int32_t PointCount(const shared_ptr<dash3d::ModelLit>& model) {
    // The cast is unchecked: the model must be non-null and really a ModelLitImpl.
    return static_cast<const dash3d::ModelLitImpl&>(*model).m_numPoints;
}

TEST(ClientNpc, ModelCarriesTheSpotAnimationsShowingAFrame) {
    ModelTypes types;
    ClientNpc npc;
    npc.m_type = NpcType::List(0);
    // Building the model also sets m_height, which is checked below.
    const shared_ptr<dash3d::ModelLit> plain = npc.GetTempModel(0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(PointCount(plain), 3);
    EXPECT_EQ(npc.m_height, 120);
    EXPECT_TRUE(plain->m_isObjModel);  // a one-tile NPC

    // Slot 1 starts at once, 40 units up; slot 2 still waits for its delay.
    npc.AddSpotAnim(1, 0, 40, 0, 0);
    // With delay 5 at cycle 0 it starts at cycle 5 and has no frame yet, so it adds no points.
    npc.AddSpotAnim(2, 0, 0, 5, 0);
    const shared_ptr<dash3d::ModelLit> combined = npc.GetTempModel(0);
    ASSERT_TRUE(combined);
    // Three points of the NPC plus three of slot 1; slot 2 would have made nine.
    ASSERT_EQ(PointCount(combined), 6);
    const auto& m = static_cast<const dash3d::ModelLitImpl&>(*combined);
    // The spot animation's points follow the NPC's own. Its top vertex moves from -120 to -160,
    // and its first, point 3, from 0 to -40.
    EXPECT_EQ(m.m_pointY[5], -160);
    EXPECT_EQ(m.m_pointY[3], -40);
    // The type's cached model is not changed by the merge.
    EXPECT_EQ(PointCount(NpcType::List(0)->GetTempModel(nullptr, 0, nullptr, 0, nullptr)), 3);

    ClientNpc wide;
    wide.m_type = NpcType::List(1);
    const shared_ptr<dash3d::ModelLit> wideModel = wide.GetTempModel(0);
    ASSERT_TRUE(wideModel);
    // The same model at size 2 does not get the flag, so it depends on the NPC's size and not on
    // the mesh.
    EXPECT_FALSE(wideModel->m_isObjModel);
}

}  // namespace
}  // namespace tvk::quellmark
