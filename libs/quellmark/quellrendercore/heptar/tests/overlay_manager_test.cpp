// The version-7 interface model views: overlays follow the frame's list by
// index (an entry without a model leaves a hole, a shorter list drops the
// tail), each draws into its rectangle of the window with y turned up, its
// projection reproduces the classic perspective (512 x scale pixels a unit
// at depth 1, the origin on its point), and atlases sample clamped while
// they draw, then get their own sampling back.
#include <gtest/gtest.h>

#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_2d.h"
#include "quellmark/quellrendercore/heptar/dynamic_geometry.h"
#include "quellmark/quellrendercore/heptar/overlay_manager.h"
#include "quellmark/quellrendercore/heptar/scene_render_manager.h"
#include "scene_fixture.h"

namespace tvk::quellmark::heptar {
namespace {

namespace gfx = ::tvk::graphics;
using V3 = math::Vector3T<float>;

RenderState::OverlayViewportState State(uint32_t x, uint32_t y, uint32_t w, uint32_t h, int ox, int oy,
                                        float scale) {
    RenderState::OverlayViewportState state;
    state.m_rect = math::Rect<uint32_t>(x, y, w, h);
    state.m_origin = math::Vector2T<int>(ox, oy);
    state.m_scale = scale;
    return state;
}

render::Viewport SceneViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    render::Viewport v;
    v.m_X = x;
    v.m_Y = y;
    v.m_Width = w;
    v.m_Height = h;
    return v;
}

TEST(OverlayGeometry, TheRectangleIsTurnedUpInsideTheSceneViewport) {
    struct Case {
        render::Viewport scene;
        RenderState::OverlayViewportState state;
        int32_t x, y, w, h;
    };
    const Case cases[] = {
        {SceneViewport(0, 0, 800, 600), State(100, 50, 200, 150, 0, 0, 1), 100, 400, 200, 150},
        {SceneViewport(30, 20, 800, 600), State(100, 50, 200, 150, 0, 0, 1), 130, 420, 200, 150},
        {SceneViewport(0, 0, 800, 600), State(0, 450, 800, 150, 0, 0, 1), 0, 0, 800, 150},
    };
    for (const Case& c : cases) {
        const render::Viewport v = OverlayManager::OverlayViewport(c.scene, c.state);
        EXPECT_EQ(v.m_X, c.x);
        EXPECT_EQ(v.m_Y, c.y);
        EXPECT_EQ(v.m_Width, c.w);
        EXPECT_EQ(v.m_Height, c.h);
        EXPECT_FLOAT_EQ(v.m_MinDepth, 0.0f);
        EXPECT_FLOAT_EQ(v.m_MaxDepth, 1.0f);
    }
}

// Where a model-space point lands, in window pixels with y up, through the
// overlay's projection and viewport.
math::Vector2T<float> Project(const V3& p, const render::Viewport& scene, const RenderState::OverlayViewportState& s) {
    const math::Matrix44T<float> m = OverlayManager::CreateProjectionMatrix(scene, s);
    const math::Vector4T<float> clip = math::Vector4T<float>(p.x, p.y, p.z, 1.0f) * m;
    const render::Viewport v = OverlayManager::OverlayViewport(scene, s);
    return {float(v.m_X) + (clip.x / clip.w + 1.0f) * 0.5f * float(v.m_Width),
            float(v.m_Y) + (clip.y / clip.w + 1.0f) * 0.5f * float(v.m_Height)};
}

TEST(OverlayGeometry, TheProjectionIsTheClassicPerspectiveAboutTheOriginPoint) {
    const render::Viewport scene = SceneViewport(0, 0, 800, 600);
    const RenderState::OverlayViewportState state = State(100, 50, 400, 300, 300, 200, 1.0f);
    // The origin lands on its point (y counted up from the bottom: 600 - 200).
    const math::Vector2T<float> origin = Project(V3(0, 0, 1), scene, state);
    EXPECT_NEAR(origin.x, 300.0f, 1e-2f);
    EXPECT_NEAR(origin.y, 400.0f, 1e-2f);
    // Scale 1: 512 pixels for a unit at depth 1, half of that at depth 2.
    EXPECT_NEAR(Project(V3(0.1f, 0, 1), scene, state).x, 300.0f + 51.2f, 1e-2f);
    EXPECT_NEAR(Project(V3(0.1f, 0, 2), scene, state).x, 300.0f + 25.6f, 1e-2f);
    EXPECT_NEAR(Project(V3(0, 0.1f, 1), scene, state).y, 400.0f + 51.2f, 1e-2f);
    // The scale multiplies it.
    EXPECT_NEAR(Project(V3(0.1f, 0, 1), scene, State(100, 50, 400, 300, 300, 200, 0.5f)).x, 300.0f + 25.6f, 1e-2f);
    // Depth 1 lies inside the near and far of the window's box.
    const math::Vector4T<float> clip =
        math::Vector4T<float>(0, 0, 1, 1) * OverlayManager::CreateProjectionMatrix(scene, state);
    EXPECT_GT(clip.z / clip.w, 0.0f);
    EXPECT_LT(clip.z / clip.w, 1.0f);
}

class OverlayManagerTest : public test::SceneFixture {
protected:
    OverlayManager& Overlays() { return m_scene->GetSceneRenderManager().GetOverlayManager(); }
    RenderState::OverlayHeptar Entry(const Scene::ModelSubmissionPtr& submission, uint32_t x) {
        RenderState::OverlayHeptar entry;
        entry.m_submission = submission;
        entry.m_viewport = State(x, 10, 50, 40, int(x) + 25, 30, 1.0f);
        return entry;
    }
    void Update(const std::vector<RenderState::OverlayHeptar>& list) {
        m_scene->ProcessOverlayUpdates(list.data(), list.data() + list.size());
    }
};

TEST_F(OverlayManagerTest, OverlaysFollowTheListByIndexAndAHoleKeepsTheOthersInPlace) {
    const Scene::ModelSubmissionPtr first = Submission(1, Triangle(), Triangle());
    const Scene::ModelSubmissionPtr third = Submission(3, Triangle(), Triangle());
    Update({Entry(first, 0), Entry(nullptr, 100), Entry(Submission(2, nullptr, nullptr), 200), Entry(third, 300)});
    const std::vector<OverlayManager::ModelOverlay>& overlays = Overlays().GetOverlays();
    ASSERT_EQ(overlays.size(), 4u);
    ASSERT_NE(overlays[0].m_geometry, nullptr);
    EXPECT_EQ(overlays[1].m_geometry, nullptr) << "no submission";
    EXPECT_EQ(overlays[2].m_geometry, nullptr) << "a submission without a model";
    ASSERT_NE(overlays[3].m_geometry, nullptr);
    EXPECT_EQ(overlays[3].m_viewport.m_rect.x, 300u);
    EXPECT_EQ(overlays[0].m_geometry->GetNode(), nullptr) << "overlays hang in no graph";
    // The same source at the same index keeps its finished geometry.
    const shared_ptr<DynamicGeometry> kept = overlays[0].m_geometry;
    const shared_ptr<gfx::Model> drawn = kept->GetModel();
    Update({Entry(first, 0), Entry(third, 100)});
    ASSERT_EQ(overlays.size(), 2u) << "a shorter list drops the tail";
    EXPECT_EQ(overlays[0].m_geometry, kept);
    EXPECT_EQ(kept->GetModel(), drawn);
    ASSERT_NE(overlays[1].m_geometry, nullptr);
    EXPECT_EQ(overlays[1].m_viewport.m_rect.x, 100u);
    Update({});
    EXPECT_TRUE(overlays.empty());
}

TEST_F(OverlayManagerTest, AtlasesSampleClampedWhileOverriddenAndGetTheirStateBack) {
    // An atlas with a texture: the triangle's materials make one.
    Triangle();
    gfx::TextureAtlasManager& atlases = m_core->GetTextureManager().GetTextureAtlasManager();
    std::vector<std::pair<gfx::TextureAtlas*, render::SamplerState>> before;
    auto collect = [&] {
        before.clear();
        atlases.IterateAtlases([&](shared_ptr<gfx::TextureAtlas>& atlas) {
            if (atlas->GetTexture() != nullptr) before.emplace_back(atlas.get(), atlas->GetTexture()->GetSamplerState());
            return true;
        });
    };
    collect();
    ASSERT_FALSE(before.empty()) << "the core made no atlas";
    const render::SamplerState& clamp = render::BuiltinStates::Instance().m_PointClampSamplerState;
    {
        const SamplerOverride overriding(*m_core, &clamp);
        for (const auto& [atlas, state] : before) EXPECT_TRUE(atlas->GetTexture()->GetSamplerState() == clamp);
    }
    for (const auto& [atlas, state] : before) EXPECT_TRUE(atlas->GetTexture()->GetSamplerState() == state);
}

TEST_F(OverlayManagerTest, DrawingTheOverlaysPutsTheSkyBoxSwitchBack) {
    Update({Entry(Submission(1, Triangle(), Triangle()), 0)});
    gfx::EffectManager& effects = m_core->GetEffectManager();
    // The scene's view as the overlays get it: its targets, its viewport.
    gfx::SceneViewData view;
    view.GetRenderTargets().m_renderTargets = m_core->GetForwardLightingRT().get();
    const render::Viewport viewport = SceneViewport(0, 0, int32_t(m_core->GetViewportWidth()),
                                                    int32_t(m_core->GetViewportHeight()));
    view.GetRenderTargetViewports().push_back(viewport);
    for (bool on : {true, false}) {
        effects.EnableEffect(gfx::SKYBOX_TEXTURE_VISIBLE, on);
        if (effects.IsEnabled(gfx::SKYBOX_TEXTURE_VISIBLE) != on) continue;
        Overlays().Render(1, 0, effects, view, viewport, OverlayManager::VisibilityTest(), nullptr);
        EXPECT_EQ(effects.IsEnabled(gfx::SKYBOX_TEXTURE_VISIBLE), on);
    }
}

}  // namespace
}  // namespace tvk::quellmark::heptar
