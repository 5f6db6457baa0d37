#pragma once
// Test helper: the engine minimap over the village of the test world's
// store, made on the core of the village fixture; frames of it inside core
// frames (optionally inside a GUI scope of a host's), its targets read back
// as RGBA rows, and the village's squares built and the minimap finished
// around a player near their shared corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/minimap/mini_map.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/types/map_element_type.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"

namespace tvk::game {
namespace {

constexpr float kSquare = 8192.0f;
constexpr float kTile = 128.0f;

// The fine position of a tile's corner, on level 0.
CoordFine AtTile(int tileX, int tileZ) { return CoordFine(0, float(tileX) * kTile, 0.0f, float(tileZ) * kTile); }

// A map element record of `id` decoded from its fields, the end marker
// added.
shared_ptr<MapElementType> DecodedElement(BaseConfigTypeList* list, int id, std::vector<uint8_t> bytes) {
    bytes.push_back(0);
    return DecodeRecord<MapElementType>(std::move(bytes), id, list);
}

// A record of a map element shown on both maps with a 2 x 2 tile green
// square polygon outlined in red, and with `var` a variable test on it.
shared_ptr<MapElementType> PolygonElement(bool var) {
    std::vector<uint8_t> bytes = {7, 3, 15, 4, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 0, 0, 0, 2,
                                  0xff, 0x00, 0xff, 0x00, 1, 0xff, 0xff, 0x00, 0x00, 0, 0, 0, 0};
    if (var) bytes.insert(bytes.end(), {9, 0xff, 0xff, 0, 5, 0, 0, 0, 1, 0, 0, 0, 9});
    return DecodedElement(nullptr, 3, bytes);
}

// A record of the element list shown on both maps as sprite 500, with the
// given own minimap icon scale (0: none given) and, with `var`, a variable
// test that cannot pass without a domain.
shared_ptr<MapElementType> SpriteElement(BaseConfigTypeList* list, int iconScale, bool var) {
    std::vector<uint8_t> bytes = {7, 3, 1, 0x01, 0xF4};
    if (iconScale > 0) bytes.insert(bytes.end(), {28, uint8_t(iconScale)});
    if (var) bytes.insert(bytes.end(), {9, 0xff, 0xff, 0, 5, 0, 0, 0, 1, 0, 0, 0, 9});
    return DecodedElement(list, 4, bytes);
}

class MiniMapTest : public VillageMapSquareTest {
protected:
    void TearDown() override {
        m_miniMap.reset();
        m_scene.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        MiniMap::DEBUG_ISOLATE_TILE = false;
        MiniMap::DEBUG_TILE_PROGRESS = false;
        MiniMap::DEBUG_BASE_RT = false;
        MiniMap::DEBUG_BASE_DEPTH_BUFFER = false;
        MiniMap::DEBUG_COMPOSITE_RT = false;
        if (m_core) m_core->GetScaleManager().ResetInterfaceResolutionOverride();
        MiniMap::MINIMAP_RENDER_FORMAT = render::FORMAT_R5G6B5_UNORM;
        MiniMap::MINIMAP_COMPOSITING_FORMAT = render::FORMAT_R5G6B5_UNORM;
        VillageMapSquareTest::TearDown();
    }
    // Made once a test; it primes pooled render buffers for the device as
    // it reports itself then.
    void MakeScene() {
        if (m_scene) return;
        m_scene = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
    }
    void Make(int width, int height, int elementScale = 4, PlayerVarDomain* vars = nullptr) {
        MakeScene();
        m_miniMap.reset();
        m_miniMap = std::make_unique<MiniMap>(*m_core, *m_config, *m_scene, vars, width, height, elementScale);
    }
    // Opaque rows of the composite: the columns and rows between the first
    // and the last pixel matching `is`, as (width, height); 0, 0 for none.
    template <class Is>
    static std::pair<int, int> Extent(const std::vector<uint8_t>& rgba, int side, Is is) {
        int minX = side, maxX = -1, minY = side, maxY = -1;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const uint8_t* p = &rgba[size_t(y * side + x) * 4];
                if (!is(p)) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        return maxX < 0 ? std::make_pair(0, 0) : std::make_pair(maxX - minX + 1, maxY - minY + 1);
    }
    // A world without squares whose main scene has been drawn.
    static shared_ptr<World> EmptyWorld() {
        shared_ptr<World> world = tvk::make_shared<World>();
        world->SetMainSceneDrawn(true);
        return world;
    }
    // A 200 x 200 minimap over a world without squares, after the six
    // frames at `centre` that finish the 16 squares around it.
    shared_ptr<World> SettledEmptyWorld(const CoordFine& centre) {
        Make(200, 200);
        const shared_ptr<World> world = EmptyWorld();
        for (int i = 0; i < 6; ++i) Frame(world, centre);
        return world;
    }
    // One minimap frame inside a core frame; the clock moves 20 ms a
    // frame, so the 250 ms refresh comes every thirteenth frame.
    // With `host`, inside a GUI scope of the host's open on that state.
    void Frame(const shared_ptr<World>& world, const CoordFine& position, float zoom = 2.0f,
               const std::function<void(MiniMap&, const CoordFine&)>& layer = {},
               const render::DrawCallState* host = nullptr, float angle = 0.0f) {
        m_core->BeginFrame();
        if (host != nullptr) m_core->GetGUIManager().Begin(*host);
        m_miniMap->MainDraw(++m_frame, m_time += 20, world, position, angle, zoom, layer);
        if (host != nullptr) m_core->GetGUIManager().End();
        m_core->OnEndFrame();
    }
    static std::vector<std::pair<int, int>> Squares(const MiniMap::StateList& list) {
        std::vector<std::pair<int, int>> out;
        for (const MiniMap::MapSquareState& s : list) out.emplace_back(s.x, s.z);
        return out;
    }
    // A colour texture as RGBA rows, through a copy into an 8-bit target.
    std::vector<uint8_t> Pixels(const render::Texture* texture) {
        if (texture == nullptr) return {};
        // The copy draws with the primitive programs, which the application frame makes.
        if (PrimitiveShaderFamily::InstancePtr() == nullptr) {
            m_madeFamily = true;
            if (!PrimitiveShaderFamily::Create()) return {};
        }
        const uint32_t side = texture->GetDesc().m_Width;
        render::Texture::Desc colour;
        colour.m_Width = side;
        colour.m_Height = side;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        auto copy = make_shared<render::RenderTargets>();
        if (!copy->Create("MiniMapCopy", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0)) return {};
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        render::DrawCallState state;
        m_core->GetRenderToTexture().RenderTextureToQuad(context, state, copy.get(), texture,
                                                        &render::BuiltinStates::Instance().m_PointClampSamplerState,
                                                        nullptr);
        std::vector<uint8_t> rgba(size_t(side) * side * 4);
        context.ReadColourTargetData(copy.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, side, side);
        return rgba;
    }

    // The village's four squares built to the end, its main scene drawn
    // (with `finest` every zone at the finest detail); or null (with the
    // failure noted) when they never finish. The caller clears the world
    // before the core goes.
    shared_ptr<World> BuiltVillage(bool finest = false) {
        shared_ptr<World> world = VillageWorld();
        if (finest) world->GetLODSettings().SetForcedLOD(0);
        if (!BuildAroundCorner(*world, m_tick)) {
            ADD_FAILURE() << "the village never built";
            world->Clear();
            return nullptr;
        }
        world->SetMainSceneDrawn(true);
        // Lit by the minimap's own light, not shown as the fixture's albedo.
        m_core->GetEffectManager().EnableEffect(graphics::DEBUG_ALBEDO, false);
        return world;
    }

    // The host's logic and main view until every zone of the world's
    // squares is ready to draw; false (with the failure noted) when one
    // never is.
    bool ZonesReady(World& world) {
        const bool ready = Serve([&] {
            world.MainLogic(++m_tick);
            DrawMainView(world, ++m_tick);
            bool all = true;
            world.OnAllMapSquares([&](MapSquare& square) {
                for (const auto& row : square.GetLocationContainers())
                    for (const auto& c : row) all &= c && c->IsAtTargetLOD() && c->AllStaticLocationsReady();
            });
            return all;
        });
        if (!ready) ADD_FAILURE() << "the village's zones never became ready to draw";
        return ready;
    }

    // The village's four squares built to the end, then a minimap of
    // side x side made and run, as a host's loop runs the world's logic
    // (the terrain's fade-in) and its main view beside it, until every
    // square of its base is complete and `until` holds too; the world, or
    // null (with the failure noted) when they never finish. The caller
    // clears the world before the core goes.
    shared_ptr<World> FinishedVillage(const CoordFine& player, int side,
                                      const std::function<void(MiniMap&, const CoordFine&)>& layer,
                                      const std::function<bool()>& until = {}) {
        shared_ptr<World> world = BuiltVillage();
        if (!world) return nullptr;
        // The minimap then finds every zone ready at once, the same way
        // each run.
        if (!ZonesReady(*world)) {
            world->Clear();
            return nullptr;
        }
        Make(side, side);
        const bool finished = Serve([&] {
            world->MainLogic(++m_tick);
            DrawMainView(*world, ++m_tick);
            m_miniMap->MainDraw(++m_frame, m_time += 20, world, player, 0.0f, 2.0f, layer);
            return !m_miniMap->IsWorkPending() && m_miniMap->GetCompletedList().size() == 16u &&
                   (!until || until());
        });
        if (!finished) {
            std::string out;
            for (const MiniMap::MapSquareState& s : m_miniMap->GetPendingList()) {
                out += std::to_string(s.x) + "," + std::to_string(s.z) + " lod " + std::to_string(int(s.terrainLOD));
                const shared_ptr<MapSquare> sq = world->GetMapSquareEntity(s.x, s.z);
                if (sq && sq->GetTerrain()) {
                    Terrain* t = sq->GetTerrain();
                    out += " cur " + std::to_string(int(t->GetCurrentLOD())) + " tgt " +
                           std::to_string(int(t->GetTargetLOD())) + " fade " + std::to_string(t->IsFadingIn()) +
                           " ready " + std::to_string(t->IsReadyToRender()) + " can " + std::to_string(t->CanRender());
                }
                out += "; ";
            }
            ADD_FAILURE() << "the minimap never finished: " << out;
            world->Clear();
            return nullptr;
        }
        return world;
    }

    // A host's colour target of the interface's size, cleared to black,
    // and the draw-call state that draws into all of it.
    struct Host {
        shared_ptr<render::RenderTargets> target;
        render::DrawCallState state;
        int width = 0, height = 0;
        void Clear() const {
            render::RenderContext& context = graphics::MW7Core::GetRenderContext();
            const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
            context.SetRenderTargets(target.get());
            context.ClearRenderTargets(target.get(), &black, 1);
        }
        // RGBA rows as read back, the first row at the bottom.
        std::vector<uint8_t> Read() const {
            std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
            graphics::MW7Core::GetRenderContext().ReadColourTargetData(
                target.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, uint32_t(width),
                uint32_t(height));
            return rgba;
        }
    };
    bool MakeHost(Host& host) {
        host.width = int(m_core->GetInterfaceWidth());
        host.height = int(m_core->GetInterfaceHeight());
        render::Texture::Desc colour;
        colour.m_Width = uint32_t(host.width);
        colour.m_Height = uint32_t(host.height);
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        host.target = make_shared<render::RenderTargets>();
        if (!host.target->Create("MiniMapHost", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0)) {
            return false;
        }
        host.Clear();
        return graphics::RenderPass::DrawIntoWholeColourTarget(host.state, host.target.get());
    }

    // A 16 x 16 opaque green sprite in the core's atlas, cached in the list
    // as sprite 500.
    bool CacheGreenSprite(MapElementTypeList& list) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), {0, 255, 0, 255});
        const int32_t margins[4] = {0, 0, 0, 0};
        const shared_ptr<graphics::SpriteAtlasReference> sprite =
            m_core->GetTextureManager().GetSpriteAtlasManager().AddRuntimeSprite(
                pixels.data(), 16, 16, 0, margins, graphics::SpriteAtlasManager::NullSpriteAtlas);
        if (!sprite || !sprite->IsReady()) return false;
        list.CacheSprite(sprite, 500);
        return true;
    }
    // The pixels of an RGBA picture that `is` picks.
    template <class Is>
    static int Count(const std::vector<uint8_t>& rgba, Is is) {
        int n = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += is(&rgba[i]) ? 1 : 0;
        return n;
    }

    std::unique_ptr<SceneManager> m_scene;
    std::unique_ptr<MiniMap> m_miniMap;
    unsigned m_tick = 0;
    bool m_madeFamily = false;
    unsigned m_frame = 0;
    unsigned m_time = 1000;
};

}  // namespace
}  // namespace tvk::game
