// The engine minimap's drawing over the village with records of the test's
// own: scene icons drawn into the base, tinted by their icon's tint or
// white for a tint of 0; map elements hidden or shown by their variable
// tests against a player's variables; and the debug views of the base, its
// depth and the composite over a host's interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cachegen/engine_map_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "game/marrow5/engineworld/minimap/tests/mini_map_fixture.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "golden_image.h"
#include "graphics/marrow7/gui/scale_manager.h"

namespace tvk::game {
namespace {

// Location types beside the village's, each naming a scene icon: one
// tinted orange, one with a tint of 0. Both icons show the same sprite,
// 8 x 8 opaque white.
constexpr int kTintedLoc = 210;
constexpr int kWhiteLoc = 211;
constexpr int kTintedIcon = 20;
constexpr int kWhiteIcon = 21;
constexpr int kIconSprite = 800;
constexpr uint32_t kTint = 0xff8000;
// The player variable the element records test (1 to 9 passes).
constexpr int kTestedVar = 5;
// Tiles of the icons in the square (50, 50), near the player at its
// (44, 44), in the zone of the village's crate, whose container the
// fixture makes ready (those of its wall and barrel stay building).
constexpr int kPlayerX = 44, kPlayerZ = 44;
constexpr int kTintedX = 46, kTintedZ = 41;
constexpr int kWhiteX = 41, kWhiteZ = 46;

// The village with the scene-icon locations, their records and sprite, and
// an integer player variable.
class MiniMapRecordsTest : public MiniMapTest {
protected:
    void StartWithRecords() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageArchives(archives));
        AddRecords(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        for (const CaskConfigGroup* g : {CaskConfigGroup::MSITYPE, CaskConfigGroup::VAR_PLAYER})
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        m_gameWorld = make_shared<World>();
    }

    static void AddRecords(tvk::test::EngineArchives& archives) {
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())].groups) {
            if (g.id != 0) continue;
            for (const auto& [loc, icon] : {std::pair{kTintedLoc, kTintedIcon}, std::pair{kWhiteLoc, kWhiteIcon}}) {
                cachegen::LocRecord record;
                record.raw = {102, 0, uint8_t(icon)};
                g.fileIds.push_back(uint32_t(loc));
                g.files.push_back(cachegen::EncodeEngineLoc(record));
            }
        }
        // The square's own locations, and the two icons'.
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != Terrain::GetTerrainDataGroup(SQUARE_X, SQUARE_Z)) continue;
            const auto first = std::find(g.fileIds.begin(), g.fileIds.end(), uint32_t(LocationLoader::FIRST_FILE));
            ASSERT_NE(first, g.fileIds.end());
            g.files[size_t(first - g.fileIds.begin())] = cachegen::EncodeEngineMapLocs(
                {tvk::test::VillageLoc(0, 2, 2, 0), tvk::test::VillageLoc(7, 20, 5), tvk::test::VillageLoc(8, 40, 40),
                 tvk::test::VillageLoc(kTintedLoc, kTintedX, kTintedZ), tvk::test::VillageLoc(kWhiteLoc, kWhiteX, kWhiteZ)});
        }
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        const auto icon = [](uint32_t tint) {
            cachegen::Bytes r = {1, uint8_t(kIconSprite >> 8), uint8_t(kIconSprite)};
            if (tint != 0) r.insert(r.end(), {2, uint8_t(tint >> 16), uint8_t(tint >> 8), uint8_t(tint)});
            r.push_back(0);
            return r;
        };
        config.groups.push_back({.id = CaskConfigGroup::MSITYPE->GetGroupID(),
                                 .fileIds = {uint32_t(kTintedIcon), uint32_t(kWhiteIcon)},
                                 .files = {icon(kTint), icon(0)}});
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        config.groups.push_back({.id = CaskConfigGroup::VAR_PLAYER->GetGroupID(),
                                 .fileIds = {uint32_t(kTestedVar)},
                                 .files = {cachegen::EncodeEngineVar(integer)}});
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        archives[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())].groups.push_back(
            {.id = uint32_t(kIconSprite),
             .fileIds = {0},
             .files = {cachegen::EncodeSpriteFile(
                 cachegen::SpriteFileFromPixels(std::vector<uint32_t>(64, 0xffffffffu), 8, 8))}});
    }
};

// The centre of the pixels `is` picks within 12 pixels of (x0, y0), and
// their count.
template <class Is>
std::tuple<int, int, int> CentreOf(const std::vector<uint8_t>& rgba, int side, int x0, int y0, Is is) {
    long sx = 0, sy = 0;
    int n = 0;
    for (int y = std::max(0, y0 - 12); y < std::min(side, y0 + 13); ++y)
        for (int x = std::max(0, x0 - 12); x < std::min(side, x0 + 13); ++x)
            if (is(&rgba[size_t(y * side + x) * 4])) sx += x, sy += y, ++n;
    return n == 0 ? std::tuple{-1, -1, 0} : std::tuple{int(sx / n), int(sy / n), n};
}

bool Near(int value, int to, int within) { return std::abs(value - to) <= within; }

// A location whose icon shows on the minimap is drawn as its icon into the
// base, 1.8 times its padded sprite (10 x 10 to 18 x 18 pixels, a tile is
// 8), centred on the tile's corner; the icon's tint colours the white
// sprite and a tint of 0 leaves it white.
TEST_F(MiniMapRecordsTest, SceneIconsAreDrawnTintedByTheirIconOrWhiteForATintOfZero) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecords());
    if (IsSkipped()) return;
    const CoordFine player = AtTile(50 * 64 + kPlayerX, 50 * 64 + kPlayerZ);
    // A square may report complete while a zone's container is still
    // building (its zone was never drawn); the 250 ms refresh looks at it
    // again, and the icons come once their container is ready.
    const auto iconsDrawn = [&] {
        for (const MiniMap::MapSquareState& s : m_miniMap->GetCompletedList()) {
            if (s.x != 50 || s.z != 50) continue;
            for (const auto& [x, z] : {std::pair{kTintedX, kTintedZ}, std::pair{kWhiteX, kWhiteZ}}) {
                if (s.icons[size_t(MiniMap::MapSquareState::IconIndex(x, z))] == LOD_LEVEL_NONE) return false;
            }
            return true;
        }
        return false;
    };
    const shared_ptr<World> world = FinishedVillage(player, 128, {}, iconsDrawn);
    ASSERT_TRUE(world);
    ASSERT_EQ(m_config->GetConfig<MSIType>(kTintedIcon)->GetTint(), int(kTint));
    ASSERT_EQ(m_config->GetConfig<MSIType>(kWhiteIcon)->GetTint(), 0);

    const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
    ASSERT_EQ(composite.size(), size_t(128 * 128 * 4));
    // The 16-bit targets keep 5 bits of red and blue and 6 of green.
    const auto orange = [](const uint8_t* p) { return p[0] > 240 && Near(p[1], 0x80, 12) && p[2] < 16; };
    const auto white = [](const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; };
    const graphics::SceneViewData& view = m_miniMap->GetSceneView();
    const int squareX = 50 * 64 * 128, squareZ = 50 * 64 * 128;
    struct Icon {
        const char* name;
        int tileX, tileZ;
        bool (*is)(const uint8_t*);
    };
    const Icon icons[] = {{"tinted", kTintedX, kTintedZ, orange}, {"tint 0", kWhiteX, kWhiteZ, white}};
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        const math::Vector2T<int> at = m_miniMap->GetScreenPosition(squareX + icon.tileX * 128,
                                                                    squareZ + icon.tileZ * 128, view);
        const auto [cx, cy, n] = CentreOf(composite, 128, at.x, at.y, icon.is);
        // The opaque 8 x 8 inside the padding: 14 x 14, less its blended rim.
        EXPECT_GE(n, 12 * 12);
        EXPECT_LE(n, 16 * 16);
        EXPECT_TRUE(Near(cx, at.x, 1) && Near(cy, at.y, 1)) << cx << "," << cy << " for " << at.x << "," << at.y;
    }
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(tvk::test::CompareWithGoldenWithin(composite, 128, 128,
                                                 std::string(TVK_ENGINEWORLD_GOLDEN_DIR) + "/minimap_icons.png",
                                                 tolerance),
              "");
    // Turned, the ground window and the composite camera turn together:
    // each icon (drawn into the base) stays where the camera puts its tile.
    for (const float angle : {0.6f, -1.2f}) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        Frame(world, player, 2.0f, {}, nullptr, angle);
        const std::vector<uint8_t> turned = Pixels(m_miniMap->GetMiniMapRenderTexture());
        for (const Icon& icon : icons) {
            SCOPED_TRACE(icon.name);
            const math::Vector2T<int> at = m_miniMap->GetScreenPosition(squareX + icon.tileX * 128,
                                                                        squareZ + icon.tileZ * 128, view);
            const auto [cx, cy, n] = CentreOf(turned, 128, at.x, at.y, icon.is);
            EXPECT_GE(n, 10 * 10);
            EXPECT_TRUE(Near(cx, at.x, 2) && Near(cy, at.y, 2)) << cx << "," << cy << " for " << at.x << "," << at.y;
        }
    }
    world->Clear();
}

// With a player's variables, an element shows only while its variable
// test passes (variable 5 from 1 to 9), a sprite element as much as a
// polygon one.
TEST_F(MiniMapRecordsTest, WithPlayerVariablesAnElementShowsOnlyWhileItsVariableTestPasses) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecords());
    if (IsSkipped()) return;
    PlayerVarDomain vars;
    vars.SetConfigProvider(m_config.get());
    ASSERT_TRUE(Serve([&] { return m_config->GetVarType(VarDomainType::PLAYER, kTestedVar) != nullptr; }));
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, kTestedVar);
    MapElementTypeList own(configtype::NO_PRELOAD, nullptr, nullptr, *m_net);
    ASSERT_TRUE(CacheGreenSprite(own));
    const shared_ptr<MapElementType> sprite = SpriteElement(&own, 0, true);
    const shared_ptr<MapElementType> polygon = PolygonElement(true);
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    struct Case {
        int value;
        bool polygon;
        bool shown;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {9, false, true}, {10, false, false},
                          {0, true, false},  {3, true, true},  {12, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.polygon ? "polygon" : "sprite") + " at " + std::to_string(c.value));
        vars.SetVarValue(var, VarValue(int32_t(c.value)));
        Make(128, 128, 100, &vars);
        const shared_ptr<MapElementType>& element = c.polygon ? polygon : sprite;
        const auto layer = [&](MiniMap& map, const CoordFine& at) {
            map.DrawMapElement(element, int(at.position.x) - 128, int(at.position.z) - 128, nullptr);
        };
        for (int i = 0; i < 3; ++i) Frame(EmptyWorld(), player, 2.0f, layer);
        const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
        const int green = Count(composite, [](const uint8_t* p) { return p[0] < 8 && p[1] > 240 && p[2] < 8; });
        // The sprite is 26 pixels square, the polygon's fill 16 less its outline.
        if (c.shown) {
            EXPECT_GT(green, 150);
        } else {
            EXPECT_EQ(green, 0);
        }
    }
}

// Rows read back bottom first, turned top row first as the interface is
// seen.
std::vector<uint8_t> InterfaceRows(const std::vector<uint8_t>& rows, int width, int height) {
    std::vector<uint8_t> out(rows.size());
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &out[size_t(y) * stride]);
    return out;
}

// Each debug switch shows its target as a square over the host's
// interface, 100 pixels down: the base and its depth a quarter of the
// interface wide, the composite half that; shown together they stand left
// to right in that order, 10 pixels apart.
TEST_F(MiniMapTest, TheDebugViewsShowTheBaseItsDepthAndTheCompositeOverTheHostsInterface) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    graphics::ScaleManager& scale = m_core->GetScaleManager();
    scale.SetInterfaceResolutionOverride(512, 512);
    const CoordFine player = AtTile(50 * 64 + 4, 50 * 64 + 4);
    const shared_ptr<World> world = FinishedVillage(player, 128, [](MiniMap& map, const CoordFine&) {
        map.DrawLoggedInPlayer();
    });
    ASSERT_TRUE(world);
    Host host;
    ASSERT_TRUE(MakeHost(host));
    const int w = host.width, h = host.height, q = w / 4;
    ASSERT_GE(h, 100 + q);
    const auto grab = [&](std::initializer_list<bool*> switches) {
        host.Clear();
        for (bool* s : switches) *s = true;
        Frame(world, player, 2.0f, [](MiniMap& map, const CoordFine&) { map.DrawLoggedInPlayer(); }, &host.state);
        for (bool* s : switches) *s = false;
        return InterfaceRows(host.Read(), w, h);
    };
    const auto at = [&](const std::vector<uint8_t>& rgba, int x, int y) { return &rgba[size_t(y * w + x) * 4]; };
    // Every lit pixel inside the square of that side at (x, 100).
    const auto litOnlyIn = [&](const std::vector<uint8_t>& rgba, int x0, int side) {
        int inside = 0, outside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = at(rgba, x, y);
                if ((p[0] | p[1] | p[2]) == 0) continue;
                (x >= x0 && x < x0 + side && y >= 100 && y < 100 + side ? inside : outside) += 1;
            }
        return std::pair{inside, outside};
    };
    struct View {
        const char* name;
        bool* on;
        int side;
        const char* golden;
    };
    const View views[] = {{"base", &MiniMap::DEBUG_BASE_RT, q, "minimap_debug_base.png"},
                          {"depth", &MiniMap::DEBUG_BASE_DEPTH_BUFFER, q, "minimap_debug_depth.png"},
                          {"composite", &MiniMap::DEBUG_COMPOSITE_RT, q / 2, "minimap_debug_composite.png"}};
    std::vector<std::vector<uint8_t>> alone;
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        alone.push_back(grab({v.on}));
        const auto [inside, outside] = litOnlyIn(alone.back(), 0, v.side);
        EXPECT_GT(inside, v.side * v.side / 8);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(tvk::test::CompareWithGoldenWithin(alone.back(), w, h,
                                                     std::string(TVK_ENGINEWORLD_GOLDEN_DIR) + "/" + v.golden,
                                                     tolerance),
                  "");
    }
    // The base's middle half holds the village's four squares, the rest is
    // undrawn: green ground against black, depth written against the clear
    // 1.0 (the depth shows in red).
    const uint8_t* ground = at(alone[0], q / 2, 100 + q / 2);
    EXPECT_GT(int(ground[1]), int(ground[0]));
    EXPECT_GT(int(ground[1]), int(ground[2]));
    const uint8_t* empty = at(alone[0], 2, 102);
    EXPECT_EQ(empty[0] | empty[1] | empty[2], 0);
    EXPECT_LT(int(at(alone[1], q / 2, 100 + q / 2)[0]), 250);
    EXPECT_GT(int(at(alone[1], 2, 102)[0]), 250);
    // The composite's centre is the player's white marker.
    const uint8_t* marker = at(alone[2], q / 4, 100 + q / 4);
    EXPECT_GT(int(std::min({marker[0], marker[1], marker[2]})), 240);

    // All three: each is its own square, moved along.
    const std::vector<uint8_t> all = grab({views[0].on, views[1].on, views[2].on});
    const int places[] = {0, q + 10, 2 * q + 20};
    for (size_t i = 0; i < std::size(views); ++i) {
        SCOPED_TRACE(views[i].name);
        int differing = 0;
        for (int y = 100; y < 100 + views[i].side; ++y)
            for (int x = 0; x < views[i].side; ++x) {
                const uint8_t* a = at(all, places[i] + x, y);
                const uint8_t* b = at(alone[i], x, y);
                for (int c = 0; c < 3; ++c) differing += std::abs(int(a[c]) - int(b[c])) > 2 ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
    }
    int lit = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inAny = y >= 100 && ((x < q && y < 100 + q) || (x >= q + 10 && x < 2 * q + 10 && y < 100 + q) ||
                                            (x >= 2 * q + 20 && x < 2 * q + 20 + q / 2 && y < 100 + q / 2));
            const uint8_t* p = at(all, x, y);
            lit += !inAny && (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
        }
    EXPECT_EQ(lit, 0);
    scale.ResetInterfaceResolutionOverride();
    world->Clear();
}

}  // namespace
}  // namespace tvk::game
