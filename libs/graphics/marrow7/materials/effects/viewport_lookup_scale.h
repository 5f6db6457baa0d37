#pragma once
// Where the view being drawn sits in the target a shader samples: the
// viewport's own scale, its offset and scale inside the full target, and
// the full target's scale, as the "ViewportLookupScale" block (a
// history-cached buffer at its slot) or, on a device without uniform
// buffers, three plain uniforms. Render passes set it before they draw into
// or sample from viewport-sized or full-screen targets, and save and
// restore its data around their own use.
#include "graphics/marrow7/materials/effects/effect.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class ViewportLookupScale final : public ShaderEffect {
public:
    static constexpr int CONST_BUFFER_SLOT = 5;

    // The block, 48 bytes.
    struct Data {
        // (1/w, 1/h, w, h) of the viewport.
        math::Vector4T<float> m_viewportLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
        // (x/W, y/H, w/W, h/H): the viewport inside the full target.
        math::Vector4T<float> m_viewportOffsetScale{0.0f, 0.0f, 0.0f, 0.0f};
        // (1/W, 1/H, W, H) of the full target.
        math::Vector4T<float> m_fullScreenLookupScale{1.0f, 1.0f, 0.0f, 0.0f};
        bool operator==(const Data&) const = default;
    };
    static_assert(sizeof(Data) == 48);

    explicit ViewportLookupScale(int slot = CONST_BUFFER_SLOT) : m_slot(slot) {}

    void SetViewportLookupScale(const render::Viewport& viewport, const math::Vector2T<float>& size);
    void SetData(const Data& data);
    const Data& GetData() const { return m_data; }
    const render::TypedShaderConstBuffer<Data>& GetConstBuffer() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    // The form passes call with their own program: the block is bound to
    // the program's slot and the current buffer to the draw.
    void SetShaderConstants(render::DrawCallState& state, render::ShaderProgram& program) const;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool Initialise() override { return CreateRenderingResources(); }
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override { m_buffer.Destroy(); }
    void OnEndFrame() override { m_buffer.RotateBuffers(); }

private:
    void UpdateShaderConstants();

    Data m_data;
    render::TypedShaderConstBuffer<Data> m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
