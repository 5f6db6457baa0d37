/*
 * Turns a viewport and the size of its target into three vectors of scales and reciprocals, and
 * writes them to a program as plain uniforms. The sending side reads only the stored data, so the
 * viewport has to be set before the constants are sent.
 */
#include "graphics/marrow7/materials/effects/viewport_lookup_scale.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "hal/render/shaders/shader_program.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void ViewportLookupScale::SetViewportLookupScale(const render::Viewport& viewport, const math::Vector2T<float>& size) {
    const float x = float(viewport.m_X), y = float(viewport.m_Y);
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    // Width, height and both target sizes must be non-zero, as they are divisors. A viewport of
    // 800 x 500 at (160, 100) in a 1600 x 1000 target gives an offset scale of (0.1, 0.1, 0.5,
    // 0.5).
    m_data.m_viewportLookupScale = {1.0f / w, 1.0f / h, w, h};
    m_data.m_viewportOffsetScale = {x / size.x, y / size.y, w / size.x, h / size.y};
    m_data.m_fullScreenLookupScale = {1.0f / size.x, 1.0f / size.y, size.x, size.y};
}

void ViewportLookupScale::SetShaderConstants(render::ShaderProgram& program) const {
    static const HashedString lookupScale("uViewportLookupScale");
    static const HashedString offsetScale("uViewportOffsetScale");
    static const HashedString fullScreen("uFullScreenLookupScale");
    const auto set = [&program](const HashedString& name, const math::Vector4T<float>& v) {
        program.SetShaderConstFloat4(name, v.x, v.y, v.z, v.w);
    };
    set(lookupScale, m_data.m_viewportLookupScale);
    set(offsetScale, m_data.m_viewportOffsetScale);
    set(fullScreen, m_data.m_fullScreenLookupScale);
}

void ViewportLookupScale::SetShaderConstants(render::DrawCallState&, render::RenderContext&, Shader& shader) const {
    SetShaderConstants(shader.GetProgram());
}

}  // namespace tvk::graphics
