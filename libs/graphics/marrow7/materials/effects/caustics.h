#pragma once
// Light patterns focused by the water surface on what lies beneath: the
// tuning values taken from the water being drawn (scale, refraction, the
// depth, edge and over-water fades), given to the shaders of the caustics
// and the materials under water. Needs alpha-8 targets and image
// load/store.
#include "graphics/marrow7/materials/effects/effect.h"

namespace tvk::graphics {

class WaterParameters;

class Caustics final : public ShaderEffect {
public:
    bool IsSupported() const override;
    void SetParameters(const WaterParameters& water);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

    float GetCausticsScale() const { return m_causticsScale; }
    float GetRefractionScale() const { return m_refractionScale; }
    float GetDepthFadeCutoff() const { return m_depthFadeCutoff; }
    float GetDepthFadeScale() const { return m_depthFadeScale; }
    float GetEdgeFadeStart() const { return m_edgeFadeStart; }
    float GetEdgeFadeEnd() const { return m_edgeFadeEnd; }
    float GetOverWaterFadeStart() const { return m_overWaterFadeStart; }
    float GetOverWaterFadeEnd() const { return m_overWaterFadeEnd; }

private:
    float m_causticsScale = 5.0f;
    float m_refractionScale = 0.18f;
    float m_depthFadeCutoff = 2400.0f;
    float m_depthFadeScale = 3.0f;
    float m_edgeFadeStart = 100.0f;
    float m_edgeFadeEnd = 200.0f;
    float m_overWaterFadeStart = 700.0f;
    float m_overWaterFadeEnd = 2300.0f;
};

}  // namespace tvk::graphics
