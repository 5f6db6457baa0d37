#pragma once
// The water reflection map (the REFLECTION module's): the reflected sky first (layer bit 2 of group 3
// of the sky-box pass type), the reflection depth down-sampled into a 32 by
// 96 occlusion buffer, then the reflected scene's groups culled against it.
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "hal/render/state/state_objects.h"

namespace tvk::graphics {

class ReflectionPass final : public SceneRenderPass {
public:
    static constexpr uint32_t OCCLUSION_WIDTH = 32;
    static constexpr uint32_t OCCLUSION_HEIGHT = 96;
    // Pass type 6 holds the reflected sky; layer bit 2 selects it.
    static constexpr RenderPassType SKY_PASS_TYPE = RenderPassType(6);
    static constexpr uint8_t SKY_LAYER_MASK = 2;

    ReflectionPass(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~ReflectionPass() override;

    void OnOcclusionEnabled() override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    std::string GetOcclusionRTName() const override { return "ReflectionOcclusion"; }

    static inline bool m_showReflectionMap = false;

private:
    render::DepthStencilState m_depthStencilState;
};

}  // namespace tvk::graphics
