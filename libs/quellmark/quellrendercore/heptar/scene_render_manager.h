#pragma once
// Draws one view of the version-7 scene into the render targets the render
// thread's paint gives it: visibility, the G-buffer, the sun's cascaded
// shadows, the point lights' cube shadows, ambient occlusion, the sky box,
// forward lighting, object highlights and the interface model views. The
// passes, effects and shadow managers are the engine's; this decides which
// run, in which order and with which settings.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/vector/vector3.h"
#include "quellmark/quellrendercore/heptar/scene_graph_renderer.h"
#include "quellmark/quellrendercore/render_state.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {
class EffectManager;
class GraphRoot;
class MW7Core;
class SceneViewData;
}  // namespace tvk::graphics

namespace tvk::quellmark::heptar {

class OverlayManager;
class Scene;

class SceneRenderManager {
public:
    // Within this distance and facing the cascaded shadows may stay as they are.
    static constexpr float SHADOW_CAMERA_MOVE_LIMIT = 12.5f;
    static constexpr float SHADOW_CAMERA_TURN_LIMIT = 1e-6f;

    SceneRenderManager(::tvk::graphics::MW7Core& core, size_t drawablesToReserve, size_t drawableListsToReserve);
    ~SceneRenderManager();
    SceneRenderManager(const SceneRenderManager&) = delete;
    SceneRenderManager& operator=(const SceneRenderManager&) = delete;

    // One view, in the stages the numbered comments of RenderView mark:
    //  1. the view: the camera's transforms taken into world space through
    //     the scene root, occlusion tests on, the stipple clip distances;
    //  2. the MSAA effect on when the first colour target is multisampled;
    //  3. the main view's visibility test over the scene graph;
    //  4. the viewport lookup scale given the viewport and the target's size;
    //  5. the light scattering effect updated;
    //  6. the sun's cascades updated (UpdateSunlightShadows): the sun's
    //     direction, whether the shadows changed, the split weight;
    //  7. the G-buffer pass, gathering for the forward pass at the same time;
    //  8. forward blending without depth writes, occlusion tests for the
    //     geometry pass and not for the forward pass;
    //  9. the sun's cascaded shadows into the atlas (RenderSunlightShadows);
    // 10. the point lights' cube shadows (RenderPointLightShadows);
    // 11. the caller's targets and clear values for the rest of the view,
    //     drawn against the G-buffer's depth;
    // 12. ambient occlusion (RenderSSAO), when an SSAO-capable effect is on;
    // 13. the clipping rectangle set to the viewport;
    // 14. the sky box drawn with the view's transforms;
    // 15. forward lighting of what stage 7 gathered;
    // 16. object highlights, gathered afresh;
    // 17. the interface's model views (the overlay manager);
    // 18. the G-buffer let go by the geometry pass;
    // 19. the clipping rectangle put back, and the view's transforms kept for
    //     the next frame's shadow test.
    void RenderView(Scene* scene, render::RenderTargets* targets, const shared_ptr<render::RenderTargets>& gBuffer,
                    uint32_t frame, const ::tvk::graphics::ViewTransforms& transforms, const render::Viewport& viewport,
                    ::tvk::graphics::EffectManager& effects);
    void ProcessOverlayUpdates(const RenderState::OverlayHeptar* first, const RenderState::OverlayHeptar* last);

    void UpdateSunlightShadows(::tvk::graphics::EffectManager& effects, const ::tvk::graphics::SceneViewData& view,
                               float splitFactor);
    void RenderSunlightShadows(uint32_t frame, int32_t unused, ::tvk::graphics::EffectManager& effects,
                               const ::tvk::graphics::SceneViewData& view, ::tvk::graphics::GraphRoot* root);
    // Through the engine world's point-light shadow renderer.
    void RenderPointLightShadows(std::vector<game::VisibleShadowCastingLightInfo>& lights, uint32_t frame,
                                 int32_t unused, ::tvk::graphics::EffectManager& effects,
                                 const ::tvk::graphics::SceneViewData& view, ::tvk::graphics::GraphRoot* root);

    // Steps of 0.2: the cascade split weight follows the factor coarsely.
    static float RoundSplitFactor(float factor);
    // Whether the cascaded shadows must be drawn again: the camera moved
    // SHADOW_CAMERA_MOVE_LIMIT or more, turned, or the sun is moving.
    static bool ShadowsChanged(const ::tvk::graphics::ViewTransforms& last,
                               const ::tvk::graphics::ViewTransforms& current, bool sunTransitioning);
    // Only with an SSAO-capable effect that is enabled (true then); the
    // pass lets go of the G-buffer either way.
    bool RenderSSAO(::tvk::graphics::EffectManager& effects, const ::tvk::graphics::SceneViewData& view);

    bool GetShadowsUnchanged() const { return m_shadowsUnchanged; }
    const ::tvk::graphics::ViewTransforms& GetLastViewTransforms() const { return m_lastViewTransforms; }
    const ::tvk::math::Vector3T<float>& GetSunDirection() const { return m_sunDirection; }
    OverlayManager& GetOverlayManager() { return *m_overlayManager; }
    SceneGraphRenderer& GetSceneRenderer() { return m_sceneRenderer; }
    SceneGraphRenderer& GetShadowRenderer() { return m_shadowRenderer; }

private:
    ::tvk::graphics::MW7Core& m_mw7Core;
    // Which cascade the sun's caster test is for; it points here.
    ::tvk::graphics::ShadowCascadeRef m_sunShadowCascade;
    ::tvk::graphics::DefaultVisTestFunctor m_defaultVisTestFunctor;
    ::tvk::graphics::VisTestFunctor m_defaultVisTest;
    ::tvk::graphics::SunShadowPassVisTestFunctor m_sunShadowVisTestFunctor;
    ::tvk::graphics::VisTestFunctor m_sunShadowVisTest;
    ::tvk::graphics::PointLightShadowPassVisTestFunctor m_pointLightShadowVisTestFunctor;
    ::tvk::graphics::VisTestFunctor m_pointLightShadowVisTest;
    SceneGraphRenderer m_shadowRenderer;
    SceneGraphRenderer m_sceneRenderer;
    ::tvk::graphics::GraphEntityList m_visibleEntities;
    ::tvk::math::Vector3T<float> m_sunDirection{0.0f, -1.0f, 0.0f};
    std::array<uint32_t, 4> m_cascadeUpdateState{};
    bool m_shadowsUnchanged = false;
    std::unique_ptr<OverlayManager> m_overlayManager;
    ::tvk::graphics::ViewTransforms m_lastViewTransforms;
};

}  // namespace tvk::quellmark::heptar
