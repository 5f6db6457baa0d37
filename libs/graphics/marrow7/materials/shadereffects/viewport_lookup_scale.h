#pragma once
// Where the view being drawn sits in the target a shader samples: the
// viewport's own scale, its offset and scale inside the full target, and
// the full target's scale, as the "ViewportLookupScale" block (a
// history-cached buffer at its slot) or, on a device without uniform
// buffers, three plain uniforms. Render passes set it before they draw into
// or sample from viewport-sized or full-screen targets, and save and
// restore its data around their own use.
#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The "ViewportLookupScale" block, 48 bytes.
struct ViewportLookupScaleData {
    // (1/w, 1/h, w, h) of the viewport.
    math::Vector4T<float> m_viewportLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
    // (x/W, y/H, w/W, h/H): the viewport inside the full target.
    math::Vector4T<float> m_viewportOffsetScale{0.0f, 0.0f, 0.0f, 0.0f};
    // (1/W, 1/H, W, H) of the full target.
    math::Vector4T<float> m_fullScreenLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
    bool operator==(const ViewportLookupScaleData&) const = default;
};
static_assert(sizeof(ViewportLookupScaleData) == 48);

class ViewportLookupScale final : public UniformBlockEffect<ViewportLookupScaleData> {
public:
    static constexpr int CONST_BUFFER_SLOT = 5;
    using Data = ViewportLookupScaleData;

    explicit ViewportLookupScale(int slot = CONST_BUFFER_SLOT) : UniformBlockEffect(slot, "ViewportLookupScale") {}

    void SetViewportLookupScale(const render::Viewport& viewport, const math::Vector2T<float>& size);
    void SetData(const Data& data);
    const Data& GetData() const { return m_data; }

    // The form passes call with their own program: the block is bound to
    // the program's slot and the current buffer to the draw.
    void SetShaderConstants(render::DrawCallState& state, render::ShaderProgram& program) const;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool Initialise() override { return CreateRenderingResources(); }

private:
    Data PackBlock() const override { return m_data; }
    void UpdateShaderConstants();

    Data m_data;
};

}  // namespace tvk::graphics
