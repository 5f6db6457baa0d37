#pragma once
// The water caustics map: group 3 drawn untested, opaque, without depth.
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"

namespace tvk::graphics {

class CausticsPass final : public SceneRenderPass {
public:
    CausticsPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool)
        : SceneRenderPass(RenderPassType::WATER_CAUSTICS, renderTargetsManager, threadPool) {}

    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    // With m_showCausticsMap, the integer map above the float map.
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    std::string GetOcclusionRTName() const override { return ""; }

    static inline bool m_showCausticsMap = false;
    // The caustics camera looks straight down on the water from this far
    // ahead of the scene camera along its view, this high above the water,
    // so the map covers what lies in front of the viewer.
    static inline float m_cameraOffset = 1536.0f;
    static inline float m_cameraHeight = 3072.0f;
};

}  // namespace tvk::graphics
