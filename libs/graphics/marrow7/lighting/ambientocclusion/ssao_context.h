#pragma once
// The screen-space ambient occlusion settings the core hands to the ambient
// occlusion pass, and the entry point of an external renderer, which this
// system does not have: Render draws nothing.
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/matrix/matrix44.h"

namespace tvk::render {
class RenderTargets;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class SSAOContext {
public:
    bool Init() { return true; }
    void Render(render::RenderTargets& targets, const render::Texture* depth, const render::Texture* normals,
                const render::Viewport& viewport, const math::Matrix44T<float>& view,
                const math::Matrix44T<float>& projection);
    void Destroy() {}
    // No external renderer is ever attached.
    bool HasNativeContext() const { return m_nativeContext != nullptr; }
    SSAOParams& GetSSAOParams() { return m_params; }
    const SSAOParams& GetSSAOParams() const { return m_params; }

private:
    SSAOParams m_params;
    void* m_nativeContext = nullptr;
};

}  // namespace tvk::graphics
