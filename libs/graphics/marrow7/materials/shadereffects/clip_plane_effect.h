#pragma once
// The one user clip plane of a mirrored render (water reflections), as the
// "ClipPlane" uniform block the pixel stage reads, or the plain uniform
// "uClipPlane" on a device without uniform buffers.
#include "graphics/marrow7/materials/shadereffects/uniform_block_effect.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The "ClipPlane" block: a, b, c, d.
struct ClipPlaneShaderConsts {
    float m_plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class ClipPlaneEffect final : public UniformBlockEffect<ClipPlaneShaderConsts> {
public:
    static constexpr unsigned CONST_BUFFER_SIZE = 16;

    explicit ClipPlaneEffect(int slot) : UniformBlockEffect(slot, "ClipPlane") {}

    void SetClipPlane(const math::Vector4T<float>& plane);
    const math::Vector4T<float>& GetClipPlane() const { return m_plane; }
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    ClipPlaneShaderConsts PackBlock() const override { return {{m_plane.x, m_plane.y, m_plane.z, m_plane.w}}; }

    math::Vector4T<float> m_plane{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace tvk::graphics
