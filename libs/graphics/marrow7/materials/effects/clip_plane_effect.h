#pragma once
// The one user clip plane of a mirrored render (water reflections), as the
// "ClipPlane" uniform block the pixel stage reads, or the plain uniform
// "uClipPlane" on a device without uniform buffers.
#include "graphics/marrow7/materials/effects/effect.h"
#include "hal/render/buffers/device_buffers.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class ClipPlaneEffect final : public ShaderEffect {
public:
    static constexpr unsigned CONST_BUFFER_SIZE = 16;

    explicit ClipPlaneEffect(int slot) : m_slot(slot) {}

    void SetClipPlane(const math::Vector4T<float>& plane);
    const math::Vector4T<float>& GetClipPlane() const { return m_plane; }
    const render::ShaderConstBuffer& GetConstBuffer() const { return m_buffer; }
    int GetSlot() const { return m_slot; }

    bool Initialise() override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;

private:
    void UpdateShaderConstants();

    math::Vector4T<float> m_plane{0.0f, 0.0f, 0.0f, 0.0f};
    render::ShaderConstBuffer m_buffer;
    int m_slot;
};

}  // namespace tvk::graphics
