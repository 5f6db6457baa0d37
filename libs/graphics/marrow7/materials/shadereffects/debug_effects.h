#pragma once
// The developer views' modules: emissive scale, texel density, the
// highlighted material and the terrain specular override. Their values are
// plain globals that developer tools write between frames; every draw that
// lists the type gets them.
#include <string>

#include "graphics/marrow7/materials/shadereffects/effect.h"

namespace tvk::graphics {

class DebugEmissiveEffect final : public ShaderEffect {
public:
    static inline float m_emissiveScale = 0.0f;
    static inline float m_maskMultiplier = 1.0f;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
};

class DebugTexelDensityEffect final : public ShaderEffect {
public:
    static inline float m_resolutionPerTile = 256.0f;
    static inline float m_targetMultiplier = 4.0f;
    static inline float m_densityRadius = 0.25f;
    // (m / t, 1 / t, 1 / (t m), radius) with t = 128 / resolution per tile
    // and m the target multiplier.
    static void GetTexelDensity(float out[4]);
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
};

class DebugMaterialHighlightEffect final : public ShaderEffect {
public:
    // The material the debug highlight shows; -1 for none.
    static inline int m_materialHighlightID = -1;
    // The declaration the terrain and model pixel shaders insert.
    static std::string BuildUniforms();
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
};

class DebugTerrainSpecularEffect final : public ShaderEffect {
public:
    static inline float m_exponentLimitMin = -1.0f;
    static inline float m_exponentOverride = -1.0f;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;
};

}  // namespace tvk::graphics
