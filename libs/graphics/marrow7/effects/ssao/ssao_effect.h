#pragma once
// The module of SSAO: it binds the ambient-occlusion result of the
// occlusion pass for the materials that darken their ambient light by it,
// and tells the graphics options the highest occlusion mode the device
// runs. The targets belong to the pass; the module only looks at them.
#include "graphics/marrow7/effects/slot_texture_effect.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class MW7Core;

class SSAOEffect final : public SlotTextureEffect {
public:
    static constexpr uint32_t TEXTURE_SLOT_ID = 10;

    explicit SSAOEffect(MW7Core& core);

    // The scene hands the pass's targets over each frame it draws.
    void SetSSAORT(const shared_ptr<render::RenderTargets>& targets) { m_ssaoRT = targets; }
    // OpenGL 3 or later with half-float and float textures.
    bool IsSupported() const override;
    // 2 when the device offsets texel fetches by 4 or more and is not an
    // ARM GPU, else 1.
    static int GetHighestSupporedMode();
    // A draw listing SSAO while no targets live is a programming error.
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    weak_ptr<render::RenderTargets> m_ssaoRT;
};

}  // namespace tvk::graphics
