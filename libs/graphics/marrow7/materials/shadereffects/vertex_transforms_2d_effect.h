#pragma once
// The 2-D GUI renderer's projection, set on every draw's program as the
// plain uniform "uProjectionMatrix" whatever the device.
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

class VertexTransforms2D final : public ShaderEffect {
public:
    void SetTransforms(const math::Matrix44T<float>& projection) { m_projection = projection; }
    const math::Matrix44T<float>& GetTransforms() const { return m_projection; }
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    math::Matrix44T<float> m_projection;
};

}  // namespace tvk::graphics
