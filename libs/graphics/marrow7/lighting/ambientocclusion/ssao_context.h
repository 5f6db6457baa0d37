#pragma once
// The screen-space ambient occlusion settings the core hands to the ambient
// occlusion pass, and the entry point of an external renderer, which this
// system does not have: Render draws nothing.
#include <cstdint>

#include "hal/render/context/render_context_state_cache.h"
#include "math/matrix/matrix44.h"

namespace tvk::render {
class RenderTargets;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

struct SSAOParams {
    float m_radius = 1.0f;
    float m_bias = 0.1f;
    float m_detailAO = 0.0f;
    float m_coarseAO = 0.8f;
    uint32_t m_stepCount = 12;
    float m_powerExponent = 2.0f;
    float m_alchemyProjectionFactor = 0.9f;
    float m_alchemyRadius = 16.0f;
    float m_alchemyBias = 0.001f;
    float m_alchemySigma = 10.0f;
    bool m_blurEnabled = true;
    float m_blurSharpness = 0.5f;
};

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
