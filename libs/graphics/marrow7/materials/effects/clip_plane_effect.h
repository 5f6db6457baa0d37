#pragma once
// The one user clip plane of a mirrored render (water reflections), as the
// "ClipPlane" uniform block the pixel stage reads, or the plain uniform
// "uClipPlane" on a device without uniform buffers.
#include "graphics/marrow7/materials/effects/effect.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The "ClipPlane" block: a, b, c, d.
struct ClipPlaneShaderConsts {
    float m_plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class ClipPlaneEffect final : public ShaderEffect {
public:
    static constexpr unsigned CONST_BUFFER_SIZE = 16;

    explicit ClipPlaneEffect(int slot) : m_slot(slot) {}

    void SetClipPlane(const math::Vector4T<float>& plane);
    const math::Vector4T<float>& GetClipPlane() const { return m_plane; }
    // The buffer of the current plane; earlier planes of the frame keep theirs.
    const render::ShaderConstBuffer& GetConstBuffer() const {
        static const render::ShaderConstBuffer s_none;
        return m_buffer.HasCurrentBuffer() ? m_buffer.CurrentBuffer() : s_none;
    }
    const render::TypedShaderConstBuffer<ClipPlaneShaderConsts>& GetBufferHistory() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    void OnEndFrame() override { m_buffer.RotateBuffers(); }

private:
    void UpdateShaderConstants();
    ClipPlaneShaderConsts Consts() const { return {{m_plane.x, m_plane.y, m_plane.z, m_plane.w}}; }

    math::Vector4T<float> m_plane{0.0f, 0.0f, 0.0f, 0.0f};
    render::TypedShaderConstBuffer<ClipPlaneShaderConsts> m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
