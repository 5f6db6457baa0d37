#pragma once
// The module of POINT_LIGHT_SHADOWS: it owns the point lights' shadow-map
// manager (its lights' faces are the engine's face passes), rebuilds it
// with the configuration of each graphics quality, and hands shaders the
// pixel-stage "PointLightShadows" block (entry i for the light of id i)
// and the shared depth atlas. It needs uniform blocks and hardware shadow
// comparison.
#include <array>

#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect.h"
#include "hal/render/buffers/device_buffers.h"

namespace tvk::render {
struct Viewport;
}
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class EffectManager;
class MW7Core;

class PointLightShadows final : public ShaderEffect {
public:
    static constexpr int CONST_BUFFER_SLOT = 11;
    // The pixel-stage texture resource of the atlas.
    static constexpr uint32_t SHADOW_MAP_SLOT_ID = 13;

    using ShaderConstsArray = std::array<PointLightSM::ShaderConsts, MAX_SHADOW_CASTING_POINT_LIGHTS>;

    PointLightShadows(MW7Core& core, int constSlot);
    ~PointLightShadows() override;

    // The atlas's texture unit, then the buffer; fails when either fails.
    bool Initialise() override;
    bool IsSupported() const override;
    PointLightSMManager& GetPointLightSMManager() { return m_pointLightSMManager; }
    const PointLightSMManager& GetPointLightSMManager() const { return m_pointLightSMManager; }

    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    void SetShaderConstantsDirect(render::DrawCallState& state, render::RenderContext& context,
                                  render::ShaderProgram& program) const;
    void BindConstBufferToShader(render::ShaderProgram& program) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    // The quality's configuration, the shader's disk filter, and the
    // manager rebuilt with cleared constants.
    bool OnQualityChange(GraphicsQuality quality) override;
    // The atlas of the quality, held back until then.
    bool OnLargeTargetsReleased() override;
    void RenderDebug(const render::Viewport& viewport) const override;
    // The module's controls as a group on the page "Effects".
    void InitialiseTweakVars(tweak::ContainerGroup& group, EffectManager& effects) override;
    void InitialiseTweakVars(tweak::Container& group, EffectManager& effects);

    // Once a frame after the faces are drawn.
    void Update() { UpdateShaderConstants(); }
    // Each held light's constants into its id's entry, then the upload;
    // entries of lights no longer held keep their values.
    void UpdateShaderConstants();
    const ShaderConstsArray& GetShaderConsts() const { return m_shaderConsts; }
    int GetShadowMapTextureSlot() const { return m_shadowMapTextureSlot; }

private:
    MW7Core& m_core;
    ShaderConstsArray m_shaderConsts{};
    render::ShaderConstBuffer m_constBuffer;
    int m_constBufferSlot;
    int m_shadowMapTextureSlot = -1;
    PointLightSMManager m_pointLightSMManager;
};

static_assert(sizeof(PointLightShadows::ShaderConstsArray) == 576, "the PointLightShadows block");

}  // namespace tvk::graphics
