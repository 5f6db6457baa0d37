#pragma once
// The camera of the view being drawn, as the "ViewTransforms" uniform block
// (or, without uniform buffers, plain uniforms) gives it to every shader:
// position, view, projection, view-projection and the depth-buffer
// linearisation parameters.
#include "graphics/marrow7/materials/effects/effect.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The "ViewTransforms" block as the device receives it.
struct ViewTransformsBlock {
    float m_values[56];
};

class ViewTransformsEffect final : public ShaderEffect {
public:
    struct ShaderConsts {
        ViewTransforms m_viewTransforms;
        // near x far, near - far, far, near.
        math::Vector4T<float> m_zBufferParams{0.0f, 0.0f, 0.0f, 0.0f};
    };

    explicit ViewTransformsEffect(int slot) : m_slot(slot) {}

    void SetViewTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection, float nearPlane,
                           float farPlane);
    const ViewTransforms& GetViewTransforms() const { return m_consts.m_viewTransforms; }
    const math::Vector4T<float>& GetZBufferParams() const { return m_consts.m_zBufferParams; }
    // The buffer of the current contents; earlier contents of this frame
    // keep their own buffers until `OnEndFrame` has rotated them out.
    const render::ShaderConstBuffer& GetConstBuffer() const {
        static const render::ShaderConstBuffer s_none;
        return m_buffer.HasCurrentBuffer() ? m_buffer.CurrentBuffer() : s_none;
    }
    const render::TypedShaderConstBuffer<ViewTransformsBlock>& GetBufferHistory() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    void OnEndFrame() override { m_buffer.RotateBuffers(); }

    static constexpr unsigned CONST_BUFFER_SIZE = 224;

private:
    // The block's bytes: the view transforms' 208, then the z-buffer parameters.
    ViewTransformsBlock Pack() const;
    void UpdateBuffer();

    ShaderConsts m_consts;
    render::TypedShaderConstBuffer<ViewTransformsBlock> m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
