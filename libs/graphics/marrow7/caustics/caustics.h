#pragma once
// The module of CAUSTICS: it owns the caustics targets and gives the
// materials under water the float map with the caustics view, its sizes and
// the fade constants. The first quality setting makes the targets, always
// at the default sizes.
#include "graphics/marrow7/caustics/caustics_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect.h"

namespace tvk::graphics {

class MW7Core;
class WaterParameters;

class Caustics final : public ShaderEffect {
public:
    static constexpr uint32_t SLOT_ID = 9;

    explicit Caustics(MW7Core& core);
    ~Caustics() override;

    CausticsManager& GetCausticsManager() { return m_causticsManager; }
    const CausticsManager& GetCausticsManager() const { return m_causticsManager; }

    // Alpha-8 render targets and image load and store.
    bool IsSupported() const override;
    // The tuning values of the water being drawn.
    void SetParameters(const WaterParameters& water);
    float GetCausticsScale() const { return m_causticsScale; }
    float GetRefractionScale() const { return m_refractionScale; }
    float GetDepthFadeCutoff() const { return m_depthFadeCutoff; }
    float GetDepthFadeScale() const { return m_depthFadeScale; }
    float GetEdgeFadeStart() const { return m_edgeFadeStart; }
    float GetEdgeFadeEnd() const { return m_edgeFadeEnd; }
    float GetOverWaterFadeStart() const { return m_overWaterFadeStart; }
    float GetOverWaterFadeEnd() const { return m_overWaterFadeEnd; }
    // The texture slot only.
    bool Initialise() override;
    bool OnQualityChange(GraphicsQuality quality) override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

private:
    MW7Core& m_core;
    int m_textureSlot = -1;
    float m_causticsScale = 5.0f;
    float m_refractionScale = 0.18f;
    float m_depthFadeCutoff = 2400.0f;
    float m_depthFadeScale = 3.0f;
    float m_edgeFadeStart = 100.0f;
    float m_edgeFadeEnd = 200.0f;
    float m_overWaterFadeStart = 700.0f;
    float m_overWaterFadeEnd = 2300.0f;
    CausticsManager m_causticsManager;
};

}  // namespace tvk::graphics
