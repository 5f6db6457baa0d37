/*
 * Answers whether constant blocks can be used, and gives effects their base behaviour for
 * constants and quality changes.
 */
#include "graphics/marrow7/materials/shadereffects/effect.h"

#include "core/assert.h"
#include "hal/render/device/render_device.h"

namespace tvk::graphics {

bool EffectUniformBuffersSupported() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    // Having no device counts as having no uniform buffers.
    return device != nullptr && device->GetDeviceCaps().m_UniformBuffers;
}

void Effect::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader&) const {
    TVK_FATAL("A plain effect has no shader constants to set");
}

bool ShaderEffect::SetQuality(GraphicsQuality quality) {
    if (quality == m_quality) return true;
    // Stored before the module answers, so a refused quality still reads back from GetQuality, and
    // a second SetQuality with it returns true without asking the module.
    m_quality = quality;
    return OnQualityChange(quality);
}

}  // namespace tvk::graphics
