#pragma once
// The module of GLOBAL_ENVIRONMENTMAPPING: the one cube map of the
// surroundings every environment-mapped shader samples ("uGlobalEnvironmentMap")
// with its parameters ("uGlobalEnvironmentMappingParams"). A change of cube
// map is not a cut: while a transition runs, each frame blends the old map
// into the new one on all six faces of a 128 x 128 cube target of its own,
// and the shaders see that blend. A model material's own environment map
// overrides the global one for the draws of that model.
#include <cstdint>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/effects/slot_texture_effect.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/easing/transitionable.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class RenderTargets;
class Texture;
class TextureCube;
}  // namespace tvk::render

namespace tvk::graphics {

class EffectManager;
class MW7Core;

class GlobalEnvironmentMapping : public SlotTextureEffect {
public:
    static constexpr uint32_t TEXTURE_SLOT_ID = 3;
    static constexpr uint32_t BLEND_TARGET_SIZE = 128;
    static constexpr const char* BLEND_TARGETS_NAME = "GlobalEnvironmentMapping";
    static constexpr float SPECULAR_HORIZON_OCCLUSION_SCALE_DEFAULT = 1.1f;
    static constexpr float ENVIRONMENT_MAP_IRRADIANCE_SCALE_DEFAULT = 2.75f;
    // Shaders read the second parameter as a fixed distance.
    static constexpr float PARAMS_Y = 8192.0f;

    struct ShaderConsts {
        // x the face mip levels of the map in use, y 8192, z and w the two scales.
        math::Vector4T<float> m_params{0.0f, 0.0f, 0.0f, 0.0f};
    };
    // The blend quad's vertex: position then texture coordinate, 20 bytes.
    using VertPosUV = PrimVertPosUV;

    explicit GlobalEnvironmentMapping(MW7Core& core);
    ~GlobalEnvironmentMapping() override;

    // Texture slot 3, then the rendering resources; false without a free slot.
    bool Initialise() override;
    // Binds the map in use (which must exist) and uploads the parameters.
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
    bool CreateRenderingResources() override;
    void DestroyRenderingResources() override;
    bool OnQualityChange(GraphicsQuality) override { return true; }

    // A transition of `transitionMs` (0: at once) from what is in use now.
    void SetTexture(const shared_ptr<render::TextureCube>& texture, uint64_t transitionMs, uint64_t nowMs);
    // An empty pointer removes the override.
    void SetTextureOverride(const shared_ptr<render::TextureCube>& texture, uint64_t nowMs);
    // Once a frame: ends a finished transition or renders the next blend.
    void MainLogic(uint64_t nowMs, EffectManager& effects);
    void SetClearColour(const math::Vector4T<float>& colour) { m_clearColour = colour; }
    void SetSpecularHorizonOcclusionScale(float scale, int64_t durationMs, uint64_t nowMs) {
        m_specularHorizonOcclusionScale.SetValue(scale, durationMs, nowMs);
    }
    void SetEnvironmentMapIrradianceScale(float scale, int64_t durationMs, uint64_t nowMs) {
        m_environmentMapIrradianceScale.SetValue(scale, durationMs, nowMs);
    }

    // The override, else the current map when no blend is (validly) running,
    // else the blend target's colour texture; null when there is none.
    const render::Texture* GetCurrentTexture(bool transitionsOn) const;
    // Six faces cleared to the clear colour.
    void ClearTextures();

    const ShaderConsts& GetShaderConsts() const { return m_shaderConsts; }
    uint64_t GetTransitionStartTime() const { return m_transitionStartTime; }
    uint64_t GetTransitionEndTime() const { return m_transitionEndTime; }
    const shared_ptr<render::RenderTargets>& GetRenderTargets() const { return m_renderTargets; }
    const shared_ptr<render::TextureCube>& GetCurrentCubeMap() const { return m_currentTexture; }
    const shared_ptr<render::TextureCube>& GetNextCubeMap() const { return m_nextTexture; }
    const shared_ptr<render::TextureCube>& GetTextureOverride() const { return m_textureOverride; }
    bool IsBlendTargetCleared() const { return m_blendTargetCleared; }
    bool IsBlendResultValid() const { return m_blendResultValid; }
    const math::Vector4T<float>& GetClearColour() const { return m_clearColour; }

private:
    void UpdateShaderConsts(const render::Texture& texture, uint64_t nowMs);
    // False when the blend program is not ready yet.
    bool RenderBlendedQuadToFace(render::RenderContext& context, render::RenderTargets* targets,
                                 const render::Texture* a, const render::Texture* b, int face, float t,
                                 EffectManager& effects);

    ShaderConsts m_shaderConsts;
    uint64_t m_transitionStartTime = 0;
    uint64_t m_transitionEndTime = 0;
    shared_ptr<render::RenderTargets> m_renderTargets;
    shared_ptr<render::TextureCube> m_currentTexture;
    shared_ptr<render::TextureCube> m_nextTexture;
    bool m_blendTargetCleared = false;
    bool m_blendResultValid = false;
    math::Vector4T<float> m_clearColour{0.125f, 0.125f, 0.125f, 0.125f};
    math::Transitionable<float> m_specularHorizonOcclusionScale{SPECULAR_HORIZON_OCCLUSION_SCALE_DEFAULT};
    math::Transitionable<float> m_environmentMapIrradianceScale{ENVIRONMENT_MAP_IRRADIANCE_SCALE_DEFAULT};
    shared_ptr<render::TextureCube> m_textureOverride;
    render::VertexDeclaration m_vertexDecl;
    render::VertexBuffer m_vertexBuffer;
    render::InputAssemblerState m_inputAssemblerState;
};

}  // namespace tvk::graphics
