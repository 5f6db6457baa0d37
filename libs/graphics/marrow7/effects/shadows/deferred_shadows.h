#pragma once
// The module of DEFERRED_SHADOWS: it binds the screen-space sun-shadow
// buffer that the deferred-shadow pass renders, for the materials that read
// their shadow from it instead of filtering the cascades themselves. It
// owns nothing: it holds whatever buffer the scene handed it last.
#include "graphics/marrow7/effects/slot_texture_effect.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
}

namespace tvk::graphics {

class MW7Core;

class DeferredShadows final : public SlotTextureEffect {
public:
    static constexpr uint32_t TEXTURE_SLOT_ID = 8;

    explicit DeferredShadows(MW7Core& core);
    ~DeferredShadows() override;

    // The shadow buffer while the type is on, an empty pointer when it goes off.
    void SetShadowBufferRT(const shared_ptr<render::RenderTargets>& targets) { m_shadowBufferRT = targets; }
    const shared_ptr<render::RenderTargets>& GetShadowBufferRT() const { return m_shadowBufferRT; }
    // A draw listing DEFERRED_SHADOWS without a buffer is a programming error.
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    shared_ptr<render::RenderTargets> m_shadowBufferRT;
};

}  // namespace tvk::graphics
