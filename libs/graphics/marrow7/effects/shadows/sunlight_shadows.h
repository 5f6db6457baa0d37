#pragma once
// The module of SUNLIGHT_SHADOWS: it owns the sun's cascade manager, made
// with the engine's cascade passes, and the sun's light view matrix, which
// it hands to vertex shaders as the "SunlightViewTransform" block (or the
// plain uniform "uSunlightViewMatrix"). A shader that also lists
// DEFERRED_SHADOWS takes its shadow term from the shadow buffer instead and
// gets nothing from here. The cascade constants block, the atlas textures
// and the quality levels are not built yet.
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/effects/effect.h"
#include "hal/render/buffers/device_buffers.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

class MW7Core;

class SunlightShadows final : public ShaderEffect {
public:
    static constexpr int CONST_BUFFER_SLOT = 2;
    static constexpr int VIEW_TRANSFORM_SLOT = 6;

    SunlightShadows(MW7Core& core, int constSlot, int viewTransformSlot);
    ~SunlightShadows() override;

    DirLightCsmManager& GetSunlightCsmManager() { return m_csmManager; }
    const DirLightCsmManager& GetSunlightCsmManager() const { return m_csmManager; }

    // Copies the matrix and uploads it.
    void SetSunlightViewTransform(const math::Matrix44T<float>& transform);
    const math::Matrix44T<float>& GetSunlightViewTransform() const { return m_sunlightViewTransform; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;

private:
    DirLightCsmManager m_csmManager;
    math::Matrix44T<float> m_sunlightViewTransform;
    render::ShaderConstBuffer m_viewTransformBuffer;
    int m_constBufferSlot;
    int m_viewTransformBufferSlot;
};

}  // namespace tvk::graphics
