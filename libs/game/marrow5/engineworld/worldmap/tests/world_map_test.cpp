// The engine world map over the test world's store: an area of the
// village's square with its details, composite map, labels, area data,
// composite picture and underlay written by cachegen's encoders, the
// world-map defaults naming one label font, and two map element types.
// Loading through its eight states, the layout and zoom rules, the wall
// lines and elements the tile data gives, the members-only squares, the
// underlay's overlays and the length check that stops a load; then the
// movement, flashing, filters and ground pictures.
#include "game/marrow5/engineworld/worldmap/world_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/engine_map_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/engine_worldmap_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "game/marrow5/engineworld/testsupport/village_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "golden_image.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/fontmanager/tests/sans_sprite_font.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/device/tests/caps_override.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

constexpr int kAreaId = 3;
constexpr int kFontGroup = 900;
constexpr int kShownElement = 0;
constexpr int kHiddenElement = 1;
constexpr uint32_t kF2PColour = 0x00000080;
constexpr uint32_t kOutlineColour = 0xffff00ffu;
constexpr uint32_t kShadowColour = 0x000000c0;
// Location types of the fixture's own beside the village's: one with scene
// icon kIcon (rotating it, offset 1, mirrored), one naming map element 0.
constexpr int kIconLoc = 200;
constexpr int kElementLoc = 201;
constexpr int kIcon = 2;
// The drawing fixture's own records (Options::drawing): elements 2 to 5 of
// sprite kElementSprite, 2 with flash sprite kFlashSprite, 4 and 5 testing
// player variable kTestedVar (1 to 9 and 20 to 30); scene icon kResizedIcon
// sized by its location type (1 x 3 tiles, turned with the location) and
// kPlainIcon by its sprite, both of sprite kIconSprite.
constexpr int kFlashingElement = 2;
constexpr int kSquaresElement = 3;
constexpr int kVarElement = 4;
constexpr int kOtherVarElement = 5;
constexpr int kElementSprite = 801;
constexpr int kFlashSprite = 802;
constexpr int kIconSprite = 803;
constexpr int kResizedIcon = 3;
constexpr int kPlainIcon = 4;
constexpr int kResizedIconLoc = 202;
constexpr int kPlainIconLoc = 203;
constexpr int kTestedVar = 5;
constexpr uint32_t kElementBlue = 0xff2040c0u;
constexpr uint32_t kIconOrange = 0xffff8000u;

using cachegen::Bytes;

CoordGrid Tile(int level, int x, int z) { return MapArea::Tile(level, x, z); }

TEST(WorldMapRules, TheLoadPercentageFollowsTheStates) {
    const int expected[] = {0, 10, 20, 50, 60, 70, 80, 90, 100};
    for (int state = 0; state <= WorldMap::LOAD_STATE_LOADED; ++state)
        EXPECT_EQ(WorldMap::LoadPercentageOf(state), expected[state]) << state;
}

TEST(WorldMapRules, ContentZoomMapsOntoTheEngineRangeAndBack) {
    struct Case {
        int content;
        float engine;
    };
    const Case cases[] = {{25, 2.0f}, {200, 16.0f}, {100, 8.0f}, {0, 2.0f}, {500, 16.0f}, {60, 4.8f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(WorldMap::ContentZoomToEngineZoom(c.content), c.engine) << c.content;
    EXPECT_EQ(WorldMap::EngineZoomToContentZoom(2.0f), 25);
    EXPECT_EQ(WorldMap::EngineZoomToContentZoom(16.0f), 200);
    EXPECT_EQ(WorldMap::EngineZoomToContentZoom(8.0f), 100);
}

TEST(WorldMapRules, AFlashRisesToHalfAlphaAndBackOnceACycle) {
    WorldMap::FlashState f;
    struct Case {
        int ticksLeft;
        uint32_t alpha;
    };
    const Case cases[] = {{50, 0}, {26, 122}, {25, 127}, {13, 66}, {1, 5}, {0, 0}};
    for (const Case& c : cases) {
        f.ticks = c.ticksLeft;
        EXPECT_EQ(f.GetFlashColourRGBA(50), 0xffff0000u | c.alpha) << c.ticksLeft;
    }
}

// The area: square (50, 50) onto itself, its origin tile (3232, 3240).
class WorldMapTest : public VillageFixture {
protected:
    struct Options {
        int advisedZoom = 25;
        int32_t underlayLengthError = 0;
        int targetSquares = 1;  // squares along x the area spans
        int pictureWidth = 0;   // of the composite and underlay pictures; 0: the area's
        bool drawing = false;   // the drawing fixture's own records
    };

    // The label font's glyph sheet is a sprite of the core's own store.
    void SetUp() override {
        cachegen::CaskFixtureGroup sheet;
        sheet.id = uint32_t(kFontGroup);
        sheet.files = {SansFont().sheet};
        m_sprites.groups.push_back(sheet);
        VillageFixture::SetUp();
    }
    void TearDown() override {
        m_map.reset();
        m_fonts.reset();
        m_helpers.reset();
        m_scene.reset();
        VillageFixture::TearDown();
    }

    static const cachegen::EngineSpriteFont& SansFont() { return test::SansElevenSpriteFont(); }

    static Bytes WorldMapDefaultsRecord() {
        Bytes r;
        const auto p4 = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8) r.push_back(uint8_t(v >> s));
        };
        const auto rot = [](uint32_t rgba) { return rgba >> 8 | rgba << 24; };  // stored 0xAARRGGBB
        r.push_back(1);
        p4(uint32_t(kAreaId));
        r.push_back(2);
        p4(rot(kF2PColour));
        r.push_back(3);
        p4(rot(kOutlineColour));
        r.push_back(7);
        p4(rot(kShadowColour));
        for (int zoom = 0; zoom < 5; ++zoom) {
            for (int size = 0; size < 3; ++size) {
                r.push_back(uint8_t(100 + 8 * zoom + size));
                r.push_back(uint8_t(kFontGroup >> 8));
                r.push_back(uint8_t(kFontGroup));
            }
        }
        r.push_back(0);
        return r;
    }

    // Tiles of the square: walls of location type 0 in shapes 0, 2, 9 and
    // 3; zone column 0 free to play.
    static Bytes AreaData(const Options& o) {
        cachegen::EngineWorldMapAreaBlock square;
        square.squareX = 50;
        square.squareZ = 50;
        square.freeColumns[0] = 0xff;
        const auto wall = [](int shape, int rotation) {
            cachegen::EngineWorldMapTile t;
            t.levels = {{{0, shape, rotation}}};
            return t;
        };
        square.tiles[{2, 2}] = wall(0, 0);
        square.tiles[{10, 10}] = wall(2, 1);
        square.tiles[{20, 5}] = wall(9, 1);
        square.tiles[{30, 30}] = wall(3, 0);
        // A scene icon, whatever its shape, and a location naming an element.
        cachegen::EngineWorldMapTile icons;
        icons.levels = {{{kIconLoc, 3, 2}, {kIconLoc, 0, 1}, {kElementLoc, 10, 0}}};
        square.tiles[{12, 50}] = icons;
        // Two levels, the second's location on level 1, with the extra value.
        cachegen::EngineWorldMapTile two;
        two.levels = {{}, {{0, 0, 3}}};
        two.withDecoration = true;
        square.tiles[{40, 41}] = two;
        if (o.drawing) {
            // The resized icon unturned and turned a quarter, the plain one.
            const auto icon = [](int loc, int rotation) {
                cachegen::EngineWorldMapTile t;
                t.levels = {{{loc, 10, rotation}}};
                return t;
            };
            square.tiles[{28, 52}] = icon(kResizedIconLoc, 0);
            square.tiles[{36, 52}] = icon(kResizedIconLoc, 1);
            square.tiles[{44, 52}] = icon(kPlainIconLoc, 0);
        }
        return cachegen::EncodeEngineWorldMapAreaData({square});
    }

    static std::vector<uint32_t> UnderlayColours(int width, int height) {
        std::vector<uint32_t> colours(size_t(width) * size_t(height));
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x) colours[size_t(row) * size_t(width) + size_t(x)] = uint32_t(row * 4) << 16 | uint32_t(x * 4) << 8 | 0x40;
        return colours;
    }

    void Adjust(tvk::test::EngineArchives& archives, const Options& o) {
        cachegen::EngineMapAreaSource area;
        area.uniqueName = "village";
        area.name = "The Village";
        area.originX = 3232;
        area.originZ = 3240;
        area.advisedZoom = o.advisedZoom;
        const int last = 3200 + 64 * o.targetSquares - 1;
        area.subareas = {{0, {3200, 3200, last, 3263}, {3200, 3200, last, 3263}}};
        std::vector<cachegen::EngineCompositeSquare> squares;
        for (int i = 0; i < o.targetSquares; ++i) squares.push_back({0, 1, 50 + i, 50, 0, 50 + i, 50});
        const Bytes composite = cachegen::EncodeEngineCompositeMap(squares, {}, 1, 1);
        const int width = o.pictureWidth > 0 ? o.pictureWidth : 64 * o.targetSquares;
        const Bytes png = cachegen::EncodeEngineWorldMapPicture(width, 64, UnderlayColours(width, 64));
        // Tile (3, 5) a full overlay; tile (6, 2) a blended one; tile (9, 9)
        // names shape 0, which has no mask (its tile keeps the ground).
        const Bytes underlay = cachegen::EncodeEngineWorldMapUnderlay(
            png,
            {{uint32_t(5 * width + 3), 0xff112233u, 0xff445566u, false, 1},
             {uint32_t(2 * width + 6), 0x80ffffffu, 0x80ffffffu, true, 1},
             {uint32_t(9 * width + 9), 0xff0000ffu, 0xff0000ffu, false, 0}},
            o.underlayLengthError);
        cachegen::CaskFixtureArchive& map = archives[uint8_t(CaskArchive::CASK_WORLDMAPDATA->GetArchiveID())];
        map.groups = {{.id = 0, .fileIds = {uint32_t(kAreaId)}, .files = {cachegen::EncodeEngineMapAreaDetails(area)}},
                      {.id = 1, .fileIds = {uint32_t(kAreaId)}, .files = {composite}},
                      {.id = 2, .fileIds = {uint32_t(kAreaId)}, .files = {png}},
                      {.id = 4, .fileIds = {uint32_t(kAreaId)}, .files = {underlay}}};
        archives[uint8_t(CaskArchive::CASK_WORLDMAPAREADATA->GetArchiveID())].groups = {
            {.id = 7, .fileIds = {0}, .files = {AreaData(o)}, .nameHash = cachegen::NameHash("village")}};
        // The same element twice on one tile, an unknown type and one
        // outside the area.
        std::vector<cachegen::EngineMapLabel> staticElements = {{0, 3204, 3220, kShownElement, false},
                                                                {0, 3204, 3220, kShownElement, false},
                                                                {0, 3211, 3221, 9, false},
                                                                {0, 100, 100, kShownElement, false}};
        if (o.drawing) {
            staticElements.insert(staticElements.end(), {{0, 3216, 3240, kFlashingElement, false},
                                                         {0, 3248, 3240, kSquaresElement, false},
                                                         {0, 3216, 3216, kVarElement, false},
                                                         {0, 3248, 3216, kOtherVarElement, false}});
        }
        const Bytes labels = cachegen::EncodeEngineMapLabels(staticElements);
        archives[uint8_t(CaskArchive::CASK_WORLDMAPLABELS->GetArchiveID())].groups = {
            {.id = 2, .fileIds = {0}, .files = {labels}, .nameHash = cachegen::NameHash("village")}};
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups)
            if (g.id == uint32_t(DefaultsGroup::WORLDMAP)) g.files = {WorldMapDefaultsRecord()};
        cachegen::MapElementRecord shown;
        shown.flags = 3;
        shown.text = "Well";
        shown.textSize = 1;
        shown.textColour = 0xffffff;
        shown.category = 4;
        cachegen::MapElementRecord hidden;
        hidden.flags = 0;
        cachegen::CaskFixtureArchive& locs = archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())];
        cachegen::LocRecord iconLoc;
        iconLoc.raw = {102, 0, uint8_t(kIcon), 97, 101, 1, 105};
        cachegen::LocRecord elementLoc;
        elementLoc.raw = {107, 0, uint8_t(kShownElement)};
        for (cachegen::CaskFixtureGroup& g : locs.groups) {
            if (g.id != 0) continue;
            g.fileIds.push_back(uint32_t(kIconLoc));
            g.files.push_back(cachegen::EncodeEngineLoc(iconLoc));
            g.fileIds.push_back(uint32_t(kElementLoc));
            g.files.push_back(cachegen::EncodeEngineLoc(elementLoc));
        }
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        // The icon's record: a sprite id the store does not hold.
        config.groups.push_back({.id = CaskConfigGroup::MSITYPE->GetGroupID(),
                                 .fileIds = {uint32_t(kIcon)},
                                 .files = {{1, 0x01, 0x00, 0}}});
        cachegen::CaskFixtureGroup elements{.id = CaskConfigGroup::MELTYPE->GetGroupID(),
                                            .fileIds = {uint32_t(kShownElement), uint32_t(kHiddenElement)},
                                            .files = {cachegen::EncodeMapElement(shown), cachegen::EncodeMapElement(hidden)}};
        if (o.drawing) AddDrawingRecords(archives, elements);
        config.groups.push_back(elements);
        std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    }

    // The drawing fixture's element, icon, location, variable and sprite
    // records; `elements` is the element group still to be served.
    static void AddDrawingRecords(tvk::test::EngineArchives& archives, cachegen::CaskFixtureGroup& elements) {
        const auto element = [](int id, std::optional<uint16_t> flashSprite, std::vector<uint8_t> test) {
            cachegen::MapElementRecord r;
            r.sprite = uint16_t(kElementSprite);
            r.flags = 1;
            r.flashSprite = flashSprite;
            r.raw = std::move(test);
            return std::pair{uint32_t(id), cachegen::EncodeMapElement(r)};
        };
        const auto varTest = [](int32_t min, int32_t max) {
            const auto p4 = [](std::vector<uint8_t>& b, int32_t v) {
                for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
            };
            std::vector<uint8_t> b = {9, 0xff, 0xff, 0, uint8_t(kTestedVar)};
            p4(b, min);
            p4(b, max);
            return b;
        };
        for (const auto& [id, record] : {element(kFlashingElement, uint16_t(kFlashSprite), {}),
                                         element(kSquaresElement, std::nullopt, {}),
                                         element(kVarElement, std::nullopt, varTest(1, 9)),
                                         element(kOtherVarElement, std::nullopt, varTest(20, 30))}) {
            elements.fileIds.push_back(id);
            elements.files.push_back(record);
        }
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())].groups) {
            if (g.id != 0) continue;
            cachegen::LocRecord resized;
            resized.raw = {14, 1, 15, 3, 102, 0, uint8_t(kResizedIcon), 97};
            cachegen::LocRecord plain;
            plain.raw = {102, 0, uint8_t(kPlainIcon), 105};
            g.fileIds.insert(g.fileIds.end(), {uint32_t(kResizedIconLoc), uint32_t(kPlainIconLoc)});
            g.files.insert(g.files.end(), {cachegen::EncodeEngineLoc(resized), cachegen::EncodeEngineLoc(plain)});
        }
        cachegen::CaskFixtureArchive& config = archives[ConfigArchive()];
        for (cachegen::CaskFixtureGroup& g : config.groups) {
            if (g.id != CaskConfigGroup::MSITYPE->GetGroupID()) continue;
            const Bytes icon = {1, uint8_t(kIconSprite >> 8), uint8_t(kIconSprite)};
            Bytes resizedIcon = icon;
            resizedIcon.insert(resizedIcon.end(), {3, 0});
            Bytes plainIcon = icon;
            plainIcon.push_back(0);
            g.fileIds.insert(g.fileIds.end(), {uint32_t(kResizedIcon), uint32_t(kPlainIcon)});
            g.files.insert(g.files.end(), {resizedIcon, plainIcon});
        }
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        config.groups.push_back({.id = CaskConfigGroup::VAR_PLAYER->GetGroupID(),
                                 .fileIds = {uint32_t(kTestedVar)},
                                 .files = {cachegen::EncodeEngineVar(integer)}});
        // Sprites: the element's blue with a white rim, the flash sprite
        // white, the icon orange.
        const auto sprite = [](int id, int side, uint32_t colour, uint32_t rim) {
            std::vector<uint32_t> pixels;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    pixels.push_back(x == 0 || y == 0 || x == side - 1 || y == side - 1 ? rim : colour);
            return cachegen::CaskFixtureGroup{
                .id = uint32_t(id),
                .fileIds = {0},
                .files = {cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, side, side))}};
        };
        archives[uint8_t(CaskArchive::CASK_SPRITES->GetArchiveID())].groups = {
            sprite(kElementSprite, 12, kElementBlue, 0xffffffffu), sprite(kFlashSprite, 16, 0xffffffffu, 0xffffffffu),
            sprite(kIconSprite, 8, kIconOrange, kIconOrange)};
    }

    void Start() { Start(Options{}); }
    void Start(const Options& o) {
        std::vector<const CaskConfigGroup*> loaded = {CaskConfigGroup::MSITYPE};
        if (o.drawing) loaded.push_back(CaskConfigGroup::VAR_PLAYER);
        ASSERT_NO_FATAL_FAILURE(StartVillage(false, [&](tvk::test::EngineArchives& a) { Adjust(a, o); }, loaded,
                                             {CaskConfigGroup::MELTYPE}));
        if (IsSkipped()) return;
        m_scene = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
        m_fonts = std::make_unique<graphics::FontManager>(&m_core->GetTextureManager().GetSpriteAtlasManager(),
                                                          m_provider, nullptr, nullptr,
                                                          m_packs->Settings(kSpritesArchive));
        m_fonts->LoadMetricsRecord(uint32_t(kFontGroup),
                                   tvk::make_shared<Packet>(cachegen::EncodeEngineFontMetrics(SansFont().record)));
        ASSERT_TRUE(Serve([&] {
            const shared_ptr<graphics::Font>& font = m_fonts->GetFont(kFontGroup);
            return font && font->GetCharactersTexture() != nullptr;
        }));
        m_helpers = std::make_unique<graphics::FontHelpers>();
        m_helpers->Initialise(&m_core->GetGUIManager());
        m_map = std::make_unique<WorldMap>(*m_core, *m_scene, *m_config, *m_net, *m_fonts, *m_helpers);
        ASSERT_TRUE(Serve([&] { return m_config->GetWorldMapDefaults() != nullptr; }));
        // The area list and the labels ask for their files without urgency,
        // which the store leaves to a disk cache these tests do not have:
        // they are fetched into memory first, as an open map's would be.
        for (const auto& request :
             {std::tuple{CaskArchive::CASK_WORLDMAPDATA, 0u, uint32_t(kAreaId)},
              std::tuple{CaskArchive::CASK_WORLDMAPDATA, 1u, uint32_t(kAreaId)},
              std::tuple{CaskArchive::CASK_WORLDMAPLABELS, 2u, 0u}}) {
            // Named copies, not structured bindings: a lambda may not capture
            // those before C++20's wording, which clang 14 still enforces.
            const auto archive = std::get<0>(request);
            const uint32_t group = std::get<1>(request), file = std::get<2>(request);
            ASSERT_TRUE(Serve([&] {
                shared_ptr<Packet> f;
                return m_net->GetFile(f, *archive, group, file, &Priority::HIGH, true, false, false) ==
                       &DataStatus::READY;
            })) << archive->GetArchiveID() << ":" << group;
        }
        const DataStatus* areas = nullptr;
        ASSERT_TRUE(Serve([&] { return (areas = m_scene->GetMapAreaList().LoadData()) == &DataStatus::READY; }))
            << areas->name;
    }
public:
    template <class Done>
    bool ServeLong(Done done) {
        for (int round = 0; round < 4; ++round)
            if (Serve(done)) return true;
        return false;
    }
    // Logic ticks until the map is loaded or its load stops.
    bool Load(const CoordGrid& player, bool all = false) {
        return ServeLong([&] {
            m_map->MainLogic(player, nullptr, all, all);
            return m_map->GetLoadState() == WorldMap::LOAD_STATE_LOADED || m_map->IsLoadStopped();
        }) && m_map->GetLoadState() == WorldMap::LOAD_STATE_LOADED;
    }

    // One frame of `draw` into a 256 x 256 picture over dark grey.
    std::vector<uint32_t> Draw(const std::function<void(graphics::GUIManager&, const math::Rect<int>&)>& draw,
                               uint32_t width = kPicture, uint32_t height = kPicture) {
        graphics::GUIManager& gui = m_core->GetGUIManager();
        m_core->BeginFrame();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, int32_t(width), int32_t(height));
        const render::DrawCallState state =
            PictureState(math::Vector4T<float>(0x20 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1.0f), width, height);
        gui.Begin(state);
        draw(gui, {0, 0, int(width), int(height)});
        gui.End();
        std::vector<uint32_t> picture = Picture();
        m_core->OnEndFrame();
        return picture;
    }
    static std::string Golden(const std::vector<uint32_t>& picture, const char* name, int width = kPicture,
                              int height = kPicture) {
        return WorldGoldenMismatch(test::golden::ToRgba(picture.data(), width, height), width, height, name);
    }
    static uint32_t At(const std::vector<uint32_t>& picture, int x, int y, int width = kPicture) {
        return picture[size_t(y) * size_t(width) + size_t(x)] & 0xffffffu;
    }
    static constexpr int kPicture = 256;

    // The loaded map at zoom 8 (32 pixels a zone, 4 a tile) on grid (32,
    // 30): the map's left edge at x 0 and its bottom at y 250 of the
    // picture, so grid (x, z) is at (4x, 250 - 4z).
    void OpenAtZoomEight(const PlayerVarDomain* vars) {
        const CoordGrid player = Tile(0, 3210, 3220);
        m_map->SetMap(kAreaId, -1, -1, false);
        ASSERT_TRUE(Load(player));
        m_map->SetZoomLevel(100);
        m_map->JumpToTargetCoord(Tile(0, 3232, 3230), true);
        for (int i = 0; i < 30; ++i) m_map->MainLogic(player, vars, false, false);
        ASSERT_FLOAT_EQ(m_map->GetCurrentZoom(), 8.0f);
    }
    // Frames of the main view for a member, the store served between them,
    // until the ground picture and the drawing fixture's sprites are ready;
    // the last picture.
    std::vector<uint32_t> DrawWhenReady() {
        const auto main = [&](graphics::GUIManager& gui, const math::Rect<int>& rect) {
            m_map->MainDraw(gui, rect, true);
        };
        const auto ready = [&](const ConfigSprites::Sprite& s) { return s && s->IsReady(); };
        const auto isReady = [&] {
            const auto& textures = m_map->GetTerrainTextures();
            const shared_ptr<MapElementType>& flashing = m_config->GetConfig<MapElementType>(kFlashingElement);
            const shared_ptr<MSIType>& icon = m_config->GetConfig<MSIType>(kPlainIcon);
            return textures.size() == 1 && ready(textures[0].sprite) && flashing &&
                   ready(flashing->GetSprite(*m_core, false)) && ready(flashing->GetFlashSprite(*m_core)) && icon &&
                   ready(icon->GetSprite(*m_core, tvk::Rotation90(0), false));
        };
        // A draw asks for what is missing; a frame of the store brings it.
        // The two frames are not nested.
        bool done = false;
        for (int frame = 0; frame < 300 && !done; ++frame) {
            Draw(main);
            Serve([] { return true; });
            done = isReady();
        }
        EXPECT_TRUE(done);
        return Draw(main);
    }
    static std::string Hex(uint32_t rgb) {
        char text[16];
        std::snprintf(text, sizeof text, "%06x", rgb);
        return text;
    }
    // c blended towards opaque yellow by alpha a, as the alpha blending of
    // an 8-bit target does it.
    static uint32_t TowardsYellow(uint32_t rgb, uint32_t a) {
        const auto mix = [&](uint32_t from, uint32_t to) { return (to * a + from * (255 - a) + 127) / 255; };
        return mix((rgb >> 16) & 0xff, 0xff) << 16 | mix((rgb >> 8) & 0xff, 0xff) << 8 | mix(rgb & 0xff, 0);
    }
    static bool Within(uint32_t a, uint32_t b, int within) {
        for (int shift = 0; shift <= 16; shift += 8)
            if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > within) return false;
        return true;
    }

protected:
    std::unique_ptr<SceneManager> m_scene;
    std::unique_ptr<graphics::FontManager> m_fonts;
    std::unique_ptr<graphics::FontHelpers> m_helpers;
    std::unique_ptr<WorldMap> m_map;
};

TEST_F(WorldMapTest, AnAreaWithinOneSquareLoadsAsA64By64MapAroundThePlayer) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_EQ(m_map->GetCurrentAreaID(), kAreaId);
    EXPECT_TRUE(m_map->IsF2PLayerMap());
    EXPECT_EQ(m_map->GetLoadPercentage(), 0);
    std::vector<int> states;
    ASSERT_TRUE(Serve([&] {
        m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
        if (states.empty() || states.back() != m_map->GetLoadState()) states.push_back(m_map->GetLoadState());
        return m_map->GetLoadState() == WorldMap::LOAD_STATE_LOADED || m_map->IsLoadStopped();
    }));
    EXPECT_EQ(states.back(), WorldMap::LOAD_STATE_LOADED);
    for (size_t i = 1; i < states.size(); ++i) EXPECT_EQ(states[i], states[i - 1] + 1);
    EXPECT_EQ(m_map->GetLoadPercentage(), 100);
    EXPECT_EQ(m_map->GetOrigin(), Tile(0, 3200, 3200));
    EXPECT_EQ(m_map->GetMapWidth(), 64);
    EXPECT_EQ(m_map->GetMapHeight(), 64);
    EXPECT_EQ(m_map->GetZonesAcross(), 8);
    EXPECT_EQ(m_map->GetZonesDown(), 8);
    EXPECT_EQ(m_map->GetPlayerGridX(), 10);
    EXPECT_EQ(m_map->GetPlayerGridZ(), 20);
    EXPECT_EQ(m_map->GetCurrentGridX(), 10);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 20);
    EXPECT_FLOAT_EQ(m_map->GetCurrentZoom(), 2.0f);
    // Column 0 of zones is free; the members squares are those with no free
    // zone within a zone of them: the one square has one.
    EXPECT_TRUE(m_map->IsF2PZone(0, 5));
    EXPECT_FALSE(m_map->IsF2PZone(1, 5));
    EXPECT_TRUE(m_map->IsF2PTile(7, 63));
    EXPECT_EQ(m_map->GetMembersSquares(), std::vector<bool>{false});
    EXPECT_TRUE(m_map->IsMapSquareValid(0, 0));
    EXPECT_FALSE(m_map->IsMapSquareValid(1, 0));
    // The composite picture and the underlay.
    ASSERT_NE(m_map->GetCompositeTexture(), nullptr);
    EXPECT_EQ(m_map->GetUnderlayWidth(), 64);
    ASSERT_EQ(m_map->GetOverlayTiles().size(), 1u);
    ASSERT_EQ(m_map->GetOverlayTiles()[0].size(), 3u);
    const WorldMap::OverlayTileData& overlay = m_map->GetOverlayTiles()[0][0];
    EXPECT_EQ(overlay.x, 3);
    EXPECT_EQ(overlay.z, 5);
    EXPECT_EQ(overlay.colourA, 0x112233ffu);
    EXPECT_EQ(overlay.colourB, 0x445566ffu);
    EXPECT_TRUE(m_map->GetOverlayTiles()[0][1].blend);
}

TEST_F(WorldMapTest, TheTileDataGivesWallLinesByShapeAndTheLabelsOneElementATile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    test::LogCapture log;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    const shared_ptr<LocType>& wall = m_config->GetConfig<LocType>(0);
    ASSERT_TRUE(wall);
    ASSERT_EQ(wall->GetMapSceneIcon(), -1);
    const uint32_t colour = wall->IsActive() ? 0xcc0000ffu : 0xccccccffu;
    struct Line {
        int zone;
        float x0, z0, x1, z1;
    };
    // Zone fractions: a tile is an eighth of its zone.
    const Line expected[] = {
        {0, 0.25f, 0.25f, 0.25f, 0.375f},           // (2, 2) shape 0: west side
        {2, 0.625f, 0.625f, 0.5f, 0.75f},           // (20, 5) shape 9 r1: falling diagonal
        {9, 0.25f, 0.375f, 0.375f, 0.375f},         // (10, 10) shape 2 r1: north
        {9, 0.375f, 0.375f, 0.375f, 0.25f},         //   and east
        {5 * 8 + 5, 0.0f, 0.125f, 0.125f, 0.125f},  // (40, 41) level 1, shape 0 r3: south
    };
    std::vector<Line> got;
    const auto& zones = m_map->GetLinesByZone();
    ASSERT_EQ(zones.size(), 64u);
    for (size_t z = 0; z < zones.size(); ++z)
        for (const WorldMap::ZoneLine& l : zones[z]) {
            got.push_back({int(z), l.x0, l.z0, l.x1, l.z1});
            EXPECT_EQ(l.colour, colour);
        }
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].zone, expected[i].zone);
        EXPECT_FLOAT_EQ(got[i].x0, expected[i].x0);
        EXPECT_FLOAT_EQ(got[i].z0, expected[i].z0);
        EXPECT_FLOAT_EQ(got[i].x1, expected[i].x1);
        EXPECT_FLOAT_EQ(got[i].z1, expected[i].z1);
    }
    // Shape 3 without an icon gives nothing; the icon's type gives scene
    // icons whatever the shape, turned by the rotation plus its offset and
    // mirrored: two in zone (1, 6), tile (4, 2) of it.
    const auto& byZone = m_map->GetIconsByZone();
    for (size_t z = 0; z < byZone.size(); ++z) EXPECT_EQ(byZone[z].size(), z == 6 * 8 + 1 ? 2u : 0u) << z;
    const std::vector<WorldMap::MSIInstance>& icons = byZone[6 * 8 + 1];
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0].x, 4);
    EXPECT_EQ(icons[0].z, 2);
    EXPECT_EQ(icons[0].coord, Tile(0, 12, 50));
    EXPECT_EQ(icons[0].msiTypeId, kIcon);
    EXPECT_EQ(icons[0].locTypeId, kIconLoc);
    EXPECT_EQ(icons[0].rotation, 3);
    EXPECT_EQ(icons[1].rotation, 2);
    EXPECT_EQ(icons[0].mirrored, 1);
    // The static element is added once, at grid (4, 20); the location's
    // element at its tile.
    ASSERT_EQ(m_map->GetMapElements().size(), 2u) << [&] {
        std::string out;
        for (const auto& e : m_map->GetMapElements())
            out += std::to_string(e.typeId) + "@" + std::to_string(e.coord.level) + "," + std::to_string(e.coord.x) + "," + std::to_string(e.coord.z) + " ";
        return out;
    }();
    EXPECT_EQ(m_map->GetMapElements()[0].typeId, kShownElement);
    EXPECT_EQ(m_map->GetMapElements()[0].coord, Tile(0, 12, 50));
    EXPECT_EQ(m_map->GetMapElements()[1].typeId, kShownElement);
    EXPECT_EQ(m_map->GetMapElements()[1].coord, Tile(0, 4, 20));
    EXPECT_EQ(log.Count("Invalid (STATIC) map element in map area village at coord 0,50,50,11,21 - unknown type 9"), 1u);
    EXPECT_EQ(log.Count("Invalid map element in map area village at coord 0,1,1,36,36 - not within target area"), 1u);
    CoordGrid found;
    EXPECT_EQ(m_map->FindNearestMapElement(found, kShownElement, Tile(0, 3300, 3300)), 0);
    EXPECT_EQ(found, Tile(0, 12, 50));
    EXPECT_EQ(m_map->FindNearestMapElement(found, kShownElement, Tile(0, 3200, 3210)), 0);
    EXPECT_EQ(found, Tile(0, 4, 20));
    EXPECT_EQ(m_map->FindNearestMapElement(found, kHiddenElement, Tile(0, 3300, 3300)), -1);
}

// The player's tile outside the area and no override: the map opens on the
// area's origin tile, at the default zoom when the advised one is off the
// content range.
void OpensOnTheOriginAtZoomEight(WorldMapTest& test, std::unique_ptr<WorldMap>& map) {
    map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(test.Load(Tile(0, 100, 100)));
    EXPECT_EQ(map->GetPlayerGridX(), -1);
    EXPECT_EQ(map->GetCurrentGridX(), 32);
    EXPECT_EQ(map->GetCurrentGridZ(), 40);
    EXPECT_FLOAT_EQ(map->GetCurrentZoom(), 8.0f);
    EXPECT_FLOAT_EQ(map->GetTargetZoom(), 8.0f);
    EXPECT_EQ(map->GetZoomLevel(), 100);
}

TEST_F(WorldMapTest, APlayerOutsideTheAreaAndAnAdvisedZoomOf0OpenOnTheOriginAtEight) {
    Options o;
    o.advisedZoom = 0;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    OpensOnTheOriginAtZoomEight(*this, m_map);
}

TEST_F(WorldMapTest, AnAdvisedZoomAbove200OpensAtEight) {
    Options o;
    o.advisedZoom = 201;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    OpensOnTheOriginAtZoomEight(*this, m_map);
}

TEST_F(WorldMapTest, AnUnderlayWhosePictureLengthDoesNotMatchStopsTheLoad) {
    Options o;
    o.underlayLengthError = 1;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    EXPECT_FALSE(Load(Tile(0, 3210, 3220)));
    EXPECT_TRUE(m_map->IsLoadStopped());
    EXPECT_EQ(m_map->GetLoadState(), 7);
    EXPECT_EQ(m_map->GetLoadPercentage(), 90);
    // It stays there: more ticks change nothing.
    for (int i = 0; i < 5; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_EQ(m_map->GetLoadState(), 7);
    EXPECT_EQ(m_map->GetUnderlayWidth(), 0);
}

// The underlay is held to the area's tiles and the composite picture to the
// device's largest texture, each before it is decoded: one past, the map
// loads without that picture, and the decoder's warning is the one line.
TEST_F(WorldMapTest, PicturesPastWhatTheMapTakesAreRefusedAtTheirHeaders) {
    Options o;
    o.pictureWidth = 65;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    {
        test::LogCapture log;
        m_map->SetMap(kAreaId, -1, -1, false);
        ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
        EXPECT_NE(m_map->GetCompositeTexture(), nullptr);
        EXPECT_EQ(m_map->GetUnderlayWidth(), 0);
        EXPECT_EQ(log.Count("PNG picture of 65 x 64 refused"), 1u);
        EXPECT_FALSE(log.Contains("Failed to decode"));
    }
    tvk::test::CapsOverride caps;
    caps.Get().m_MaxTextureSize = 64;
    test::LogCapture log;
    m_map->CloseMap();
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    EXPECT_EQ(m_map->GetCompositeTexture(), nullptr);
    EXPECT_EQ(log.Count("PNG picture of 65 x 64 refused"), 2u);
    EXPECT_FALSE(log.Contains("Failed to decode"));
}

TEST_F(WorldMapTest, AnOverrideOpensTheMapThereAndIsUsedOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, 3250, 3205, true);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    EXPECT_EQ(m_map->GetCurrentGridX(), 50);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 5);
    m_map->CloseMap();
    EXPECT_EQ(m_map->GetLoadState(), 0);
    EXPECT_TRUE(m_map->GetMapElements().empty());
}

// Movement, flashing and filters on the loaded map.
TEST_F(WorldMapTest, FlashesEndAfterTheirLoopsAndDragsStopAtTheLastTile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    const CoordGrid player = Tile(0, 3210, 3220);
    m_map->SetMapElementFlashing(kShownElement);
    for (int tick = 1; tick <= 149; ++tick) m_map->MainLogic(player, nullptr, false, false);
    ASSERT_EQ(m_map->GetTypeFlashes().count(kShownElement), 1u);
    EXPECT_EQ(m_map->GetTypeFlashes().at(kShownElement).loops, 1);
    m_map->MainLogic(player, nullptr, false, false);
    EXPECT_TRUE(m_map->GetTypeFlashes().empty());
    m_map->SetFlashPerpetual(true);
    m_map->SetMapElementCategoryFlashing(4);
    for (int tick = 0; tick < 400; ++tick) m_map->MainLogic(player, nullptr, false, false);
    EXPECT_EQ(m_map->GetCategoryFlashes().size(), 1u);
    m_map->StopCurrentFlashes();
    EXPECT_TRUE(m_map->GetCategoryFlashes().empty());

    // Zoom 2: u = 8 pixels a zone, one tile a pixel. A drag far past the
    // east and south edges stops at the last tile.
    m_map->DoDragStart(100, 100);
    m_map->DoDrag(100 - 500, 100 - 500);
    EXPECT_EQ(m_map->GetCurrentGridX(), 63);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 0);
    m_map->DoDrag(100 + 5, 100 + 500);
    EXPECT_EQ(m_map->GetCurrentGridX(), 10 - 5);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 63);
    // CheckGridPosition allows the width itself.
    m_map->JumpToTargetCoord(Tile(0, 3200 + 64, 3200 + 80), true);
    EXPECT_EQ(m_map->GetCurrentGridX(), 64);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 64);
    // A jump that is not instant glides an eighth of the way a tick.
    m_map->JumpToTargetCoord(Tile(0, 3200, 3200 + 64), false);
    m_map->MainLogic(player, nullptr, false, false);
    EXPECT_EQ(m_map->GetCurrentGridX(), 64 - 8);
    for (int i = 0; i < 100; ++i) m_map->MainLogic(player, nullptr, false, false);
    EXPECT_EQ(m_map->GetCurrentGridX(), 0);
    // A zoom change stops the pan and steps by a tenth.
    m_map->JumpToTargetCoord(Tile(0, 3232, 3264), false);
    m_map->SetZoomLevel(200);
    EXPECT_EQ(m_map->GetTargetGridX(), 0);
    m_map->MainLogic(player, nullptr, false, false);
    EXPECT_FLOAT_EQ(m_map->GetCurrentZoom(), 2.2f);
    for (int i = 0; i < 40; ++i) m_map->MainLogic(player, nullptr, false, false);
    EXPECT_FLOAT_EQ(m_map->GetCurrentZoom(), 16.0f);
    EXPECT_EQ(m_map->GetZoomLevel(), 200);
}

TEST_F(WorldMapTest, FiltersAnswerForTheirKindsAndTheRenderCacheFollowsThem) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    m_map->SetTimeMs(1000);
    m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    shared_ptr<MapElementType> type;
    EXPECT_TRUE(m_map->ShouldRenderMapElementTypeCache(type, kShownElement));
    bool disabled = true;
    EXPECT_FALSE(m_map->SetTypeDisabled(3, true));
    EXPECT_FALSE(m_map->GetTypeDisabled(disabled, 3));
    EXPECT_FALSE(m_map->SetTypeDisabled(-1, true));
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_TRUE(m_map->GetTypeDisabled(disabled, kind));
        EXPECT_FALSE(disabled);
    }
    EXPECT_FALSE(m_map->SetTextSizeDisabled(3, true));
    // The element's text size 1 switched off: not drawn, from the next tick
    // (the setter drops the cache's time).
    EXPECT_TRUE(m_map->SetTextSizeDisabled(1, true));
    m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_FALSE(m_map->ShouldRenderMapElementTypeCache(type, kShownElement));
    m_map->SetTextSizeDisabled(1, false);
    m_map->SetMapElementCategoryDisabled(4, true);
    m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_FALSE(m_map->ShouldRenderMapElementTypeCache(type, kShownElement));
    m_map->SetMapElementCategoryDisabled(4, false);
    m_map->SetMapElementDisabled(kShownElement, true);
    m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_FALSE(m_map->ShouldRenderMapElementTypeCache(type, kShownElement));
    m_map->SetMapElementDisabled(kShownElement, false);
    m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_TRUE(m_map->ShouldRenderMapElementTypeCache(type, kShownElement));
    EXPECT_FALSE(m_map->ShouldRenderMapElementType(type, nullptr, kHiddenElement));
}

TEST_F(WorldMapTest, GroundPicturesAreAveragedAtZoomTwoAndBlocksOfEightAtSixteen) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    EXPECT_EQ(m_map->GetDesiredTerrainTextureSize(), 32);
    const std::vector<uint32_t> colours = UnderlayColours(64, 64);
    // The underlay's row r holds red 4r, green 4x.
    const std::vector<uint8_t> small = m_map->GenerateTerrainTexture(0, 0, 32);
    ASSERT_EQ(small.size(), 32u * 32u * 4u);
    // Pixel (column 10, row 20) averages underlay rows 40-41, columns 20-21.
    const uint8_t* p = &small[(20 * 32 + 10) * 4];
    EXPECT_EQ(p[0], (160 + 164) / 2);
    EXPECT_EQ(p[1], (80 + 84) / 2);
    EXPECT_EQ(p[2], 0x40);
    EXPECT_EQ(p[3], 255);
    // The overlay of tile (3, 5), shape 1 (whole) at size 32: pixel (1, 29).
    const uint8_t* o = &small[(29 * 32 + 1) * 4];
    EXPECT_EQ(o[0], 0x44);
    EXPECT_EQ(o[1], 0x55);
    EXPECT_EQ(o[2], 0x66);

    m_map->SetZoomLevel(200);
    for (int i = 0; i < 40; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    EXPECT_EQ(m_map->GetDesiredTerrainTextureSize(), 512);
    const std::vector<uint8_t> big = m_map->GenerateTerrainTexture(0, 0, 512);
    ASSERT_EQ(big.size(), 512u * 512u * 4u);
    // Tile (20, 22) (underlay row 41) fills the 8 x 8 block at column 160, row 328.
    for (int dy = 0; dy < 8; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            const uint8_t* q = &big[(size_t(328 + dy) * 512 + size_t(160 + dx)) * 4];
            ASSERT_EQ(q[0], 164) << dx << "," << dy;
            ASSERT_EQ(q[1], 80) << dx << "," << dy;
        }
    }
    // The blended overlay of tile (6, 2): white at alpha 0x80 over the
    // underlay's row 61, column 6 (red 244, green 24).
    const uint8_t* b = &big[(size_t(61 * 8) * 512 + size_t(6 * 8)) * 4];
    EXPECT_EQ(b[0], (255 * 128 + 244 * 127) / 256);
    EXPECT_EQ(b[1], (255 * 128 + 24 * 127) / 256);
    EXPECT_EQ(b[3], 255);
    // Tile (9, 9), of no shape, keeps the underlay's row 54, column 9.
    const uint8_t* n = &big[(size_t(54 * 8) * 512 + size_t(9 * 8)) * 4];
    EXPECT_EQ(n[0], 54 * 4);
    EXPECT_EQ(n[1], 9 * 4);
}

// Screen positions back to source tiles and overview clicks on the loaded
// map at zoom 8; the config provider's record count.
TEST_F(WorldMapTest, ScreenPositionsAndOverviewClicksFindTheirTiles) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    uint32_t count = 0;
    EXPECT_EQ(m_config->GetConfigSize<MapElementType>(count), &DataStatus::READY);
    EXPECT_EQ(count, 2u);
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    m_map->SetZoomLevel(100);
    m_map->JumpToTargetCoord(Tile(0, 3232, 3230), true);
    for (int i = 0; i < 30; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    // u = 32: the map's left edge at x 0, its bottom at y 250; 4 pixels a tile.
    const math::Rect<int> rect{0, 0, 256, 256};
    struct Case {
        int x, y;
        bool found;
        int tileX, tileZ;
    };
    const Case cases[] = {{0, 250, true, 3200, 3200}, {40, 170, true, 3210, 3220}, {42, 171, true, 3211, 3220},
                          {250, 0, true, 3263, 3263}, {-1, 100, false, 0, 0},     {100, 251, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        CoordGrid out;
        ASSERT_EQ(m_map->GetSourceCoordAtScreenPosition(out, c.x, c.y, rect), c.found);
        if (c.found) {
            EXPECT_EQ(out, Tile(0, c.tileX, c.tileZ));
        }
    }
    // A square map: the click's fractions are the grid's, z from the bottom.
    m_map->DoOverviewClick(0.25f, 0.25f);
    EXPECT_EQ(m_map->GetCurrentGridX(), 16);
    EXPECT_EQ(m_map->GetCurrentGridZ(), 48);
    EXPECT_EQ(m_map->GetTargetGridZ(), 48);
}

// The main view at zoom 8 (32 pixels a zone: the whole map fills the
// picture) for a free player on the free-to-play layer map: the ground
// pictures, the wall line and the labelled element of the free zone
// column, the other zones shaded in the layer's colour with its outline
// along the column.
TEST_F(WorldMapTest, TheMainViewDrawsTheGroundLinesShadingAndLabels) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    m_map->SetZoomLevel(100);
    m_map->JumpToTargetCoord(Tile(0, 3232, 3230), true);
    for (int i = 0; i < 30; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    ASSERT_FLOAT_EQ(m_map->GetCurrentZoom(), 8.0f);
    ASSERT_EQ(m_map->GetDesiredTerrainTextureSize(), 256);
    const auto main = [&](graphics::GUIManager& gui, const math::Rect<int>& rect) { m_map->MainDraw(gui, rect, false); };
    std::vector<uint32_t> picture;
    ASSERT_TRUE(FramesUntil([&] {
        picture = Draw(main);
        const auto& textures = m_map->GetTerrainTextures();
        return textures.size() == 1 && textures[0].sprite && textures[0].sprite->IsReady();
    }));
    picture = Draw(main);
    EXPECT_EQ(m_map->GetVisibleZones().size(), 64u);
    EXPECT_EQ(m_map->GetTerrainTextures()[0].size, 256);
    ASSERT_EQ(m_map->GetMapElements().size(), 2u);
    EXPECT_EQ(m_map->GetMapElements()[1].hidden, 0);
    EXPECT_GT(m_map->GetMapElements()[1].width, 10);
    EXPECT_EQ(Golden(picture, "worldmap_main.png"), "");
    // The free column (x below 32 pixels) is the ground unshaded; the rest
    // is shaded over it.
    EXPECT_NE(At(picture, 16, 128), At(picture, 200, 128));
}

// The map's clock set back below the stamp of its ground picture: the
// picture is kept, and the main view draws on as before, at zoom 8 and
// after a change to zoom 16 that makes the picture again at 512 pixels.
TEST_F(WorldMapTest, AClockSetBackKeepsTheGroundPictureAndTheViewDrawsOn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(OpenAtZoomEight(nullptr));
    const auto main = [&](graphics::GUIManager& gui, const math::Rect<int>& rect) { m_map->MainDraw(gui, rect, false); };
    const auto ready = [&] {
        const auto& textures = m_map->GetTerrainTextures();
        return textures.size() == 1 && textures[0].sprite && textures[0].sprite->IsReady();
    };
    m_map->SetTimeMs(100000);
    ASSERT_TRUE(FramesUntil([&] {
        Draw(main);
        return ready();
    }));
    const std::vector<uint32_t> before = Draw(main);
    const shared_ptr<graphics::SpriteAtlasReference> sprite = m_map->GetTerrainTextures()[0].sprite;
    m_map->SetTimeMs(1000);
    for (int i = 0; i < 3; ++i) {
        const std::vector<uint32_t> after = Draw(main);
        ASSERT_EQ(m_map->GetTerrainTextures().size(), 1u);
        EXPECT_EQ(m_map->GetTerrainTextures()[0].sprite, sprite);
        EXPECT_EQ(after, before) << "frame " << i;
    }
    m_map->SetZoomLevel(200);
    for (int i = 0; i < 40; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    m_map->SetTimeMs(500);
    ASSERT_TRUE(FramesUntil([&] {
        Draw(main);
        const auto& textures = m_map->GetTerrainTextures();
        return ready() && textures[0].size == 512;
    }));
    const std::vector<uint32_t> zoomed = Draw(main);
    EXPECT_NE(zoomed, before);
}

// Two squares across at zoom 16 (512 pixels a square, half of one in the
// view): the west square's picture, out of view since the map moved east,
// stays for its keeping time even when the clock is set back below its
// stamp, and the view moved back draws it again.
TEST_F(WorldMapTest, APictureOutOfViewIsKeptWhenTheClockIsSetBack) {
    Options o;
    o.targetSquares = 2;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    const CoordGrid player = Tile(0, 3210, 3220);
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(player));
    m_map->SetZoomLevel(200);
    for (int i = 0; i < 40; ++i) m_map->MainLogic(player, nullptr, false, false);
    ASSERT_FLOAT_EQ(m_map->GetCurrentZoom(), 16.0f);
    const auto main = [&](graphics::GUIManager& gui, const math::Rect<int>& rect) { m_map->MainDraw(gui, rect, false); };
    const auto readyAt = [&](int squareX) {
        for (const auto& t : m_map->GetTerrainTextures())
            if (t.squareX == squareX && t.sprite && t.sprite->IsReady() && t.size == 512) return true;
        return false;
    };
    const auto lookAt = [&](int tileX, uint64_t now) {
        m_map->JumpToTargetCoord(Tile(0, tileX, 3232), true);
        m_map->SetTimeMs(now);
        return FramesUntil([&] {
            Draw(main);
            return readyAt(tileX >= 3264 ? 1 : 0);
        });
    };
    ASSERT_TRUE(lookAt(3232, 100000));
    const std::vector<uint32_t> west = Draw(main);
    ASSERT_TRUE(lookAt(3296, 100050));
    ASSERT_EQ(m_map->GetTerrainTextures().size(), 2u);
    // Back below both stamps: the west square is out of view, not old.
    m_map->SetTimeMs(1000);
    Draw(main);
    EXPECT_EQ(m_map->GetTerrainTextures().size(), 2u);
    EXPECT_TRUE(readyAt(0));
    ASSERT_TRUE(lookAt(3232, 1050));
    EXPECT_EQ(Draw(main), west);
    // Its keeping time out of view still runs from the clock's new place.
    ASSERT_TRUE(lookAt(3296, 1100));
    m_map->SetTimeMs(1100 + WorldMap::TERRAIN_TEXTURE_KEEP_MS + 1);
    Draw(main);
    EXPECT_FALSE(readyAt(0));
}

// The loading view half way: a box with the bar at 50 and the text.
TEST_F(WorldMapTest, TheLoadingViewShowsTheBarAndTheText) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Serve([&] {
        m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
        return m_map->GetLoadState() == 3;
    }));
    ASSERT_EQ(m_map->GetLoadPercentage(), 50);
    const std::vector<uint32_t> picture = Draw(
        [&](graphics::GUIManager& gui, const math::Rect<int>& rect) {
            m_map->MainDrawLoading(gui, rect, &Language::DE, kFontGroup);
        },
        320, 64);
    // The box of 304 x 34 centred at (8, 15): its 2-pixel outline, the bar
    // from x 10 for 150 pixels and 31 high, the text white over them.
    EXPECT_EQ(At(picture, 8, 30, 320), 0x8c1111u);
    EXPECT_EQ(At(picture, 20, 20, 320), 0x8c1111u);
    EXPECT_EQ(At(picture, 300, 20, 320), 0x000000u);
    EXPECT_EQ(At(picture, 4, 4, 320), 0x000000u);
    int white = 0;
    for (int y = 15; y < 49; ++y)
        for (int x = 100; x < 220; ++x) white += At(picture, x, y, 320) == 0xffffffu ? 1 : 0;
    EXPECT_GT(white, 20);
    EXPECT_EQ(Golden(picture, "worldmap_loading.png", 320, 64), "");
}

// The overview of the square map fills the picture; the view rectangle of
// the last main draw and a flashing element's square are drawn over it.
TEST_F(WorldMapTest, TheOverviewShowsTheCompositePictureTheViewAndFlashingElements) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_map->SetMap(kAreaId, -1, -1, false);
    ASSERT_TRUE(Load(Tile(0, 3210, 3220)));
    m_map->SetZoomLevel(200);
    for (int i = 0; i < 40; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    m_map->SetMapElementFlashing(kShownElement);
    for (int i = 0; i < 25; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
    // A main view of 128 x 128 at zoom 16 (64 pixels a zone) shows a
    // quarter of the map across.
    Draw([&](graphics::GUIManager& gui, const math::Rect<int>&) { m_map->MainDraw(gui, {0, 0, 128, 128}, true); });
    const std::vector<uint32_t> picture =
        Draw([&](graphics::GUIManager& gui, const math::Rect<int>& rect) { m_map->MainDrawOverview(gui, rect); });
    EXPECT_EQ(Golden(picture, "worldmap_overview.png"), "");
    // The composite picture's corner: underlay row 0 (red 0) at the top.
    EXPECT_EQ(At(picture, 1, 1), 0x000040u);
}

// Scene icons on the main view at zoom 8: the resized icon takes its
// location type's 1 x 3 tiles (4 x 12 pixels), turned with its location to
// 3 x 1, lifted by 0.35 of its height; the plain icon its padded sprite's
// 10 pixels times u / 8 and a quarter (10 x 10, the orange 8 x 8 inside).
// The sprite itself is the same for every turn and the mirror flag.
TEST_F(WorldMapTest, SceneIconsAreSizedByTheirLocationTypeAndTurnOrBySprite) {
    Options o;
    o.drawing = true;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(OpenAtZoomEight(nullptr));
    const std::vector<uint32_t> picture = DrawWhenReady();
    const auto& zones = m_map->GetIconsByZone();
    ASSERT_EQ(zones[6 * 8 + 3].size(), 1u);
    ASSERT_EQ(zones[6 * 8 + 4].size(), 1u);
    ASSERT_EQ(zones[6 * 8 + 5].size(), 1u);
    EXPECT_EQ(zones[6 * 8 + 3][0].rotation, 0);
    EXPECT_EQ(zones[6 * 8 + 4][0].rotation, 1);
    EXPECT_EQ(zones[6 * 8 + 5][0].mirrored, 1);
    struct Icon {
        const char* name;
        int column;         // the zone column's left edge
        int x, y, w, h;     // the drawn rectangle
        int shownW, shownH;  // at least this much of it orange
    };
    // Zone row 6's bottom edge is at 250 - 6 x 32 = 58; local tile (4, 4).
    const Icon icons[] = {
        {"resized, unturned", 96, 96 + 16 - 1, 58 - 6 - 20 - 4 + 2, 4, 12, 4, 9},
        {"resized, turned", 128, 128 + 16 - 1, 58 - 2 - 20 - 1 + 2, 12, 4, 9, 4},
        {"plain", 160, 160 + 16 - 1, 58 - 5 - 20 + 2, 10, 10, 8, 8},
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        int minX = kPicture, minY = kPicture, maxX = -1, maxY = -1;
        for (int y = 0; y < 64; ++y)
            for (int x = icon.column; x < icon.column + 32; ++x) {
                if (!Within(At(picture, x, y), kIconOrange & 0xffffff, 8)) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        ASSERT_GE(maxX, 0);
        EXPECT_GE(minX, icon.x);
        EXPECT_GE(minY, icon.y);
        EXPECT_LT(maxX, icon.x + icon.w);
        EXPECT_LT(maxY, icon.y + icon.h);
        EXPECT_GE(maxX - minX + 1, icon.shownW);
        EXPECT_GE(maxY - minY + 1, icon.shownH);
    }
}

// Flashing at two phases: the alpha of the yellow rises over the first
// half of the 50 ticks (51 after 10, 127 after 25). An element whose type
// has a flash sprite gets that sprite over its own, tinted yellow, and no
// squares; one without gets five yellow squares around it, 0 to 7 pixels
// out, the outermost ring covered once.
TEST_F(WorldMapTest, FlashingElementsAreDrawnAtTheirPhase) {
    Options o;
    o.drawing = true;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(OpenAtZoomEight(nullptr));
    const std::vector<uint32_t> still = DrawWhenReady();
    const shared_ptr<MapElementType>& flashing = m_config->GetConfig<MapElementType>(kFlashingElement);
    const int w = flashing->GetSprite(*m_core, false)->GetWidth();
    const int fw = flashing->GetFlashSprite(*m_core)->GetWidth();
    const int fh = flashing->GetFlashSprite(*m_core)->GetHeight();
    const int sh = flashing->GetSprite(*m_core, false)->GetTotalHeight();
    const int tw = flashing->GetFlashSprite(*m_core)->GetTotalWidth();
    const int th = flashing->GetFlashSprite(*m_core)->GetTotalHeight();
    // Anchors: the flashing element at grid (16, 40), the squares' at (48, 40).
    const int ax = 64, ay = 250 - 160, bx = 192;
    // The flash sprite's middle, over the element's own sprite.
    const int fx = ax - tw / 2 + fw / 2, fy = ay - (th / 2 + sh) / 2 + fh / 2;
    ASSERT_NE(At(still, fx, fy), At(still, 4, 4));
    // A pixel of the outermost ring only, level with the anchor.
    const int ring = -(w / 2) - 6;
    m_map->SetMapElementFlashing(kFlashingElement);
    m_map->SetMapElementFlashing(kSquaresElement);
    struct Phase {
        int ticks;
        uint32_t alpha;
        const char* golden;
    };
    const Phase phases[] = {{10, 51, "worldmap_flash_rising.png"}, {15, 127, "worldmap_flash_peak.png"}};
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.golden);
        for (int i = 0; i < phase.ticks; ++i) m_map->MainLogic(Tile(0, 3210, 3220), nullptr, false, false);
        ASSERT_EQ(m_map->GetTypeFlashes().at(kFlashingElement).GetFlashColourRGBA(50), 0xffff0000u | phase.alpha);
        const std::vector<uint32_t> picture = DrawWhenReady();
        const uint32_t tinted = TowardsYellow(At(still, fx, fy), phase.alpha);
        EXPECT_TRUE(Within(At(picture, fx, fy), tinted, 3)) << Hex(At(picture, fx, fy)) << " for " << Hex(tinted);
        const uint32_t ringed = TowardsYellow(At(still, bx + ring, ay), phase.alpha);
        EXPECT_TRUE(Within(At(picture, bx + ring, ay), ringed, 3))
            << Hex(At(picture, bx + ring, ay)) << " for " << Hex(ringed);
        // No squares around the element with a flash sprite.
        EXPECT_EQ(At(picture, ax + ring, ay), At(still, ax + ring, ay));
        EXPECT_EQ(Golden(picture, phase.golden), "");
    }
}

// The element list and the drawn elements with a player's variables:
// element 4 shows while variable 5 is 1 to 9, element 5 while it is 20 to
// 30; the others have no test. A hidden element is marked so and leaves no
// pixels.
TEST_F(WorldMapTest, TheElementListAndTheDrawnElementsFollowThePlayersVariables) {
    Options o;
    o.drawing = true;
    ASSERT_NO_FATAL_FAILURE(Start(o));
    if (IsSkipped()) return;
    PlayerVarDomain vars;
    vars.SetConfigProvider(m_config.get());
    ASSERT_TRUE(Serve([&] { return m_config->GetVarType(VarDomainType::PLAYER, kTestedVar) != nullptr; }));
    const shared_ptr<VarType>& var = m_config->GetVarType(VarDomainType::PLAYER, kTestedVar);
    ASSERT_NO_FATAL_FAILURE(OpenAtZoomEight(&vars));
    // The instances in their order: the location's element, then the
    // static ones.
    std::vector<int> all;
    for (const WorldMap::MapElementInstance& e : m_map->GetMapElements()) all.push_back(e.typeId);
    ASSERT_EQ(all, (std::vector<int>{kShownElement, kShownElement, kFlashingElement, kSquaresElement, kVarElement,
                                     kOtherVarElement}));
    struct Case {
        int value;
        bool first, second;
    };
    const Case cases[] = {{0, false, false}, {3, true, false}, {25, false, true}, {10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        vars.SetVarValue(var, VarValue(int32_t(c.value)));
        std::vector<int> listed;
        for (const WorldMap::MapElementInstance* e = &m_map->GetMapElementListStart(vars); e->typeId != -1;
             e = &m_map->GetMapElementListNext(vars)) {
            listed.push_back(e->typeId);
        }
        std::vector<int> expected = {kShownElement, kShownElement, kFlashingElement, kSquaresElement};
        if (c.first) expected.push_back(kVarElement);
        if (c.second) expected.push_back(kOtherVarElement);
        EXPECT_EQ(listed, expected);
        shared_ptr<MapElementType> type;
        EXPECT_EQ(m_map->ShouldRenderMapElementType(type, &vars, kVarElement), c.first);
        EXPECT_EQ(m_map->ShouldRenderMapElementType(type, &vars, kOtherVarElement), c.second);
        // The render decisions are made again after their 10 seconds.
        m_map->SetTimeMs(m_map->NowMs() + WorldMap::RENDER_CACHE_MS + 1);
        m_map->MainLogic(Tile(0, 3210, 3220), &vars, false, false);
        const std::vector<uint32_t> picture = DrawWhenReady();
        const std::vector<WorldMap::MapElementInstance>& elements = m_map->GetMapElements();
        EXPECT_EQ(elements[4].hidden, c.first ? 0 : 1);
        EXPECT_EQ(elements[5].hidden, c.second ? 0 : 1);
        EXPECT_EQ(elements[2].hidden, 0);
        // The element's blue at its anchor: grid (16, 16) and (48, 16).
        const uint32_t blue = kElementBlue & 0xffffff;
        EXPECT_EQ(Within(At(picture, 64, 250 - 64), blue, 8), c.first) << Hex(At(picture, 64, 250 - 64));
        EXPECT_EQ(Within(At(picture, 192, 250 - 64), blue, 8), c.second) << Hex(At(picture, 192, 250 - 64));
    }
}

}  // namespace
}  // namespace tvk::game
