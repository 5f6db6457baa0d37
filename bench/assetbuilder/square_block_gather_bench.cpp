// What one view's gather decides for a 3 x 3 block of map squares before
// anything is queued: the roof masks of every combined location's sections
// (which sections the render level's roof removal hides) and each terrain
// level's list of render chunks to draw. Two views a round: the forward
// view (roofs above level 1 off) and the minimap. Against a plain loop over
// the same sections and chunks that only copies a bit per section and the
// chunk ids into lists, in the same run.
// Needs a display (xvfb-run): terrain patches and combined locations are
// made over a real engine core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "marrow7/empty_store_core.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

constexpr int FIRST_SQUARE = 50, SQUARES = 3;
// Per square: combined locations of the four levels, each of this many
// sections, and roof chunks on every upper terrain level.
constexpr int COMBINED_PER_SQUARE = 8, SECTIONS = 120, ROOF_CHUNKS = 24;

class TypedPass final : public graphics::RenderPass {
public:
    explicit TypedPass(graphics::RenderPassType type) : RenderPass(type) {}
    void Render(graphics::MW7Core&, const render::DrawCallState&, graphics::EffectManager&,
                const graphics::SceneViewData&, graphics::DrawableQueue&) override {}
};

class SquareBlock {
public:
    SquareBlock() : m_store("block_gather_benchXXXXXX"), m_minimapPass(graphics::RenderPassType::MINIMAP) {
        graphics::MW7Core& core = *m_store.m_core;
        m_world = tvk::make_shared<tvk::test::TerrainSquareWorld>();
        MapSquareStatusGrid& squares = m_world->GetMapSquares();
        squares.Resize(FIRST_SQUARE, FIRST_SQUARE + SQUARES - 1, FIRST_SQUARE, FIRST_SQUARE + SQUARES - 1);
        for (int sx = 0; sx < SQUARES; ++sx) {
            for (int sz = 0; sz < SQUARES; ++sz) {
                MapSquareStatus& status = squares.At(FIRST_SQUARE + sx, FIRST_SQUARE + sz);
                auto ground = tvk::make_shared<test::TerrainSquare>(FIRST_SQUARE + sx, FIRST_SQUARE + sz);
                status.mapSquare = ground;
                // Houses: blocks of tiles whose roofs stay (flag 8) among open ground.
                for (int level = 0; level < 4; ++level) {
                    for (int x = 0; x < 64; ++x) {
                        for (int z = 0; z < 64; ++z) {
                            if ((x / 8 + z / 8 + level) % 3 == 0) ground->SetTileLink(level, x, z, 8);
                        }
                    }
                }
                status.status = &DataStatus::READY;
                MakeTerrain(core, FIRST_SQUARE + sx, FIRST_SQUARE + sz);
                for (int c = 0; c < COMBINED_PER_SQUARE; ++c) MakeCombined(core, FIRST_SQUARE + sx, FIRST_SQUARE + sz, c);
            }
        }
        m_forward.RenderPassPushBack(&core.GetScenePasses()->m_forwardLightingPass);
        m_minimap.RenderPassPushBack(&m_minimapPass);
        m_lit.m_kind = RoofChunkView::Kind::LIT_OR_REFLECTION;
        m_lit.m_renderLevel = 1;
        m_map.m_kind = RoofChunkView::Kind::MINIMAP;
        m_plainMasks.resize(m_combined.size() * SECTIONS);
    }
    ~SquareBlock() {
        m_combined.clear();
        m_terrains.clear();
        m_world.reset();
    }

    // One forward view and one minimap view of the whole block.
    void GatherViews() {
        for (const graphics::SceneViewData* view : {&m_forward, &m_minimap}) {
            const RoofChunkView& roofs = view == &m_forward ? m_lit : m_map;
            for (const std::unique_ptr<Terrain>& terrain : m_terrains) {
                for (int level = 0; level < Terrain::LEVELS; ++level) {
                    benchmark::DoNotOptimize(terrain->CalculateRemoveRoofChunks(m_chunks, level, roofs));
                }
            }
            for (const shared_ptr<CombinedLocation>& combined : m_combined) {
                benchmark::DoNotOptimize(combined->CalculateSectionsToRender(*view));
            }
        }
    }
    // The same chunks and sections, each copied once, per view.
    void PlainLoop() {
        for (int view = 0; view < 2; ++view) {
            for (const std::unique_ptr<Terrain>& terrain : m_terrains) {
                for (int level = 0; level < Terrain::LEVELS; ++level) {
                    m_chunks.clear();
                    const graphics::TerrainPatch* patch = terrain->GetTerrainPatch(level);
                    if (patch == nullptr) continue;
                    for (const auto& [id, chunk] : patch->GetRenderChunks()) {
                        if (chunk.m_triangleCount > 0 && m_chunks.size() < m_chunks.capacity()) {
                            m_chunks.push_back(uint8_t(id));
                        }
                    }
                    benchmark::DoNotOptimize(m_chunks.data());
                }
            }
            size_t i = 0;
            for (const shared_ptr<CombinedLocation>& combined : m_combined) {
                for (const CombinedLocation::Section& section : combined->GetSections()) {
                    m_plainMasks[i++] = uint8_t(section.level > view ? CombinedLocation::HIDE_ROOF : 0);
                }
            }
            benchmark::DoNotOptimize(m_plainMasks.data());
        }
    }

private:
    void MakeTerrain(graphics::MW7Core& core, int squareX, int squareZ) {
        TerrainInputData input;
        input.m_mapSquareX = squareX;
        input.m_mapSquareZ = squareZ;
        auto terrain = std::make_unique<Terrain>(graphics::GraphNode::Create(), m_world, input, &core);
        BuildTerrainResultData result;
        for (int level = 0; level < Terrain::LEVELS; ++level) {
            auto data = tvk::make_shared<BuildTerrainResultLevelData>();
            data->m_heights = tvk::make_shared<TerrainCornerArray<int32_t>>(size_t(Terrain::SIDE),
                                                                      std::vector<int32_t>(Terrain::SIDE, -960 * level));
            data->m_vertices.resize(6 * size_t(ROOF_CHUNKS + 1));
            data->m_vertexPositions.resize(data->m_vertices.size());
            data->m_gridResolution = 64;
            data->m_gridSize = 128;
            data->m_renderChunks[0] = {.m_firstVertex = 0, .m_tileCount = 1, .m_triangleCount = 2};
            // Roof chunks on the upper levels, each over a rectangle of tiles.
            for (int id = 1; level > 0 && id <= ROOF_CHUNKS; ++id) {
                const int x = (id * 7) % 56, z = (id * 13) % 56;
                data->m_renderChunks[id] = {.m_firstVertex = 6 * id, .m_tileCount = 4, .m_triangleCount = 2,
                                            .m_minX = x, .m_maxX = x + 7, .m_minZ = z, .m_maxZ = z + 7};
            }
            data->m_bounds = math::AABB(math::Vector3T<float>(0.0f, 0.0f, 0.0f),
                                        math::Vector3T<float>(8192.0f, 100.0f, 8192.0f));
            result.m_levels[size_t(level)] = data;
        }
        terrain->TakeJobResult(result, nullptr);
        m_terrains.push_back(std::move(terrain));
    }

    void MakeCombined(graphics::MW7Core& core, int squareX, int squareZ, int index) {
        std::vector<CombinedLocation::Section> sections(SECTIONS);
        for (int i = 0; i < SECTIONS; ++i) {
            CombinedLocation::Section& s = sections[size_t(i)];
            s.externalId = i;
            s.level = (index + i) % 4;
            s.renderLevel = s.level;
            s.maxRemoveRoofLevel = i % 5 == 0 ? -1 : 3;  // a few never lose their roof
            s.tileX = squareX * 64 + (index * 8 + i) % 64;
            s.tileZ = squareZ * 64 + (i * 3) % 64;
            s.width = s.length = 1 + i % 2;
            s.locData = LocData(LocShape(i % 2 == 0 ? 10 : 12), Rotation90::NONE, math::RotTransScale());
        }
        graphics::GraphNode* node = graphics::GraphNode::Create();
        auto combined = CombinedLocation::Pool::MakeShared(core, node, m_world, true, false, false, false,
                                                           tvk::make_shared<graphics::Model>(), sections);
        node->SetEntity(combined.get());
        m_combined.push_back(combined);
    }

    // Declared first so it goes last: what follows was made with its core.
    bench::EmptyStoreCore m_store;
    TypedPass m_minimapPass;
    shared_ptr<WorldBase> m_world;
    std::vector<std::unique_ptr<Terrain>> m_terrains;
    std::vector<shared_ptr<CombinedLocation>> m_combined;
    graphics::SceneViewData m_forward, m_minimap;
    RoofChunkView m_lit, m_map;
    graphics::RenderChunkIDList m_chunks;
    std::vector<uint8_t> m_plainMasks;
};

void BM_BlockGatherRoofMasksAndChunksPerView(benchmark::State& state) {
    SquareBlock block;
    tvk::bench::CompareWithBaseline(state, [&] { block.GatherViews(); }, [&] { block.PlainLoop(); });
}
BENCHMARK(BM_BlockGatherRoofMasksAndChunksPerView)->Unit(benchmark::kMicrosecond);

}  // namespace
