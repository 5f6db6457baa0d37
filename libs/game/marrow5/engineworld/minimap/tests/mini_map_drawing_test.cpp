// The engine minimap's drawing over the village with records of the test's
// own: scene icons drawn into the base, tinted by their icon's tint or
// white for a tint of 0; map elements hidden or shown by their variable
// tests against a player's variables; and the debug views of the base, its
// depth and the composite over a host's interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "cachegen/engine_map_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "game/marrow5/engineworld/minimap/tests/mini_map_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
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
// (44, 44), in the zone of the village's crate.
constexpr int kPlayerX = 44, kPlayerZ = 44;
constexpr int kTintedX = 46, kTintedZ = 41;
constexpr int kWhiteX = 41, kWhiteZ = 46;

// The village with the scene-icon locations, their records and sprite, and
// an integer player variable.
// Map elements served by the store: one that switches with the tested
// variable between a green element (value 0) and a red one (value 1),
// hidden for any other value; each shows an 8 x 8 sprite of its colour.
constexpr int kSwitchingElement = 6;
constexpr int kGreenElement = 7;
constexpr int kRedElement = 8;
constexpr int kGreenSprite = 801;
constexpr int kRedSprite = 802;

// The square's own locations: the village's wall, barrel and crate, and
// the two icons'.
std::vector<cachegen::EngineMapLoc> WallBarrelCrateAndIcons() {
    return {tvk::test::VillageLoc(0, 2, 2, 0), tvk::test::VillageLoc(7, 20, 5), tvk::test::VillageLoc(8, 40, 40),
            tvk::test::VillageLoc(kTintedLoc, kTintedX, kTintedZ), tvk::test::VillageLoc(kWhiteLoc, kWhiteX, kWhiteZ)};
}

class MiniMapRecordsTest : public MiniMapTest {
protected:
    // `locs` are the square (50, 50)'s; with `elements` the store serves
    // the switching element, its variants and their sprites too; `adjust`
    // changes the archives last.
    void StartWithRecords(const std::vector<cachegen::EngineMapLoc>& locs = WallBarrelCrateAndIcons(),
                          bool elements = false,
                          const std::function<void(tvk::test::EngineArchives&)>& adjust = {}) {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageArchives(archives));
        ASSERT_NO_FATAL_FAILURE(AddRecords(archives, locs));
        if (elements) AddElements(archives);
        if (adjust) adjust(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        for (const CaskConfigGroup* g : {CaskConfigGroup::MSITYPE, CaskConfigGroup::VAR_PLAYER})
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        if (elements) strategies[CaskConfigGroup::MELTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        m_gameWorld = make_shared<World>();
    }

    static cachegen::CaskFixtureGroup SpriteGroup(int id, uint32_t colour) {
        return {.id = uint32_t(id),
                .fileIds = {0},
                .files = {cachegen::EncodeSpriteFile(
                    cachegen::SpriteFileFromPixels(std::vector<uint32_t>(64, colour), 8, 8))}};
    }

    static void AddElements(tvk::test::EngineArchives& archives) {
        const auto element = [](int sprite) {
            cachegen::MapElementRecord r;
            r.sprite = uint16_t(sprite);
            r.flags = 3;  // shown on both maps
            return cachegen::EncodeMapElement(r);
        };
        cachegen::MapElementRecord switching;
        switching.flags = 3;
        // Variants by the variable's value: 0 green, 1 red, none beyond.
        switching.raw = {26,   0xff, 0xff, 0, uint8_t(kTestedVar), 1, 0, uint8_t(kGreenElement),
                         0,    uint8_t(kRedElement)};
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        config.groups.push_back(
            {.id = CaskConfigGroup::MELTYPE->GetGroupID(),
             .fileIds = {uint32_t(kSwitchingElement), uint32_t(kGreenElement), uint32_t(kRedElement)},
             .files = {cachegen::EncodeMapElement(switching), element(kGreenSprite), element(kRedSprite)}});
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        auto& sprites = archives[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())].groups;
        sprites.push_back(SpriteGroup(kGreenSprite, 0xff00ff00u));
        sprites.push_back(SpriteGroup(kRedSprite, 0xffff0000u));
        std::sort(sprites.begin(), sprites.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    }

    static void AddRecords(tvk::test::EngineArchives& archives, const std::vector<cachegen::EngineMapLoc>& locs) {
        tvk::test::AddVillageSceneIconType(archives, kTintedLoc, kTintedIcon, kIconSprite, kTint);
        tvk::test::AddVillageSceneIconType(archives, kWhiteLoc, kWhiteIcon, kIconSprite);
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != Terrain::GetTerrainDataGroup(SQUARE_X, SQUARE_Z)) continue;
            const auto first = std::find(g.fileIds.begin(), g.fileIds.end(), uint32_t(LocationLoader::FIRST_FILE));
            ASSERT_NE(first, g.fileIds.end());
            g.files[size_t(first - g.fileIds.begin())] = cachegen::EncodeEngineMapLocs(locs);
        }
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        config.groups.push_back({.id = CaskConfigGroup::VAR_PLAYER->GetGroupID(),
                                 .fileIds = {uint32_t(kTestedVar)},
                                 .files = {cachegen::EncodeEngineVar(integer)}});
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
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
    EXPECT_EQ(WorldGoldenMismatch(composite, 128, 128, "minimap_icons.png"), "");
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

// A multi-variant element is drawn as the variant its variable selects:
// green for 0, red for 1, and nothing for a value naming no variant; the
// list entry keeps the variant it was drawn as.
TEST_F(MiniMapRecordsTest, AnElementThatSwitchesWithAVariableIsDrawnAsTheSelectedVariant) {
    ASSERT_NO_FATAL_FAILURE(StartWithRecords(WallBarrelCrateAndIcons(), true));
    if (IsSkipped()) return;
    PlayerVarDomain vars;
    vars.SetConfigProvider(m_config.get());
    ASSERT_TRUE(Serve([&] {
        return m_config->GetVarType(VarDomainType::PLAYER, kTestedVar) != nullptr &&
               m_config->GetConfig<MapElementType>(kSwitchingElement) != nullptr;
    }));
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, kTestedVar);
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    const auto green = [](const uint8_t* p) { return p[0] < 8 && p[1] > 240 && p[2] < 8; };
    const auto red = [](const uint8_t* p) { return p[0] > 240 && p[1] < 8 && p[2] < 8; };
    struct Case {
        int value;
        int variant;  // -1: nothing drawn
    };
    // The hidden case last: by then both sprites have come, so nothing
    // drawn means nothing asked for.
    const Case cases[] = {{1, kRedElement}, {0, kGreenElement}, {1, kRedElement}, {2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        vars.SetVarValue(var, VarValue(int32_t(c.value)));
        Make(128, 128, 100, &vars);
        MiniMap::MapElementListEntry entry;
        entry.x = int(player.position.x);
        entry.z = int(player.position.z);
        entry.typeId = kSwitchingElement;
        const auto layer = [&](MiniMap& map, const CoordFine&) { map.DrawMapElement(entry); };
        int greens = 0, reds = 0, frames = 0;
        // The variant's sprite comes from the store: frames until it shows.
        // The first frames build the base and compose nothing yet.
        Serve([&] {
            Frame(EmptyWorld(), player, 2.0f, layer);
            if (++frames < 3) return false;
            const std::vector<uint8_t> composite = Pixels(m_miniMap->GetMiniMapRenderTexture());
            greens = Count(composite, green);
            reds = Count(composite, red);
            return (greens + reds > 0) || frames >= 200;
        });
        // 8 x 8 at (1 + 0.5) x 100 x 0.011: 13 pixels a side.
        const int side = 13 * 13;
        if (c.variant == kGreenElement) {
            EXPECT_NEAR(greens, side, 2 * 13);
            EXPECT_EQ(reds, 0);
        } else if (c.variant == kRedElement) {
            EXPECT_NEAR(reds, side, 2 * 13);
            EXPECT_EQ(greens, 0);
        } else {
            EXPECT_EQ(greens + reds, 0);
        }
        if (c.variant != -1) {
            ASSERT_NE(entry.variant, nullptr);
            EXPECT_EQ(entry.variant->GetMyID(), c.variant);
        }
    }
}

// A square of 1,024 scene icons (every other tile each way) takes two
// updates: the first draws the walk's first 1,000 icons, stops there and
// leaves the square pending, with the icons it queued drawn into the base;
// the next goes on from there, drawing only the other 24, and finishes it.
TEST_F(MiniMapRecordsTest, AnUpdateStopsAtAThousandDrawsAndTheNextGoesOnFromThere) {
    std::vector<cachegen::EngineMapLoc> icons;
    for (int x = 0; x < 64; x += 2)
        for (int z = 0; z < 64; z += 2) icons.push_back(tvk::test::VillageLoc(kWhiteLoc, x, z));
    ASSERT_EQ(icons.size(), 1024u);
    ASSERT_NO_FATAL_FAILURE(StartWithRecords(icons));
    if (IsSkipped()) return;
    // Every zone at the finest detail, whatever its distance from the
    // corner the world builds around.
    const shared_ptr<World> world = BuiltVillage(true);
    ASSERT_TRUE(world);
    const shared_ptr<MapSquare> square = world->GetMapSquareEntity(50, 50);
    ASSERT_NE(square, nullptr);
    ASSERT_EQ(square->GetLocations().size(), 1024u);
    // Every zone ready before the minimap starts, so the only limit met is
    // the draw count's.
    ASSERT_TRUE(ZonesReady(*world));
    Make(128, 128);
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    // The square's state, wherever it is, and whether it is pending.
    const auto state = [&](bool& pending) -> const MiniMap::MapSquareState* {
        for (const MiniMap::StateList* list : {&m_miniMap->GetPendingList(), &m_miniMap->GetCompletedList()})
            for (const MiniMap::MapSquareState& s : *list)
                if (s.x == 50 && s.z == 50) {
                    pending = list == &m_miniMap->GetPendingList();
                    return &s;
                }
        return nullptr;
    };
    const auto drawn = [&](const MiniMap::MapSquareState& s, const MapSquareLocation& l) {
        return s.icons[size_t(MiniMap::MapSquareState::IconIndex(l.x, l.z))] != LOD_LEVEL_NONE;
    };
    struct Update {
        int icons, draws;
        bool pending;
    };
    std::vector<Update> updates;
    std::vector<uint8_t> baseAtStop;
    bool walkPrefix = true;
    int last = 0;
    const bool finished = Serve([&] {
        world->MainLogic(++m_tick);
        m_miniMap->MainDraw(++m_frame, m_time += 20, world, player, 0.0f, 2.0f, {});
        bool pending = false;
        const MiniMap::MapSquareState* s = state(pending);
        if (s == nullptr) return false;
        int count = 0;
        bool gap = false;
        for (const shared_ptr<MapSquareLocation>& l : square->GetLocations()) {
            const bool d = drawn(*s, *l);
            walkPrefix &= !(d && gap);
            gap |= !d;
            count += d ? 1 : 0;
        }
        if (count != last) {
            updates.push_back({count, m_miniMap->GetDrawsThisUpdate(), pending});
            if (updates.size() == 1) baseAtStop = Pixels(m_miniMap->GetBaseTexture());
        }
        last = count;
        return count == 1024 && !pending;
    });
    std::string missing, seen;
    {
        bool pending = false;
        if (const MiniMap::MapSquareState* s = state(pending)) {
            for (const shared_ptr<MapSquareLocation>& l : square->GetLocations())
                if (!drawn(*s, *l)) missing += " " + std::to_string(l->x) + "," + std::to_string(l->z);
        }
        for (const Update& u : updates)
            seen += " (" + std::to_string(u.icons) + "," + std::to_string(u.draws) + "," + std::to_string(u.pending) + ")";
    }
    ASSERT_TRUE(finished) << last << " icons drawn; missing" << missing << "; updates" << seen;
    EXPECT_TRUE(walkPrefix) << "icons are drawn in the walk's order";
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].icons, 1000);
    EXPECT_EQ(updates[0].draws, 1000);
    EXPECT_TRUE(updates[0].pending);
    EXPECT_EQ(updates[1].icons, 1024);
    EXPECT_EQ(updates[1].draws, 24);
    EXPECT_FALSE(updates[1].pending);

    // In the base after the first update: the thousandth icon of the walk
    // is there, the next one is not yet. A tile is 8 base pixels; an icon
    // is centred on its tile's corner. The rows' direction is the one that
    // shows the first icon.
    ASSERT_EQ(baseAtStop.size(), size_t(2048 * 2048 * 4));
    const int west = m_miniMap->GetBaseMapSquareWest(), south = m_miniMap->GetBaseMapSquareSouth();
    const auto whiteAround = [&](const MapSquareLocation& l, bool flipped) {
        const int x = (50 * 64 + l.x - west * 64) * 8;
        const int y0 = (50 * 64 + l.z - south * 64) * 8;
        const int y = flipped ? 2047 - y0 : y0;
        int n = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const uint8_t* p = &baseAtStop[size_t((y + dy) * 2048 + x + dx) * 4];
                n += p[0] > 240 && p[1] > 240 && p[2] > 240 ? 1 : 0;
            }
        return n;
    };
    const auto& locations = square->GetLocations();
    const bool flipped = whiteAround(*locations[0], true) > whiteAround(*locations[0], false);
    EXPECT_GE(whiteAround(*locations[0], flipped), 40);
    EXPECT_GE(whiteAround(*locations[999], flipped), 40);
    EXPECT_EQ(whiteAround(*locations[1000], flipped), 0);
    EXPECT_EQ(whiteAround(*locations[1023], flipped), 0);
    world->Clear();
}

// The walk over a square's locations ends after the first one that leaves
// the square unfinished. An icon whose sprite never comes (its file does
// not decode) comes first in the walk of the square (50, 50) and last in that of
// (49, 50), each with two white icons: the first square never draws its
// white icons, the second draws both; neither finishes.
constexpr int kUnseenFirstLoc = 209, kUnseenLastLoc = 212, kUnseenIcon = 22, kAbsentSprite = 803;
TEST_F(MiniMapRecordsTest, TheWalkStopsAtTheFirstLocationThatLeavesItsSquareUnfinished) {
    const auto whitesAnd = [](int unseen) {
        return std::vector<cachegen::EngineMapLoc>{tvk::test::VillageLoc(unseen, 10, 10),
                                                   tvk::test::VillageLoc(kWhiteLoc, 12, 12),
                                                   tvk::test::VillageLoc(kWhiteLoc, 30, 30)};
    };
    ASSERT_NO_FATAL_FAILURE(StartWithRecords(whitesAnd(kUnseenFirstLoc), false, [&](tvk::test::EngineArchives& a) {
        tvk::test::AddVillageSceneIconType(a, kUnseenFirstLoc, kUnseenIcon, kAbsentSprite);
        tvk::test::AddVillageSceneIconType(a, kUnseenLastLoc, kUnseenIcon, kAbsentSprite);
        // The icon's sprite file does not decode.
        for (cachegen::CaskFixtureGroup& g : a[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())].groups)
            if (g.id == uint32_t(kAbsentSprite)) g.files = {{1, 2, 3}};
        for (cachegen::CaskFixtureGroup& g : a[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != Terrain::GetTerrainDataGroup(SQUARE_X - 1, SQUARE_Z)) continue;
            const auto first = std::find(g.fileIds.begin(), g.fileIds.end(), uint32_t(LocationLoader::FIRST_FILE));
            if (first != g.fileIds.end())
                g.files[size_t(first - g.fileIds.begin())] = cachegen::EncodeEngineMapLocs(whitesAnd(kUnseenLastLoc));
        }
    }));
    if (IsSkipped()) return;
    // Every zone at the finest detail and ready to draw, so only the
    // sprite can leave a square unfinished.
    const shared_ptr<World> world = BuiltVillage(true);
    ASSERT_TRUE(world);
    ASSERT_TRUE(ZonesReady(*world));
    struct Case {
        int squareX;
        int unseenAt;  // its place in the walk
        int whitesDrawn;
    };
    const Case cases[] = {{50, 0, 0}, {49, 2, 2}};
    for (const Case& c : cases) {
        const shared_ptr<MapSquare> square = world->GetMapSquareEntity(c.squareX, 50);
        ASSERT_NE(square, nullptr);
        ASSERT_EQ(square->GetLocations().size(), 3u) << c.squareX;
        EXPECT_EQ(square->GetLocations()[size_t(c.unseenAt)]->id,
                  c.unseenAt == 0 ? kUnseenFirstLoc : kUnseenLastLoc);
    }
    Make(128, 128);
    const CoordFine player = AtTile(50 * 64 + 32, 50 * 64 + 32);
    const auto find = [&](const MiniMap::StateList& list, int x) -> const MiniMap::MapSquareState* {
        for (const MiniMap::MapSquareState& s : list)
            if (s.x == x && s.z == 50) return &s;
        return nullptr;
    };
    // Updates until both squares' terrain has faded in (the walk runs only
    // then), and 40 more.
    const auto settled = [&] {
        for (const Case& c : cases) {
            Terrain* t = world->GetMapSquareEntity(c.squareX, 50)->GetTerrain();
            if (t == nullptr || !t->IsAtTargetLOD() || t->IsFadingIn() || !t->IsReadyToRender()) return false;
        }
        return true;
    };
    int frames = 0;
    std::array<int, 2> completed{}, withTerrain{}, icons{};
    const bool ran = Serve([&] {
        // 20 ms a frame: the fade-in takes 300 ms.
        world->MainLogic(m_tick += 20);
        m_miniMap->MainDraw(++m_frame, m_time += 20, world, player, 0.0f, 2.0f, {});
        if (!settled()) return false;
        for (size_t i = 0; i < std::size(cases); ++i) {
            completed[i] += find(m_miniMap->GetCompletedList(), cases[i].squareX) != nullptr ? 1 : 0;
            if (const MiniMap::MapSquareState* s = find(m_miniMap->GetPendingList(), cases[i].squareX)) {
                withTerrain[i] += s->terrainLOD != LOD_LEVEL_NONE ? 1 : 0;
                icons[i] = 0;
                for (const LODLevel l : s->icons) icons[i] += l != LOD_LEVEL_NONE ? 1 : 0;
            }
        }
        return ++frames >= 40;
    });
    ASSERT_TRUE(ran) << "the terrain never faded in";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("square " + std::to_string(cases[i].squareX) + ",50");
        EXPECT_EQ(completed[i], 0);
        // The terrain was drawn, so the walk ran.
        EXPECT_EQ(withTerrain[i], 40);
        EXPECT_EQ(icons[i], cases[i].whitesDrawn);
    }
    world->Clear();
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

// The fixture header's classes are each file's own (an unnamed namespace),
// and GoogleTest refuses one suite of two files' fixture classes: the
// suite here has a name of its own.
class MiniMapDebugViewTest : public MiniMapTest {};

// Each debug switch shows its target as a square over the host's
// interface, 100 pixels down: the base and its depth a quarter of the
// interface wide, the composite half that; shown together they stand left
// to right in that order, 10 pixels apart.
TEST_F(MiniMapDebugViewTest, TheDebugViewsShowTheBaseItsDepthAndTheCompositeOverTheHostsInterface) {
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
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        alone.push_back(grab({v.on}));
        const auto [inside, outside] = litOnlyIn(alone.back(), 0, v.side);
        EXPECT_GT(inside, v.side * v.side / 8);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(WorldGoldenMismatch(alone.back(), w, h, v.golden), "");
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
