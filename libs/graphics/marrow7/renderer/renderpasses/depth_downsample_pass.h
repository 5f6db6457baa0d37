#pragma once
// Shrinks a depth texture into the small read-back target of a scene pass's
// occlusion ring: into a float target as one CPU depth a texel, into an
// 8-bit one as two depths packed side by side. Combining with the previous
// result keeps the per-channel minimum of what the target held.
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/renderer/renderpasses/fullscreen_quad_pass.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "hal/render/state/state_objects.h"

namespace tvk::render {
class Texture;
}

namespace tvk::graphics {

class DepthDownsamplePass final : public FullscreenQuadPass {
public:
    DepthDownsamplePass();
    ~DepthDownsamplePass() override;

    void SetDepthTexture(const render::Texture* texture) { m_depthTexture = texture; }
    void SetCombineWithPrevious(bool combine) { m_combineWithPrevious = combine; }
    // The state must carry the destination targets and a viewport.
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void DestroyRenderingResources() override;

    // DEPTH_DOWNSAMPLE into a float destination, DEPTH_DOWNSAMPLE_PACKED otherwise.
    static ShaderType ChooseShaderType(render::Format destinationFormat);
    const EffectList& GetEffectList() const { return m_effectList; }
    const render::BlendState& GetMinimumBlendState() const { return m_blendState; }

private:
    const render::Texture* m_depthTexture = nullptr;
    EffectList m_effectList;
    render::BlendState m_blendState;
    bool m_combineWithPrevious = false;
    render::InputAssemblerState m_inputAssemblerState;
};

}  // namespace tvk::graphics
