#pragma once
// Where the view being drawn sits in the target a shader samples: the
// viewport's own scale, its offset and scale inside the full target, and
// the full target's scale. Render passes set it before they draw into or
// sample from viewport-sized or full-screen targets, and save and restore
// its data around their own use. The shaders read three plain uniforms.
#include "graphics/marrow7/materials/effects/effect.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class ViewportLookupScale final : public ShaderEffect {
public:
    struct Data {
        // (1/w, 1/h, w, h) of the viewport.
        math::Vector4T<float> m_viewportLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
        // (x/W, y/H, w/W, h/H): the viewport inside the full target.
        math::Vector4T<float> m_viewportOffsetScale{0.0f, 0.0f, 0.0f, 0.0f};
        // (1/W, 1/H, W, H) of the full target.
        math::Vector4T<float> m_fullScreenLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
        bool operator==(const Data&) const = default;
    };

    void SetViewportLookupScale(const render::Viewport& viewport, const math::Vector2T<float>& size);
    void SetData(const Data& data) { m_data = data; }
    const Data& GetData() const { return m_data; }

    // The form passes call with their own program.
    void SetShaderConstants(render::ShaderProgram& program) const;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    Data m_data;
};

}  // namespace tvk::graphics
