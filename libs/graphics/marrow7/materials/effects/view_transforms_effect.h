#pragma once
// The camera of the view being drawn, as the "ViewTransforms" uniform block
// (or, without uniform buffers, plain uniforms) gives it to every shader:
// position, view, projection, view-projection and the depth-buffer
// linearisation parameters.
#include "graphics/marrow7/materials/effects/effect.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/buffers/device_buffers.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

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
    const render::ShaderConstBuffer& GetConstBuffer() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;

    static constexpr unsigned CONST_BUFFER_SIZE = 224;

private:
    // The block's bytes: the view transforms' 208, then the z-buffer parameters.
    void Pack(float (&out)[CONST_BUFFER_SIZE / 4]) const;
    void UpdateBuffer();

    ShaderConsts m_consts;
    render::ShaderConstBuffer m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
