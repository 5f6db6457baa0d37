#pragma once
// The camera of the view being drawn, as the "ViewTransforms" uniform block
// (or, without uniform buffers, plain uniforms) gives it to every shader:
// position, view, projection, view-projection and the depth-buffer
// linearisation parameters.
#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"
#include "graphics/view/view_transforms.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The "ViewTransforms" block as the device receives it.
struct ViewTransformsBlock {
    float m_values[56];
};

class ViewTransformsEffect final : public UniformBlockEffect<ViewTransformsBlock> {
public:
    struct ShaderConsts {
        ViewTransforms m_viewTransforms;
        // near x far, near - far, far, near.
        math::Vector4T<float> m_zBufferParams{0.0f, 0.0f, 0.0f, 0.0f};
    };

    explicit ViewTransformsEffect(int slot) : UniformBlockEffect(slot, "ViewTransforms") {}

    void SetViewTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection, float nearPlane,
                           float farPlane);
    const ViewTransforms& GetViewTransforms() const { return m_consts.m_viewTransforms; }
    const math::Vector4T<float>& GetZBufferParams() const { return m_consts.m_zBufferParams; }
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

    static constexpr unsigned CONST_BUFFER_SIZE = 224;

private:
    // The block's bytes: the view transforms' 208, then the z-buffer parameters.
    ViewTransformsBlock PackBlock() const override;

    ShaderConsts m_consts;
};

}  // namespace tvk::graphics
