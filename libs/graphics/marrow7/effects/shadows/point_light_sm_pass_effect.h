#pragma once
// The module of POINT_LIGHT_SHADOWS_PASS: while one cube face of a point
// light's shadow map is drawn, the pixel-stage "PointLightShadowPass" block
// holds the face's light view-projection, the light position and its clip
// distances. The face pass sets them as it begins; uniform blocks are
// required (the pass only runs with point-light shadows, which need them).
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/buffers/device_buffers.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

class MW7Core;

class PointLightSMPassEffect final : public ShaderEffect {
public:
    static constexpr int CONST_BUFFER_SLOT = 12;

    struct ShaderConsts {
        math::Matrix44T<float> m_lightViewProjTrans = math::Matrix44T<float>::ZERO;
        // (x, y, z, 1).
        math::Vector4T<float> m_lightPos{0.0f, 0.0f, 0.0f, 0.0f};
        // (near, far², 1 / far², 1 / far).
        math::Vector4T<float> m_nearFarClip{0.0f, 0.0f, 0.0f, 0.0f};
    };

    PointLightSMPassEffect(MW7Core& core, int constSlot);

    // The buffer, then the block uploaded.
    bool Initialise() override;
    void SetLightViewProjTrans(const math::Matrix44T<float>& transform);
    void SetLightPos(const math::Vector3T<float>& position);
    void SetNearFarClip(float nearClip, float farClip);
    const ShaderConsts& GetShaderConsts() const { return m_shaderConsts; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    bool OnQualityChange(GraphicsQuality) override { return true; }
    int GetConstBufferSlot() const { return m_constBufferSlot; }

private:
    void Upload();

    ShaderConsts m_shaderConsts;
    render::ShaderConstBuffer m_constBuffer;
    int m_constBufferSlot;
};

static_assert(sizeof(PointLightSMPassEffect::ShaderConsts) == 96, "the PointLightShadowPass block");

}  // namespace tvk::graphics
