#pragma once
// Draws the frame's shadow-casting point lights into the shared cube-shadow
// atlas: the most important lights first, each given a shadow map it keeps
// between frames, its level of detail from its size on screen, and only the
// faces the main view can see, each with the casters the scene graph finds
// for it. Built on the stack for one frame; it owns nothing.
#include <cstdint>
#include <utility>
#include <vector>

#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_entity_transform_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {
class EffectManager;
class GraphRoot;
class MW7Core;
class Renderer;
struct PointLightShadowPassVisTestFunctor;

// The debug colour of a shadow map's level of detail (clamped to 0..4).
math::Vector4T<float> GetShadowMapLodColour(int lod);
}  // namespace tvk::graphics

namespace tvk::game {

class PointLightShadowRenderer {
public:
    // What each face reserves for its casters; more is allowed, and logged.
    static constexpr size_t POINT_LIGHT_FACE_ENTITY_COUNT = 768;

    // One light being drawn this frame.
    struct PointLightSMJobData {
        graphics::PointLightSM* m_pointLightSM = nullptr;
        graphics::SceneViewData m_faceViews[graphics::POINT_LIGHT_SM_CUBE_FACES];
        graphics::GraphEntityList m_casters[graphics::POINT_LIGHT_SM_CUBE_FACES];
        bool m_faceVisible[graphics::POINT_LIGHT_SM_CUBE_FACES] = {};
    };

    PointLightShadowRenderer(graphics::MW7Core& core, graphics::Renderer& renderer,
                             graphics::PointLightShadowPassVisTestFunctor& visibilityFunctor,
                             const graphics::VisTestFunctor& visibilityTest,
                             std::vector<VisibleShadowCastingLightInfo>& lights,
                             const math::Vector3T<float>& cameraPosition);

    // Sorts the light list in place. Nothing draws unless POINT_LIGHT_SHADOWS
    // is enabled; without a root the visible faces are drawn empty.
    void RenderPointLightShadows(uint32_t tick, int32_t unused, graphics::EffectManager& effects,
                                 const graphics::SceneViewData& mainView, graphics::GraphRoot* root);

    // Drops each caster whose enlarged frustum lies wholly inside another
    // caster's: its shadow falls inside that one's. Needs the culling switch.
    static void CullOccludedShadowCasters(graphics::GraphEntityList& casters);

    // The jobs of the last call, in drawing order.
    const std::vector<PointLightSMJobData>& GetJobs() const { return m_jobs; }

private:
    bool ClearAtlas(graphics::EffectManager& effects);
    void PrepareLight(PointLightSMJobData& job, const shared_ptr<LightSource>& light, uint32_t tick,
                      const graphics::SceneViewData& mainView, graphics::GraphRoot* root, float lodBias);

    graphics::MW7Core& m_core;
    graphics::Renderer& m_renderer;
    graphics::PointLightShadowPassVisTestFunctor& m_visibilityFunctor;
    const graphics::VisTestFunctor& m_visibilityTest;
    std::vector<VisibleShadowCastingLightInfo>& m_lights;
    const math::Vector3T<float>& m_cameraPosition;
    std::vector<PointLightSMJobData> m_jobs;
};

}  // namespace tvk::game
