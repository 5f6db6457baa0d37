#pragma once
// The body of an effect of the chain whose pixel programs are not built
// yet (depth of field): Init succeeds and Render hands its input on unchanged, so the chain
// around it keeps its order, intermediates and final destination.
#include "graphics/postprocess/post_process_effect.h"

namespace tvk::postprocess {

class CopyThroughEffect : public PostProcessEffect {
public:
    using PostProcessEffect::PostProcessEffect;
    void Render(render::RenderContext& context, const render::RenderTargets* destination,
                const render::Texture* source, const render::Texture* depth, const render::Viewport& viewport,
                graphics::ViewRenderTargets* viewTargets, PostProcessManager& manager) override;
    bool Init() override {
        m_initialised = true;
        return true;
    }
    void Destroy() override { m_initialised = false; }
    bool IsInitialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};

}  // namespace tvk::postprocess
