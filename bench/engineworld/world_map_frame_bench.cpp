// One frame of the engine world map at zoom 16 (512 pixels a map square)
// over a large area, 8 x 8 map squares, in a 1024 x 768 view: the ground
// pictures of the visible squares, the wall lines of every visible zone,
// the members-only shading of the free-to-play layer and the labelled map
// elements, drawn and waited for on the device. The baseline draws as many
// textured quads through the GUI manager into the same view: as many as
// the frame's vertex bytes would make ("quads"), tiling the view, with the
// area's composite picture as their texture.
//
// The area and its files come from our encoders (details, composite map,
// labels, area data, composite picture, underlay with overlays) beside the
// run fixture's village records (the wall's location type) in the test
// world's newer store; the label font is the sans typeface at 11 pixels.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cachegen/db_record_encoder.h"
#include "cachegen/engine_font_encoder.h"
#include "cachegen/engine_worldmap_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "cachegen/worldmap_geography_encoder.h"
#include "engineworld/store_stack_scene.h"
#include "game/marrow5/engineworld/testsupport/village_engine.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/worldmap/world_map.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int kAreaId = 11;
constexpr int kSquares = 8;       // map squares each way
constexpr int kFirstSquare = 40;  // the area's south-west square
constexpr int kFirstTile = kFirstSquare * 64;
constexpr int kTiles = kSquares * 64;
constexpr uint32_t kFontGroup = 900;
constexpr uint32_t kSpritesArchive = 63;
constexpr int kElement = 0;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const char* const kAreaName = "quarters";

// The world-map defaults: this area as the free-to-play layer map, its
// shading, outline and drop-shadow colours (stored 0xAARRGGBB), and every
// label font the one sans font.
cachegen::Bytes WorldMapDefaultsRecord() {
    cachegen::Bytes r;
    const auto entry = [&](uint8_t opcode, uint32_t value) {
        r.push_back(opcode);
        for (int shift = 24; shift >= 0; shift -= 8) r.push_back(uint8_t(value >> shift));
    };
    entry(1, uint32_t(kAreaId));
    entry(2, 0x80000000u);  // translucent black
    entry(3, 0xffffff00u);  // yellow
    entry(7, 0xc0000000u);
    for (int band = 0; band < 5; ++band) {
        for (int size = 0; size < 3; ++size) {
            r.insert(r.end(), {uint8_t(100 + 8 * band + size), uint8_t(kFontGroup >> 8), uint8_t(kFontGroup)});
        }
    }
    r.push_back(0);
    return r;
}

// Each square: its four western zone columns free to play; in every zone
// a straight wall, a corner (two lines) and a diagonal of the village's
// wall type.
std::vector<cachegen::EngineWorldMapAreaBlock> AreaBlocks() {
    std::vector<cachegen::EngineWorldMapAreaBlock> blocks;
    for (int sx = 0; sx < kSquares; ++sx) {
        for (int sz = 0; sz < kSquares; ++sz) {
            cachegen::EngineWorldMapAreaBlock block;
            block.squareX = kFirstSquare + sx;
            block.squareZ = kFirstSquare + sz;
            for (int column = 0; column < 4; ++column) block.freeColumns[size_t(column)] = 0xff;
            for (int zx = 0; zx < 8; ++zx) {
                for (int zz = 0; zz < 8; ++zz) {
                    const auto wall = [&](int x, int z, int shape, int rotation) {
                        cachegen::EngineWorldMapTile tile;
                        tile.levels = {{{0, shape, rotation}}};
                        block.tiles[{zx * 8 + x, zz * 8 + z}] = tile;
                    };
                    wall(1, 1, 0, 0);
                    wall(4, 2, 2, 1);
                    wall(6, 6, 9, 0);
                }
            }
            blocks.push_back(block);
        }
    }
    return blocks;
}

// A pattern of ground colours, one a tile, row 0 the northern edge.
std::vector<uint32_t> GroundColours() {
    std::vector<uint32_t> colours(size_t(kTiles) * kTiles);
    for (int row = 0; row < kTiles; ++row) {
        for (int x = 0; x < kTiles; ++x) {
            colours[size_t(row) * kTiles + size_t(x)] =
                uint32_t(0x30 + (x * 3 + row) % 64) << 16 | uint32_t(0x60 + (x ^ row) % 96) << 8 | 0x30;
        }
    }
    return colours;
}

// One overlaid tile a zone, shaped, every other one blended.
std::vector<cachegen::EngineWorldMapOverlayTile> Overlays() {
    std::vector<cachegen::EngineWorldMapOverlayTile> overlays;
    for (int zx = 0; zx < kTiles / 8; ++zx) {
        for (int zz = 0; zz < kTiles / 8; ++zz) {
            const int x = zx * 8 + 3, z = zz * 8 + 5;
            const bool blend = (zx + zz) % 2 == 1;
            overlays.push_back({uint32_t(z * kTiles + x), blend ? 0x80c0c0c0u : 0xff806040u, 0xff404040u, blend,
                                uint8_t(1 + (zx + zz) % 8)});
        }
    }
    return overlays;
}

// The area's files, the defaults and the element's record over the village's.
void AddAreaArchives(tvk::test::EngineArchives& archives) {
    cachegen::EngineMapAreaSource area;
    area.uniqueName = kAreaName;
    area.name = "The Quarters";
    area.originX = kFirstTile + kTiles / 2;
    area.originZ = kFirstTile + kTiles / 2;
    area.advisedZoom = 200;  // engine zoom 16
    const int last = kFirstTile + kTiles - 1;
    area.subareas = {{0, {kFirstTile, kFirstTile, last, last}, {kFirstTile, kFirstTile, last, last}}};
    std::vector<cachegen::EngineCompositeSquare> squares;
    for (int sx = 0; sx < kSquares; ++sx) {
        for (int sz = 0; sz < kSquares; ++sz) {
            const int x = kFirstSquare + sx, z = kFirstSquare + sz;
            squares.push_back({0, 1, x, z, 0, x, z});
        }
    }
    const cachegen::Bytes png = cachegen::EncodeEngineWorldMapPicture(kTiles, kTiles, GroundColours());
    cachegen::CaskFixtureArchive& map = archives[uint8_t(CaskArchive::CASK_WORLDMAPDATA->GetArchiveID())];
    map.groups = {
        {.id = 0, .fileIds = {uint32_t(kAreaId)}, .files = {cachegen::EncodeEngineMapAreaDetails(area)}},
        {.id = 1, .fileIds = {uint32_t(kAreaId)}, .files = {cachegen::EncodeEngineCompositeMap(squares, {}, 1, 1)}},
        {.id = 2, .fileIds = {uint32_t(kAreaId)}, .files = {png}},
        {.id = 4, .fileIds = {uint32_t(kAreaId)}, .files = {cachegen::EncodeEngineWorldMapUnderlay(png, Overlays())}}};
    archives[uint8_t(CaskArchive::CASK_WORLDMAPAREADATA->GetArchiveID())].groups = {
        {.id = 3,
         .fileIds = {0},
         .files = {cachegen::EncodeEngineWorldMapAreaData(AreaBlocks())},
         .nameHash = cachegen::NameHash(kAreaName)}};
    // A labelled element every second zone each way.
    std::vector<cachegen::EngineMapLabel> labels;
    for (int x = 4; x < kTiles; x += 16) {
        for (int z = 4; z < kTiles; z += 16) labels.push_back({0, kFirstTile + x, kFirstTile + z, kElement, false});
    }
    archives[uint8_t(CaskArchive::CASK_WORLDMAPLABELS->GetArchiveID())].groups = {
        {.id = 2,
         .fileIds = {0},
         .files = {cachegen::EncodeEngineMapLabels(labels)},
         .nameHash = cachegen::NameHash(kAreaName)}};
    for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
        if (g.id == uint32_t(DefaultsGroup::WORLDMAP)) g.files = {WorldMapDefaultsRecord()};
    }
    cachegen::MapElementRecord well;
    well.flags = 3;  // shown on the world map and listed
    well.text = "Well";
    well.textSize = 1;
    well.textColour = 0xffffff;
    well.category = 4;
    cachegen::CaskFixtureArchive& config = archives[uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID())];
    config.groups.push_back({.id = CaskConfigGroup::MELTYPE->GetGroupID(),
                             .fileIds = {uint32_t(kElement)},
                             .files = {cachegen::EncodeMapElement(well)}});
    std::sort(config.groups.begin(), config.groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
}

const cachegen::EngineSpriteFont& SansFont() {
    static const cachegen::EngineSpriteFont font = [] {
        cachegen::TypefaceFont face;
        std::string error;
        if (!cachegen::RasteriseTypeface(cachegen::kSansTypeface, 11, face, error)) std::abort();
        return cachegen::EngineSpriteFontFromTypeface(face);
    }();
    return font;
}

// The label font's glyph sheet, a sprite group of the core's own store.
std::map<uint32_t, cachegen::CaskFixtureArchive> CoreArchives() {
    std::map<uint32_t, cachegen::CaskFixtureArchive> archives = bench::PlainModelArchives();
    cachegen::CaskFixtureArchive& sprites = archives[kSpritesArchive];
    sprites.groups.push_back({.id = kFontGroup, .fileIds = {0}, .files = {SansFont().sheet}});
    return archives;
}

struct WorldMapScene : bench::StoreStackScene {
    WorldMapScene() : StoreStackScene("tvk_world_map_frame_bench.XXXXXX", CoreArchives()) { failure = Start(); }
    // What was made over the store goes before it; the core last.
    ~WorldMapScene() {
        map.reset();
        fonts.reset();
        helpers.reset();
        scene.reset();
        render::RenderTargets::SafeReset(targets);
    }

    std::string Start() {
        graphics::MW7Core& core = *store.m_core;
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        std::string error;
        if (!tvk::test::AddVillageDescriptionArchives(archives, error)) return error;
        AddAreaArchives(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        strategies[CaskConfigGroup::MELTYPE->GetGroupID()] = configtype::PRELOAD_PACKED;
        error = stack.Start(
            archives, strategies, [](testworld::World&) {}, [&](auto done) { return Serve(done); });
        if (!error.empty()) return error;
        scene =
            std::make_unique<SceneManager>(stack.net.get(), &core, stack.config.get(), nullptr, stack.builder.get());
        fonts = std::make_unique<graphics::FontManager>(&core.GetTextureManager().GetSpriteAtlasManager(),
                                                        store.m_provider.get(), nullptr, nullptr,
                                                        store.m_set.GetByArchiveID(kSpritesArchive));
        fonts->LoadMetricsRecord(kFontGroup,
                                 tvk::make_shared<Packet>(cachegen::EncodeEngineFontMetrics(SansFont().record)));
        if (!Serve([&] {
                const shared_ptr<graphics::Font>& font = fonts->GetFont(kFontGroup);
                return font && font->GetCharactersTexture() != nullptr;
            })) {
            const DataStatus* sheet = store.m_provider->FileReady(*store.m_set.GetByArchiveID(kSpritesArchive),
                                                                  kFontGroup, 0, &Priority::HIGHEST, true);
            const DataStatus* material =
                store.m_provider->FileReady(*store.m_set.GetByArchiveID(64), 0, 0, &Priority::HIGHEST, true);
            return std::string("the label font never loaded: sheet ") + (sheet ? sheet->name : "null") + ", font " +
                   (fonts->GetFont(kFontGroup) ? "made" : "none") + " material " + (material ? material->name : "null");
        }
        helpers = std::make_unique<graphics::FontHelpers>();
        helpers->Initialise(&core.GetGUIManager());
        map = std::make_unique<WorldMap>(core, *scene, *stack.config, *stack.net, *fonts, *helpers);
        if (!Serve([&] { return stack.config->GetWorldMapDefaults() != nullptr; })) return "no world-map defaults";
        // The area list and the labels ask for their files without urgency,
        // which the store leaves to a disk cache this run has not: they are
        // fetched into memory first, as an open map's would be.
        for (const auto& request : {std::tuple{CaskArchive::CASK_WORLDMAPDATA, 0u, uint32_t(kAreaId)},
                                    std::tuple{CaskArchive::CASK_WORLDMAPDATA, 1u, uint32_t(kAreaId)},
                                    std::tuple{CaskArchive::CASK_WORLDMAPLABELS, 2u, 0u}}) {
            // Named copies: clang 14 lets no lambda capture a structured binding.
            const auto archive = std::get<0>(request);
            const uint32_t group = std::get<1>(request), file = std::get<2>(request);
            if (!Serve([&] {
                    shared_ptr<Packet> f;
                    return stack.net->GetFile(f, *archive, group, file, &Priority::HIGH, true, false, false) ==
                           &DataStatus::READY;
                }))
                return "the store never served " + std::to_string(archive->GetArchiveID()) + ":" +
                       std::to_string(group);
        }
        if (!Serve([&] { return scene->GetMapAreaList().LoadData() == &DataStatus::READY; })) return "no area list";
        map->SetMap(kAreaId, -1, -1, false);
        const CoordGrid player = MapArea::Tile(0, kFirstTile + kTiles / 2, kFirstTile + kTiles / 2);
        if (!Serve(
                [&] {
                    map->MainLogic(player, nullptr, false, false);
                    return map->GetLoadState() == WorldMap::LOAD_STATE_LOADED || map->IsLoadStopped();
                },
                8) ||
            map->GetLoadState() != WorldMap::LOAD_STATE_LOADED)
            return "the area never loaded (state " + std::to_string(map->GetLoadState()) + ")";
        if (map->GetCurrentZoom() != 16.0f) return "the map did not open at zoom 16";

        render::Texture::Desc colour;
        colour.m_Width = kWidth;
        colour.m_Height = kHeight;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        targets = make_shared<render::RenderTargets>();
        if (!targets->Create("WorldMapFrame", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0))
            return "no view targets";
        viewport.m_Width = kWidth;
        viewport.m_Height = kHeight;
        // The visible squares' ground pictures made and uploaded, as in a
        // steady frame.
        if (!store.Ticks([&] {
                stack.Service();
                Frame();
                const auto& textures = map->GetTerrainTextures();
                if (textures.empty()) return false;
                for (const WorldMap::TerrainUnderlayTexture& t : textures)
                    if (!t.sprite || !t.sprite->IsReady() || t.size != 512) return false;
                return true;
            }))
            return "the ground pictures never became ready";
        return "";
    }

    // One GUI scope into the view, `draw` inside it, then waited for on the
    // device; the vertex and index bytes it handed over.
    template <class Draw>
    uint64_t Scope(Draw draw) {
        graphics::MW7Core& core = *store.m_core;
        graphics::GUIManager& gui = core.GetGUIManager();
        core.BeginFrame();
        gui.SetProjection(graphics::ProjectionMode::PROJECTION_CUSTOM, kWidth, kHeight);
        render::DrawCallState state;
        state.GetOutputMergerState().SetRenderTargets(targets.get());
        state.GetOutputMergerState().SetViewports(&viewport, 1);
        gui.Begin(state);
        draw(gui);
        gui.End();
        const uint64_t bytes = gui.BytesUploadedThisFrame();
        uint8_t texel[4] = {};
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(targets.get(), texel, render::FORMAT_R8G8B8A8_UNORM,
                                                                   0, 0, 0, 0, 1, 1);
        benchmark::DoNotOptimize(texel);
        core.OnEndFrame();
        return bytes;
    }
    uint64_t Frame() {
        return Scope([&](graphics::GUIManager& gui) { map->MainDraw(gui, {0, 0, kWidth, kHeight}, false); });
    }
    // `count` quads tiling the view, textured with the composite picture.
    uint64_t Quads(int count) {
        return Scope([&](graphics::GUIManager& gui) {
            int across = 1;
            while (across * across < count) ++across;
            const int w = (kWidth + across - 1) / across, h = (kHeight + across - 1) / across;
            for (int i = 0; i < count; ++i) {
                const int x = (i % across) * w, y = (i / across) * h;
                gui.AddTexturedRectangle(x, y, w, h, 0xffffffffu, 0.0f, 0.0f, 1.0f, 1.0f, map->GetCompositeTexture(),
                                         graphics::GUIManager::BLEND_ALPHA);
            }
            gui.Render();
        });
    }

    std::unique_ptr<SceneManager> scene;
    std::unique_ptr<graphics::FontManager> fonts;
    std::unique_ptr<graphics::FontHelpers> helpers;
    std::unique_ptr<WorldMap> map;
    shared_ptr<render::RenderTargets> targets;
    render::Viewport viewport;
    std::string failure;
};

void BM_WorldMapFrameAtZoom16AgainstAsManyGUIQuads(benchmark::State& state) {
    WorldMapScene scene;
    if (tvk::bench::SkipRunIf(state, scene.failure)) return;
    // The frame's bytes in quads of the GUI manager's own size.
    const uint64_t frameBytes = scene.Frame();
    constexpr int kProbe = 256;
    const uint64_t probeBytes = scene.Quads(kProbe);
    const int quads = probeBytes > 0 ? int((frameBytes * kProbe + probeBytes / 2) / probeBytes) : 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { scene.Frame(); }, [&] { scene.Quads(quads); }, tvk::bench::RoundClock::Wall);
    size_t lines = 0;
    for (const WorldMap::ZoneDetails& zone : scene.map->GetVisibleZones())
        lines += scene.map->GetLinesByZone()[size_t(zone.index)].size();
    // Elements drawn last frame: shown and placed inside the view.
    size_t labels = 0;
    for (const WorldMap::MapElementInstance& e : scene.map->GetMapElements())
        labels += e.hidden == 0 && e.x < kWidth && e.y < kHeight && e.x + e.width > 0 && e.y + e.height > 0 ? 1 : 0;
    state.counters["quads"] = double(quads);
    state.counters["frame_bytes"] = double(frameBytes);
    state.counters["visible_zones"] = double(scene.map->GetVisibleZones().size());
    state.counters["ground_pictures"] = double(scene.map->GetTerrainTextures().size());
    state.counters["lines"] = double(lines);
    state.counters["elements_drawn"] = double(labels);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldMapFrameAtZoom16AgainstAsManyGUIQuads)->Unit(benchmark::kMicrosecond);

}  // namespace
