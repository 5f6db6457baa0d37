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
};

}  // namespace tvk::graphics
