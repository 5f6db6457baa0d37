/*
 * Takes a snapshot of one water's caustics tuning and passes it to a shader's uniforms.
 * SetParameters has to run for the water at hand before SetShaderConstants; the values then stay
 * in force for later draws until it is called again, and before the first call the class's
 * defaults are sent.
 */
#include "graphics/marrow7/materials/effects/caustics.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

bool Caustics::IsSupported() const {
    // Without a render device the effect counts as unsupported, so the question may be asked
    // before one exists.
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr && device->GetDeviceCaps().m_Alpha8Targets && device->GetDeviceCaps().m_ImageLoadStore;
}

void Caustics::SetParameters(const WaterParameters& water) {
    m_causticsScale = water.GetCausticsScale();
    m_refractionScale = water.GetCausticsRefractionScale();
    m_depthFadeCutoff = water.GetCausticsDepthFadeCutoff();
    m_depthFadeScale = water.GetCausticsDepthFadeScale();
    m_edgeFadeStart = water.GetCausticsEdgeFadeStart();
    m_edgeFadeEnd = water.GetCausticsEdgeFadeEnd();
    m_overWaterFadeStart = water.GetCausticsOverWaterFadeStart();
    m_overWaterFadeEnd = water.GetCausticsOverWaterFadeEnd();
}

void Caustics::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    // The names are hashed once, on the first call, and shared by all instances.
    static const HashedString scale("uCausticsScale");
    static const HashedString refraction("uCausticsRefractionScale");
    static const HashedString fade("uCausticsFade");
    static const HashedString overWater("uCausticsOverWaterFade");
    render::ShaderProgram& program = shader.GetProgram();
    // The tuning value is in thousandths: the default of 5 reaches the shader as 0.005.
    program.SetShaderConstFloat1(scale, m_causticsScale * 0.001f);
    program.SetShaderConstFloat1(refraction, m_refractionScale);
    program.SetShaderConstFloat4(fade, m_depthFadeCutoff, m_depthFadeScale, m_edgeFadeStart, m_edgeFadeEnd);
    program.SetShaderConstFloat2(overWater, m_overWaterFadeStart, m_overWaterFadeEnd);
}

}  // namespace tvk::graphics
