// The world's debug drawing over the run fixture's village, built on the
// real builder and read back from the real collector: the light markers
// and their level filter, the floor grid, the height labels, the water
// heights and the environment-map column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/view/camera.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/textures/texture.h"

namespace tvk::game {
namespace {

using V3 = math::Vector3T<float>;

// The door light's square, which the camera looks down on.
constexpr int DOOR_SQUARE_X = SQUARE_X;
// The label check further down spells this square out as "Light[50, 49", so SQUARE_X and SQUARE_Z
// are both 50 here. Changing either constant means changing that literal too.
constexpr int DOOR_SQUARE_Z = SQUARE_Z - 1;

// Each test sets some of World's static switches, calls Draw and reads the collector's lists. The
// view comes from the camera that LookDownOn leaves behind as the previous view, so a test that
// wants another square has to move the camera before it draws.
class WorldDebugDrawTest : public VillageMapSquareTest {
protected:
    void SetUp() override {
        VillageMapSquareTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // stop by itself. m_world and m_collector then stay null, which TearDown allows for.
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(Start());
        m_world = VillageWorld();
        unsigned tick = 0;
        ASSERT_TRUE(BuildAroundCorner(*m_world, tick));
        LookDownOn(DOOR_SQUARE_X, DOOR_SQUARE_Z);
        DebugPrimitiveCollectorBasic::Config config;
        // Both limits lie well above the fullest drawing: the floor grid needs 2 x 64 x 65 = 8320
        // lines, and labels on four levels need 4 x 66 x 66 = 17424 texts. Counts taken from this
        // collector are therefore not cut short by its capacity.
        config.m_MaxLines = 100000;
        config.m_MaxTexts = 100000;
        m_collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    }
    void TearDown() override {
        // The switches are static and outlive the world, so a switch left on would leak into the
        // next test in the same process. The first test depends on finding them all off.
        World::m_showPointLights = World::m_showFloorGrid = World::m_showFloorGridUseWaterHeight = false;
        World::m_showHeightMap = World::m_showHeightMapRest = World::m_showWaterHeights = false;
        World::m_showCurrentSkyBoxMap = World::m_showDefaultEnvironmentMap = World::m_showCurrentEnvironmentMap = false;
        World::m_showMinLevel = 0.0f;
        World::m_showMaxLevel = 3.0f;
        // The pointer is null after a skip, after a failed start, and in the test that destroys
        // the collector itself.
        if (m_collector != nullptr) DebugPrimitiveCollectorBasic::DestroyCollector("");
        // The extra lights were built with this world and sit on nodes of its squares, so the
        // test's own references go before the world is cleared.
        m_extraLights.clear();
        if (m_world) m_world->Clear();
        m_world.reset();
        VillageMapSquareTest::TearDown();
    }
    // The last rendered view's camera, high above the square's centre.
    void LookDownOn(int x, int z) {
        // Only the position is set. For square (50, 49) with a side of 8192 it is (50.5 x 8192,
        // 3000, 49.5 x 8192) = (413696, 3000, 405504). The world must exist already, because the
        // view is stored in its scene render manager.
        graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
        camera.SetPos(V3((float(x) + 0.5f) * MapSquare::FINE_SIDE, 3000.0f, (float(z) + 0.5f) * MapSquare::FINE_SIDE));
        m_world->GetSceneRenderManager().SetPrevView(graphics::ViewTransforms(camera), math::Frustum());
    }
    void Draw() {
        // Clearing first makes every count belong to a single pass. References and pointers taken
        // from the collector's lists must not be used after the next Draw.
        m_collector->Clear();
        m_world->RenderDebug(render::Viewport());
    }
    MapSquare& DoorSquare() { return *m_world->GetMapSquareEntity(DOOR_SQUARE_X, DOOR_SQUARE_Z); }
    // A light of the square on `level` alone, after the square's own.
    void AddLightOnLevel(MapSquare& square, int level) {
        shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
        record->SetRadiusGrid(2, true);
        record->SetLevel(level);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        square.GetNode()->AddChild(node);
        shared_ptr<LightSource> light =
            LightSource::Pool::MakeShared(node, m_world, nullptr, record, 0x00ffff00u + uint32_t(level));
        node->SetEntity(light.get());
        // The list is copied, extended and set back whole. Appending keeps the door light at index
        // 0, so the added light is the second one drawn and its label is the second text.
        MapSquarePointLights::LightList lights = square.GetLightSourcesLocal();
        lights.push_back(light);
        square.GetMapSquarePointLights().SetLocalLightSources(lights);
        // Keeping a reference lets a test query the light directly; the node was given only a raw
        // pointer.
        m_extraLights.push_back(light);
    }
    // The 3-D texts at a world position.
    std::vector<const DebugPrimitiveCollectorBasic::Text*> TextsAt(const V3& at) const {
        std::vector<const DebugPrimitiveCollectorBasic::Text*> found;
        for (const auto& text : m_collector->GetTexts()) {
            // Exact comparison works because both sides are whole numbers that a float holds
            // exactly: the largest coordinate used, about 51 x 8192 = 417792, is far below 2^24.
            // The height must match too, so a label at the right tile but the wrong height is not
            // found.
            if (text.m_Position.x == at.x && text.m_Position.y == at.y && text.m_Position.z == at.z) {
                found.push_back(&text);
            }
        }
        return found;
    }

    shared_ptr<World> m_world;
    std::vector<shared_ptr<LightSource>> m_extraLights;
    // Null means that no collector is up. Whoever destroys the collector must also reset this, or
    // TearDown would destroy it a second time.
    DebugPrimitiveCollectorBasic* m_collector = nullptr;
};

TEST_F(WorldDebugDrawTest, NothingIsDrawnWithEverySwitchOffOrWithoutACollector) {
    if (IsSkipped()) return;
    Draw();
    EXPECT_TRUE(m_collector->GetTexts().empty());
    EXPECT_TRUE(m_collector->GetLines().empty());
    EXPECT_TRUE(m_collector->GetText2Ds().empty());
    EXPECT_TRUE(m_collector->GetEllipsoids().empty());
    DebugPrimitiveCollectorBasic::DestroyCollector("");
    m_collector = nullptr;
    World::m_showPointLights = World::m_showFloorGrid = World::m_showHeightMap = true;
    m_world->RenderDebug(render::Viewport());  // no collector: drawing is off, nothing to reach
}

// The door light gets its sphere (wireframe, opaque colour), a marker of
// four coloured faces and its label; a light only on level 1 joins it only
// once the levels shown reach 1.
TEST_F(WorldDebugDrawTest, LightMarkersCoverTheLightsOfTheLevelsShown) {
    if (IsSkipped()) return;
    MapSquare& square = DoorSquare();
    // With exactly one light to start from, the door light is index 0 and every further marker
    // must come from the light added below.
    ASSERT_EQ(square.GetLightSourcesLocal().size(), 1u) << "the door light";
    const shared_ptr<LightSource> door = square.GetLightSourcesLocal()[0];
    ASSERT_TRUE(door->AffectsLevel(0));
    AddLightOnLevel(square, 1);
    // Without this precondition the single sphere expected below would say nothing about the level
    // filter.
    ASSERT_FALSE(m_extraLights[0]->AffectsLevel(0));

    World::m_showPointLights = true;
    World::m_showMaxLevel = 0.0f;
    Draw();
    ASSERT_EQ(m_collector->GetEllipsoids().size(), 1u) << "only the level-0 light";
    const auto& sphere = m_collector->GetEllipsoids()[0];
    const V3 at = door->GetWorldPosition();
    const float radius = float(door->GetConfigurationSource()->GetRadius());
    EXPECT_EQ(sphere.m_Centre.x, at.x);
    EXPECT_EQ(sphere.m_Centre.z, at.z);
    EXPECT_EQ(sphere.m_Radii.x, radius);
    // The OR fills the alpha byte and leaves the colour alone: 0x00ff8040 would become 0xffff8040.
    EXPECT_EQ(sphere.m_Data.m_Colour, door->GetScriptedLight().GetColour() | 0xff000000u);
    EXPECT_EQ(sphere.m_Data.m_Flags, 2u);

    ASSERT_EQ(m_collector->GetTris().size(), 4u);
    const uint32_t faceColours[4] = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffffffu};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m_collector->GetTris()[i].m_Data.m_Colour, faceColours[i]) << i;
    const V3 top = m_collector->GetTris()[0].m_Corners[0];
    // Far from the origin a float keeps about 0.03 of the offsets.
    EXPECT_NEAR(top.y - at.y, 28.9f, 0.05f);
    // The door's z is 49 x 8192 + 7456 = 408864. Between 2^18 and 2^19 neighbouring floats are
    // 1/32 = 0.03125 apart, so the difference can miss 28.9 by a rounding step, and the tolerance
    // of 0.05 covers that.
    EXPECT_NEAR(m_collector->GetTris()[3].m_Corners[0].z - at.z, 28.9f, 0.05f);
    EXPECT_NEAR(m_collector->GetTris()[3].m_Corners[1].x - at.x, 25.0f, 0.05f);

    ASSERT_EQ(m_collector->GetTexts().size(), 1u);
    const auto& label = m_collector->GetTexts()[0];
    EXPECT_EQ(label.m_Data.m_Colour, 0xffffffffu);
    const V3 local = door->GetLocalPosition();
    char expected[256];
    // The tile comes from integer division of the local position: 1152 / 128 = 9 and 7456 / 128 =
    // 58, the remainder dropped. The fixed 0 is the light's place among those drawn for the
    // square; the second light shows 1 there.
    std::snprintf(expected, sizeof expected, "Light[%d, %d, %d, %d, %d, 0, %u]\n%0.3f,%0.3f,%0.3f\n%0.3f",
                  DOOR_SQUARE_X, DOOR_SQUARE_Z, int(local.x) / 128, int(local.z) / 128,
                  int(door->GetWorldPointLightID()), door->GetConfigurationSource()->GetRadius(), double(at.x),
                  double(at.y), double(at.z), double(door->GetCurrentIntensity()));
    EXPECT_EQ(label.m_Text, expected);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It pins the square and tile to literal numbers, where the comparison above derives them from
    // the light itself.
    EXPECT_EQ(label.m_Text.rfind("Light[50, 49, 9, 58, ", 0), 0u) << "the door at (1152, 7456) of (50, 49)";

    World::m_showMaxLevel = 1.0f;
    Draw();
    ASSERT_EQ(m_collector->GetEllipsoids().size(), 2u);
    ASSERT_EQ(m_collector->GetTexts().size(), 2u);
    EXPECT_NE(m_collector->GetTexts()[1].m_Text.find(", 1, "), std::string::npos)
        << "the second light drawn for the square: " << m_collector->GetTexts()[1].m_Text;

    // The camera two squares off: the door square is outside the 3 x 3.
    LookDownOn(DOOR_SQUARE_X + 2, DOOR_SQUARE_Z);
    // The camera is now over x = 52, so the squares covered run from 51 to 53 and leave out 50.
    // The level range still admits both lights, which makes distance the only reason for an empty
    // result.
    Draw();
    EXPECT_TRUE(m_collector->GetEllipsoids().empty());
}

// 65 x 65 points of the focus level's heights joined in +x and +z: 2 x 64
// x 65 lines, drawn over everything.
TEST_F(WorldDebugDrawTest, TheFloorGridJoinsTheSquaresHeightPoints) {
    if (IsSkipped()) return;
    World::m_showFloorGrid = true;
    // Both height sources must give the same grid in x and z; only the y values come from another
    // table.
    for (bool water : {false, true}) {
        World::m_showFloorGridUseWaterHeight = water;
        Draw();
        const auto& lines = m_collector->GetLines();
        ASSERT_EQ(lines.size(), size_t(2 * 64 * 65));
        // Both tables have a border of one entry, so index i holds tile i - 1. The square's near
        // corner is therefore h[1][1] and its far corner h[65][65].
        const TerrainGrid<int32_t>& h = water ? *DoorSquare().GetWaterHeights() : *DoorSquare().GetHeightMap(0);
        const float x0 = DOOR_SQUARE_X * 8192.0f, z0 = DOOR_SQUARE_Z * 8192.0f;
        EXPECT_EQ(lines[0].m_Data.m_Colour, 0xff60ffffu);
        EXPECT_EQ(lines[0].m_Data.m_Flags, 1u);
        EXPECT_EQ(lines[0].m_Start.x, x0);
        EXPECT_EQ(lines[0].m_Start.z, z0);
        EXPECT_EQ(lines[0].m_Start.y, float(h[1][1]));
        // The first line is a step in +x: one tile of 128 units, from tile (0, 0) to tile (1, 0),
        // whose height is h[2][1].
        EXPECT_EQ(lines[0].m_End.x, x0 + 128.0f);
        EXPECT_EQ(lines[0].m_End.y, float(h[2][1]));
        const auto& last = lines.back();  // the last column's step in +z
        // 64 tiles of 128 units make 8192, so the grid reaches the square's far edge and meets the
        // next square there.
        EXPECT_EQ(last.m_End.x, x0 + 8192.0f);
        EXPECT_EQ(last.m_End.z, z0 + 8192.0f);
        EXPECT_EQ(last.m_End.y, float(h[65][65]));
    }
}

// A collector made with the default capacities keeps everything the
// world draws at its fullest, the floor grid with the labels of every
// level: the same lines and labels as one made far larger.
TEST_F(WorldDebugDrawTest, ADefaultCollectorKeepsTheWholeFloorGridAndEveryLevelsLabels) {
    if (IsSkipped()) return;
    World::m_showFloorGrid = World::m_showHeightMap = World::m_showHeightMapRest = true;
    Draw();
    // The sizes are copied out now because the collector they come from is destroyed before the
    // comparison.
    const size_t lines = m_collector->GetLines().size(), texts = m_collector->GetTexts().size();
    // The lower bounds make sure the reference drawing is itself full; two equally short lists
    // would otherwise compare equal.
    EXPECT_GE(lines, size_t(2 * 64 * 65));
    EXPECT_GE(texts, size_t(66 * 66 * 2)) << "levels 0 and 1 at least";

    DebugPrimitiveCollectorBasic::DestroyCollector("");
    DebugPrimitiveCollectorBasic::Config defaults;
    m_collector = DebugPrimitiveCollectorBasic::CreateCollector("", defaults);
    Draw();
    EXPECT_EQ(m_collector->GetLines().size(), lines);
    EXPECT_EQ(m_collector->GetTexts().size(), texts);
}

// Labels at every height-map entry of the level shown; tiles on multiples
// of 8 carry their coordinates.
TEST_F(WorldDebugDrawTest, HeightLabelsCarryCoordinatesOnMultiplesOfEight) {
    if (IsSkipped()) return;
    World::m_showHeightMap = true;
    Draw();
    const TerrainGrid<int32_t>& h = *DoorSquare().GetHeightMap(0);
    const int tileX0 = DOOR_SQUARE_X * 64, tileZ0 = DOOR_SQUARE_Z * 64;
    struct Case {
        int x, z;
        bool coordinates;
    };
    // The second and third cases each break the rule in one coordinate only, so both must be
    // multiples of 8. (64, 64) and (-1, 0) lie in the outer rows of the table, and -1 is not a
    // multiple of 8.
    for (const Case& c : {Case{8, 16, true}, Case{9, 16, false}, Case{8, 17, false}, Case{0, 0, true},
                          Case{64, 64, true}, Case{-1, 0, false}}) {
        const int height = h[size_t(c.x + 1)][size_t(c.z + 1)];
        // Tile (8, 16) of square (50, 49) is world tile (3208, 3152), which puts its label at x =
        // 410624 and z = 403456.
        const V3 at(float((tileX0 + c.x) * 128), float(height), float((tileZ0 + c.z) * 128));
        const auto texts = TextsAt(at);
        ASSERT_FALSE(texts.empty()) << c.x << "," << c.z;
        // The link is read on level 0 but the roof number on level 1, the level above the one
        // labelled.
        const std::string link = World::DebugTileLinkText(DoorSquare().GetTileLink(0, c.x, c.z),
                                                          DoorSquare().GetRemoveRoofID(1, c.x, c.z));
        // A height of 300 without link tags reads "[8,16] 300" at (8, 16) and plain "300" at (9,
        // 16).
        const std::string expected = c.coordinates ? "[" + std::to_string(c.x) + "," + std::to_string(c.z) + "] " +
                                                         std::to_string(height) + link
                                                   : std::to_string(height) + link;
        EXPECT_EQ(texts[0]->m_Text, expected);
        EXPECT_EQ(texts[0]->m_Data.m_Colour, 0xff60ffffu);
    }
    size_t level0 = 0;
    // Counting by colour leaves out the "^" offset labels, which are drawn in a brighter one.
    for (const auto& text : m_collector->GetTexts()) level0 += text.m_Data.m_Colour == 0xff60ffffu;
    EXPECT_EQ(level0, size_t(66 * 66)) << "one label an entry";

    // With the rest of the levels: each level that has heights in its own
    // colour, from the first level shown.
    World::m_showHeightMapRest = true;
    World::m_showMinLevel = 1.0f;
    Draw();
    const uint32_t colours[4] = {0xff60ffffu, 0xff40ff40u, 0xffa0a030u, 0xffff8080u};
    for (int level = 0; level < 4; ++level) {
        size_t count = 0;
        for (const auto& text : m_collector->GetTexts()) count += text.m_Data.m_Colour == colours[level];
        // Level 0 is expected to vanish because the minimum is now 1. A higher level without a
        // height map must draw nothing at all.
        const bool has = level >= 1 && DoorSquare().GetHeightMap(level) != nullptr;
        EXPECT_EQ(count, has ? size_t(66 * 66) : 0u) << "level " << level;
    }
}

// The village's linked tiles (square (49, 50)) have link bytes with none
// of the tagged bits, so their labels stay plain; the one tile of (50, 50)
// raised by a location gets the "^" label 64 units on and raised by the
// offset, brighter, joined to its height label by a line.
TEST_F(WorldDebugDrawTest, UntaggedLinksStayPlainAndHeightOffsetsGetTheirOwnLabel) {
    if (IsSkipped()) return;
    World::m_showHeightMap = true;
    LookDownOn(SQUARE_X - 1, SQUARE_Z);
    Draw();
    const MapSquare& linked = *m_world->GetMapSquareEntity(SQUARE_X - 1, SQUARE_Z);
    size_t linkedTiles = 0;
    // -1 to 64 covers all 66 entries of a side, the border included.
    for (int x = -1; x <= 64; ++x) {
        for (int z = -1; z <= 64; ++z) {
            const int link = linked.GetTileLink(0, x, z);
            if (link <= 0) continue;
            ++linkedTiles;
            int height = 0;
            linked.GetTileHeight(height, 0, x, z, false, HEIGHT_OFFSET_NONE);
            const auto texts = TextsAt(V3(float(((SQUARE_X - 1) * 64 + x) * 128), float(height),
                                          float((SQUARE_Z * 64 + z) * 128)));
            ASSERT_FALSE(texts.empty()) << x << "," << z;
            const std::string tags = World::DebugTileLinkText(link, linked.GetRemoveRoofID(1, x, z));
            // Heights and coordinates contain no colon, so a colon in the label can come only from
            // the link tags.
            EXPECT_EQ(texts[0]->m_Text.find(':') != std::string::npos, !tags.empty()) << link;
        }
    }
    // Without a linked tile the loop above would pass without checking anything.
    EXPECT_GT(linkedTiles, 0u) << "the village has linked tiles";
    EXPECT_TRUE(m_collector->GetLines().empty()) << "no offsets there";

    LookDownOn(SQUARE_X, SQUARE_Z);
    Draw();
    const MapSquare& raised = *m_world->GetMapSquareEntity(SQUARE_X, SQUARE_Z);
    size_t offsets = 0;
    for (int x = -1; x <= 64; ++x) {
        for (int z = -1; z <= 64; ++z) {
            int plain = 0, top = 0;
            raised.GetTileHeight(plain, 0, x, z, false, HEIGHT_OFFSET_NONE);
            raised.GetTileHeight(top, 0, x, z, false, HEIGHT_OFFSET_HIGHEST);
            if (plain == top) continue;
            ++offsets;
            const V3 at(float((SQUARE_X * 64 + x) * 128), float(plain), float((SQUARE_Z * 64 + z) * 128));
            // 64 units is half a tile, so the offset label stands at the tile's middle, away from
            // the height labels at the tile corners. That is why exactly one text is expected
            // there.
            const V3 up = at + V3(64.0f, float(top - plain), 64.0f);
            const auto texts = TextsAt(up);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->m_Text, "^" + std::to_string(top - plain));
            EXPECT_EQ(texts[0]->m_Data.m_Colour, 0xff90ffffu) << "0x60 x 1.5, 0xff clamped";
            bool joined = false;
            for (const auto& line : m_collector->GetLines()) {
                joined |= line.m_Start.x == at.x && line.m_Start.y == at.y && line.m_Start.z == at.z &&
                          line.m_End.y == up.y && line.m_Data.m_Flags == 3u && line.m_Data.m_Colour == 0xff90ffffu;
            }
            EXPECT_TRUE(joined);
        }
    }
    EXPECT_EQ(offsets, 1u) << "one raised tile";
    // One line for each raised tile and no others: with the height map switch alone, lines are
    // drawn only to join offset labels.
    EXPECT_EQ(m_collector->GetLines().size(), offsets);
}

TEST(WorldDebugLinkTextTest, TagsFollowTheLinkBitsInOrder) {
    struct Case {
        int link, roofAbove;
        const char* text;
    };
    // Bit 4 gives roof, 2 gives link and 8 gives visbelow, in that order; bits 1 and 16 give
    // nothing. The roof number appears only with bit 4 and only above zero, so {2, 7} drops the 7
    // and {4 | 2 | 8, -1} has no brackets. A link of -1 has every bit set and still yields an
    // empty text, so negative links must be ruled out before the bits are tested.
    for (const Case& c : {Case{-1, 5, ""}, Case{0, 0, ""}, Case{4 | 8, 0, ":roof,visbelow"},
                          Case{4 | 8, 3, ":roof(3),visbelow"}, Case{4, 1, ":roof(1)"}, Case{2, 7, ":link"},
                          Case{2 | 8, 0, ":link,visbelow"}, Case{4 | 2 | 8, -1, ":roof,link,visbelow"},
                          Case{1 | 16, 0, ""}}) {
        EXPECT_EQ(World::DebugTileLinkText(c.link, c.roofAbove), c.text) << c.link << " " << c.roofAbove;
    }
}

// The water heights of the square under the focus, only where the tile has
// underworld data: the village's squares have none, so nothing shows.
TEST_F(WorldDebugDrawTest, WaterHeightsAreLabelledOnlyWhereTheTileHasUnderworldData) {
    if (IsSkipped()) return;
    World::m_showWaterHeights = true;
    // Water heights follow the focus position and not the camera, which SetUp left over the door's
    // square.
    m_world->SetFocusPosition(V3((SQUARE_X + 0.5f) * 8192.0f, 0.0f, (SQUARE_Z + 0.5f) * 8192.0f));
    Draw();
    const MapSquare& square = *m_world->GetMapSquareEntity(SQUARE_X, SQUARE_Z);
    const TerrainGrid<int32_t>& water = *square.GetWaterHeights();
    size_t expected = 0;
    for (size_t k = 0; k < water.size(); ++k) {
        for (size_t l = 0; l < water[k].size(); ++l) {
            if (square.GetUnderworldData(int(k) - 1, int(l) - 1) == 0) continue;
            ++expected;
            const V3 at(float((SQUARE_X * 64 + int(k) - 1) * 128), float(water[k][l]),
                        float((SQUARE_Z * 64 + int(l) - 1) * 128));
            const auto texts = TextsAt(at);
            ASSERT_EQ(texts.size(), 1u) << k << "," << l;
            EXPECT_EQ(texts[0]->m_Text, std::to_string(water[k][l]));
            EXPECT_EQ(texts[0]->m_Data.m_Colour, 0xff5555ffu);
        }
    }
    // The total catches a label drawn on a tile without data, which the loop passes over.
    EXPECT_EQ(m_collector->GetTexts().size(), expected);
}

// The column from the top: a map takes 0.275 of height, a missing one a
// 0.05 line; the sky box's slot is first when its switch is on.
TEST_F(WorldDebugDrawTest, EnvironmentPanelsStackDownTheLeftEdge) {
    if (IsSkipped()) return;
    ASSERT_NE(m_world->GetSkyBox(), nullptr);
    const shared_ptr<render::TextureCube> sky = make_shared<render::TextureCube>("sky");
    // The world decides whether these two maps exist, so the expected slots follow what it
    // reports; only the sky box's map is varied by the cases.
    const bool hasDefault = m_world->GetDefaultEnvironmentMap() != nullptr;
    const bool hasCurrent = m_world->GetEnvironmentCubeMap() != nullptr;
    struct Slot {
        bool panel;
        float y;
        const char* text;
    };
    // The next slot after `top` for a map that is there or not.
    auto next = [](float& top, bool there, const char* text) {
        // The edge moves down before the slot is placed, so y already includes the slot's own
        // height. With no sky map but both others present, the slots land at 0.95, 0.675 and 0.4.
        top -= there ? 0.275f : 0.05f;
        return Slot{there, top, text};
    };
    struct Case {
        bool skySwitch, skyMap, defaultSwitch, currentSwitch;
    };
    // The third case has a sky map but its switch off: the sky slot must then take no space, and
    // the default map moves up to the top.
    for (const Case& c : {Case{true, true, false, false}, Case{true, false, false, false},
                          Case{false, true, true, true}, Case{true, true, true, true},
                          Case{true, false, true, true}}) {
        // The map stays in the sky box between cases, so it has to be set or removed each time.
        m_world->GetSkyBox()->SetCubeMap(c.skyMap ? sky : nullptr, 0, 0);
        World::m_showCurrentSkyBoxMap = c.skySwitch;
        World::m_showDefaultEnvironmentMap = c.defaultSwitch;
        World::m_showCurrentEnvironmentMap = c.currentSwitch;
        Draw();
        std::vector<Slot> slots;
        float top = 1.0f;
        if (c.skySwitch) slots.push_back(next(top, c.skyMap, "No current sky box map set!"));
        if (c.defaultSwitch) slots.push_back(next(top, hasDefault, "No default environment map set!"));
        if (c.currentSwitch) slots.push_back(next(top, hasCurrent, "No current environment map set!"));
        // Panels and messages arrive in separate lists, so each kind has its own index; the order
        // across both kinds is checked through y.
        size_t panels = 0, texts = 0;
        for (const Slot& s : slots) {
            if (s.panel) {
                // This stops the test before it indexes past the end when a panel is missing.
                ASSERT_LT(panels, m_collector->GetImageCubes().size());
                const auto& image = m_collector->GetImageCubes()[panels++];
                EXPECT_FLOAT_EQ(image.m_Rect.x, 0.01f);
                EXPECT_FLOAT_EQ(image.m_Rect.y, s.y);
                EXPECT_FLOAT_EQ(image.m_Rect.width, 0.25f);
                EXPECT_FLOAT_EQ(image.m_Rect.height, 0.25f);
                EXPECT_EQ(image.m_Data.m_Colour, 0xffffffffu);
            } else {
                ASSERT_LT(texts, m_collector->GetText2Ds().size());
                const auto& text = m_collector->GetText2Ds()[texts++];
                EXPECT_EQ(text.m_Text, s.text);
                EXPECT_FLOAT_EQ(text.m_Position.x, 0.01f);
                EXPECT_FLOAT_EQ(text.m_Position.y, s.y);
                EXPECT_EQ(text.m_Data.m_Colour, 0x40ffff40u);
            }
        }
        EXPECT_EQ(m_collector->GetImageCubes().size(), panels);
        EXPECT_EQ(m_collector->GetText2Ds().size(), texts);
    }
    // The sky box's own map is the one shown.
    m_world->GetSkyBox()->SetCubeMap(sky, 0, 0);
    World::m_showCurrentSkyBoxMap = true;
    World::m_showDefaultEnvironmentMap = World::m_showCurrentEnvironmentMap = false;
    Draw();
    ASSERT_EQ(m_collector->GetImageCubes().size(), 1u);
    // Comparing the pointer tells this texture from the other environment maps, which the position
    // and size checks above cannot do.
    EXPECT_EQ(m_collector->GetImageCubes()[0].m_Texture, sky.get());
    // The texture belongs to the test, so it is taken out of the sky box before the world is torn
    // down.
    m_world->GetSkyBox()->SetCubeMap(nullptr, 0, 0);
}

}  // namespace
}  // namespace tvk::game
