#pragma once
// Test helper: a host of the engine's world as the client runs one. A
// scene manager over the test world serving the run fixture's village (its
// own location lists: fence, the roofed house, oaks), the village's four squares built
// to 100 from the spawn, then frame by frame the manager's main logic,
// building around the player and its main view from a camera above and
// behind the player, read back as a picture. Point lights with their
// shadows and irradiance lighting are on, as in the client. With debug
// drawing started, what the frame's debug drawing collected is drawn over
// the world's picture, as the client's developer tools do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_probe_manager.h"
#include "game/marrow5/engineworld/render/screen_space.h"
#include "game/marrow5/engineworld/testsupport/village_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "golden_image.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/primitive/debugbasic/debug_primitive_renderer_basic.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "math/matrix/projection.h"
#include "math/vector/vector4.h"

namespace tvk::game {

class VillageHost : public VillageFixture {
protected:
    using V3 = math::Vector3T<float>;

    static constexpr int VIEW_W = 320;
    static constexpr int VIEW_H = 240;
    static constexpr float TILE = 128.0f;
    static constexpr float NEAR_CLIP = 10.0f;
    static constexpr float FAR_CLIP = 30000.0f;
    // Where a new player stands, in tiles.
    static constexpr int SPAWN_X = 3200;
    static constexpr int SPAWN_Z = 3200;
    // The camera, from the player: this far behind it and this high above
    // the ground under it (fine units), looking at a point this high above
    // its feet.
    static constexpr float CAMERA_BEHIND = 1500.0f;
    static constexpr float CAMERA_ABOVE = 1100.0f;
    static constexpr float LOOK_ABOVE = 100.0f;

    void TearDown() override {
        m_debugRenderer.reset();
        if (m_madeDebugCollector) DebugPrimitiveCollectorBasic::DestroyCollector("");
        render::RenderTargets::SafeReset(m_targets);
        // The worlds go with the manager, before the store and the core.
        m_manager.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = true;
        VillageFixture::TearDown();
    }

    // The village served, the manager made and its world (the village's
    // squares 49..50 x 49..50) built to 100 around the spawn; the player
    // stands at the spawn facing south. A failure is the test's (check with
    // ASSERT_NO_FATAL_FAILURE).
    void StartHost() {
        ASSERT_NO_FATAL_FAILURE(StartManager());
        // The client's world area is the whole map; the test world serves
        // the village only, so the world is the village (Preload keeps a
        // world of the same area).
        m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), 49, 49, 50, 50, true);
        PlacePlayer(SPAWN_X, SPAWN_Z, 0);
        int progress = 0;
        ASSERT_TRUE(Serve([&] {
            progress = m_manager->Preload(++m_tick, shared_ptr<WorldAreaType>(),
                                          CoordGrid(0, SPAWN_X >> 6, SPAWN_Z >> 6, SPAWN_X & 63, SPAWN_Z & 63),
                                          m_metrics);
            return progress == 100;
        })) << "load progress " << progress;
        PlacePlayer(SPAWN_X, SPAWN_Z, 0);  // on the ground now built
    }
    // The village served, the effects on, the manager made with no world
    // and the view's targets.
    void StartManager() {
        ASSERT_NO_FATAL_FAILURE(StartVillage(false, [this](tvk::test::EngineArchives& archives) {
            tvk::test::VillageDescriptionArchives(archives, true);
            if (m_adjustArchives) m_adjustArchives(archives);
        }));
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        graphics::EffectManager& effects = m_core->GetEffectManager();
        for (graphics::EffectType type :
             {graphics::POINT_LIGHTING, graphics::POINT_LIGHT_SHADOWS, graphics::IRRADIANCE_LIGHTING}) {
            effects.EnableEffect(type, true);
            ASSERT_TRUE(effects.IsEnabled(type)) << graphics::EffectTypeStrings[type];
        }
        effects.EnableEffect(graphics::DEBUG_ALBEDO, false);
        ASSERT_TRUE(effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
                        .OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));
        m_manager = std::make_unique<SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr,
                                                   m_builder.get());
        m_metrics.reset();
        m_metrics.set(2);  // the location containers count toward the progress
        m_targets = MakeTargets();
        ASSERT_NE(m_targets, nullptr);
    }

    // From the next frame on, the unnamed debug collector (made here when
    // none is registered) is drawn over each frame's picture and emptied.
    void StartDebugDrawing() {
        DebugPrimitiveCollectorBasic::Config config;
        if (DebugPrimitiveCollectorBasic::GetCollector("") == nullptr) {
            DebugPrimitiveCollectorBasic::CreateCollector("", config);
            m_madeDebugCollector = true;
        }
        if (DebugPrimitiveRendererBasic::InstancePtr() == nullptr) {
            m_debugRenderer = std::make_unique<DebugPrimitiveRendererBasic>(config);
        }
        m_debugDrawing = true;
    }

    // The player on a tile (its centre), facing `facing` radians from south
    // (-z) towards east (+x); the camera follows at the next frame.
    void PlacePlayer(float tileX, float tileZ, int level, float facing = 0.0f) {
        m_playerLevel = level;
        m_facing = facing;
        m_player = V3((tileX + 0.5f) * TILE, 0.0f, (tileZ + 0.5f) * TILE);
        m_player.y = Ground(m_player.x, m_player.z);
    }
    const V3& Player() const { return m_player; }
    CoordFine Focus() const { return CoordFine(m_playerLevel, m_player.x, m_player.y, m_player.z); }

    // The ground under a fine position on the player's level (0 where the
    // square is not built).
    float Ground(float x, float z) const {
        if (!m_manager) return 0.0f;
        int h = 0;
        ActiveWorld().GetHeightMap().GetFineHeight(h, m_playerLevel, int(x), int(z), true, HEIGHT_OFFSET_NONE);
        return float(h);
    }

    // The camera above and behind the player, looking over it the way it
    // faces.
    graphics::ViewTransforms Camera() const {
        const V3 ahead(std::sin(m_facing), 0.0f, -std::cos(m_facing));
        V3 eye = m_player - ahead * CAMERA_BEHIND;
        eye.y = m_player.y + CAMERA_ABOVE;
        V3 at = m_player;
        at.y += LOOK_ABOVE;
        return Looking(eye, at);
    }
    static graphics::ViewTransforms Looking(const V3& eye, const V3& at) {
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, eye, at, V3(0, 1, 0), NEAR_CLIP);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(VIEW_W) / float(VIEW_H), NEAR_CLIP, FAR_CLIP,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        graphics::ViewTransforms transforms;
        transforms.Set(view, projection);
        return transforms;
    }
    static render::Viewport FullViewport() {
        render::Viewport viewport;
        viewport.m_Width = VIEW_W;
        viewport.m_Height = VIEW_H;
        return viewport;
    }
    // A world position's pixel in the picture (top row first); false when
    // it is behind the camera.
    bool Project(const V3& position, int& x, int& y) const {
        const graphics::ViewTransforms transforms = Camera();
        V3 screen;
        ScreenSpace::ConvertToScreenSpace(position, screen, transforms.GetViewMatrix(),
                                          transforms.GetViewProjMatrix(), true);
        if (screen.z <= 0.0f) return false;
        x = int(std::floor((screen.x * 0.5f + 0.5f) * float(VIEW_W)));
        y = int(std::floor((screen.y * 0.5f + 0.5f) * float(VIEW_H)));
        return true;
    }

    // One frame of the host: the store served, the manager's logic, the
    // build around the player and the main view. Whether the world drew.
    bool Frame(uint32_t flags = 0, bool updatePickables = true) {
        bool drawn = false;
        Serve([&] {
            m_manager->MainLogic(++m_tick);
            // In play (loading state 1) a built square queues its probe.
            m_manager->BuildWorld(m_tick, Focus(), m_metrics, 1);
            drawn = m_manager->RenderWorld(*m_targets, m_tick, Camera(), NEAR_CLIP, FAR_CLIP, FullViewport(),
                                           Focus(), 3, flags, updatePickables);
            if (m_debugDrawing) DrawDebugPrimitives();
            // The device's frame ends as the client's does, which is when
            // buffered targets (the probes' faces) become readable.
            render::RenderDevice::Instance().OnEndFrame();
            return true;
        });
        return drawn;
    }
    // No probe face waits to be drawn, read or projected.
    bool ProbesIdle() const {
        const LightProbeManager* probes = ActiveWorld().GetLightProbeManager();
        return probes == nullptr || (probes->GetUpdateList().empty() && probes->GetReadbackQueue().empty() &&
                                     !probes->IsAnyMapSquareUpdating() && probes->GetNumRunningTasks() == 0);
    }
    // Frames until the probes are idle and two frames in a row drew and
    // read back alike (the models' programs and textures, the shadows and
    // the probes arrive over frames); the last picture, empty when it
    // never settled. The squares' irradiance is eased in over seconds: it
    // is taken at once, so the picture does not depend on the machine's
    // speed.
    std::vector<uint8_t> SettledPicture(uint32_t flags = 0, int maxFrames = 600) {
        std::vector<uint8_t> last, picture;
        int alike = 0;
        for (int frame = 0; frame < maxFrames; ++frame) {
            const bool drawn = Frame(flags);
            const bool idle = ProbesIdle();
            if (idle) ActiveWorld().OnAllMapSquares([](MapSquare& square) { square.SkipIrradianceSHConstTransition(); });
            picture = Picture();
            alike = drawn && idle && picture == last && Drawn(picture) > picture.size() / 16 ? alike + 1 : 0;
            last = picture;
            if (alike >= 2) return picture;
        }
        ADD_FAILURE() << "the view did not settle in " << maxFrames << " frames";
        return {};
    }
    // "" when the picture matches the golden of that name within 3 a
    // channel, up to 1 % of its pixels off; else what differs.
    static std::string CompareWithGolden(const std::vector<uint8_t>& picture, const char* name) {
        return WorldGoldenMismatch(picture, VIEW_W, VIEW_H, name, 3, size_t(VIEW_W) * VIEW_H / 100);
    }
    // The view's pixels, RGBA, top row first.
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rows(size_t(VIEW_W) * VIEW_H * 4);
        Primary().ReadColourTargetData(m_targets.get(), rows.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0,
                                       uint32_t(VIEW_W), uint32_t(VIEW_H));
        return TopRowFirst(rows, VIEW_W, VIEW_H);
    }
    // Pixels something was drawn on: not a target still empty (under load
    // the first views can be read back before anything reached them).
    static size_t Drawn(const std::vector<uint8_t>& pixels) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) n += pixels[i + 3] != 0;
        return n;
    }

    game::World& ActiveWorld() const { return *m_manager->GetActiveWorld(); }

    // A test's change to the served archives, made before the store starts.
    std::function<void(tvk::test::EngineArchives&)> m_adjustArchives;
    std::unique_ptr<SceneManager> m_manager;
    shared_ptr<render::RenderTargets> m_targets;
    EntityLoadMetrics m_metrics;
    V3 m_player;
    int m_playerLevel = 0;
    float m_facing = 0.0f;
    uint32_t m_tick = 0;

    // RGBA of the view's size with a depth-stencil target.
    static shared_ptr<render::RenderTargets> MakeTargets() {
        render::Texture::Desc colour;
        colour.m_Width = VIEW_W;
        colour.m_Height = VIEW_H;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        auto targets = make_shared<render::RenderTargets>();
        if (!targets->Create("VillageHost", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0)) return nullptr;
        return targets;
    }

private:
    void DrawDebugPrimitives() {
        DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
        DebugPrimitiveRendererBasic* renderer = DebugPrimitiveRendererBasic::InstancePtr();
        if (collector == nullptr || renderer == nullptr) return;
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        renderer->Render3D(context, m_targets.get(), Camera(), FullViewport(), *collector);
        renderer->Render2D(context, m_targets.get(), FullViewport(), *collector);
        collector->Clear();
    }

    bool m_madeFamily = false;
    bool m_madeDebugCollector = false;
    bool m_debugDrawing = false;
    std::unique_ptr<DebugPrimitiveRendererBasic> m_debugRenderer;
};

}  // namespace tvk::game
