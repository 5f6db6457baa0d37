/*
 * Derives three scale vectors from a viewport and its target size, stores them, and hands them to
 * shaders as a block or as plain uniforms. Both setters store first and then refresh the buffer
 * through UpdateShaderConstants. Both SetShaderConstants forms end in the one taking a program.
 */
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"

#include <algorithm>
#include <utility>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

void ViewportLookupScale::SetViewportLookupScale(const render::Viewport& viewport, const math::Vector2T<float>& size) {
    const float x = float(viewport.m_X), y = float(viewport.m_Y);
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    // Viewport and target dimensions must be non-zero, since each is used as a divisor here or
    // below.
    m_data.m_viewportLookupScale = {1.0f / w, 1.0f / h, w, h};
    // A 960 x 540 viewport at (960, 0) in a 1920 x 1080 target gives (0.5, 0, 0.5, 0.5).
    m_data.m_viewportOffsetScale = {x * (1.0f / size.x), y * (1.0f / size.y), w * (1.0f / size.x), h * (1.0f / size.y)};
    m_data.m_fullScreenLookupScale = {1.0f / size.x, 1.0f / size.y, size.x, size.y};
    UpdateShaderConstants();
}

void ViewportLookupScale::SetData(const Data& data) {
    m_data = data;
    UpdateShaderConstants();
}

void ViewportLookupScale::UpdateShaderConstants() {
    // Passes set the data whether or not the type was ever enabled.
    if (!GetBufferHistory().IsCreated()) {
        // Creation packs the data just stored, so no upload follows. Without uniform buffers it
        // makes nothing, and each call ends here with only m_data changed.
        CreateRenderingResources();
        return;
    }
    UploadBlock();
}

void ViewportLookupScale::SetShaderConstants(render::DrawCallState& state, render::ShaderProgram& program) const {
    if (EffectUniformBuffersSupported()) {
        // A pass's own program was never bound by the effect manager.
        BindConstBufferToShader(program);
        if (!GetBufferHistory().HasCurrentBuffer()) return;
        // The effect manager may have bound it for this draw already.
        render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
        const std::pair<uint32_t, const render::ShaderConstBuffer*> entry(uint32_t(GetSlot()), &GetConstBuffer());
        const auto& bound = pipeline.GetPSConstBuffers();
        // Slot and buffer address must both match, so an earlier buffer at this slot does not
        // count as bound and the current one is set.
        if (std::find(bound.begin(), bound.end(), entry) == bound.end()) {
            pipeline.SetPSShaderConstBuffer(entry.first, entry.second);
        }
        return;
    }
    // Plain-uniform route: values come straight from m_data at each draw, so they need no upload
    // beforehand.
    const auto set = [&program](const HashedString& name, const math::Vector4T<float>& v) {
        program.SetShaderConstFloat4(name, v.x, v.y, v.z, v.w);
    };
    set((*SV_U_VIEWPORT_LOOKUP_SCALE).m_name, m_data.m_viewportLookupScale);
    set((*SV_U_VIEWPORT_OFFSET_SCALE).m_name, m_data.m_viewportOffsetScale);
    set((*SV_U_FULL_SCREEN_LOOKUP_SCALE).m_name, m_data.m_fullScreenLookupScale);
}

void ViewportLookupScale::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                             Shader& shader) const {
    SetShaderConstants(state, shader.GetProgram());
}

}  // namespace tvk::graphics
