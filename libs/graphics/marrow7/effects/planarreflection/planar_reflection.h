#pragma once
// The module of REFLECTION: it owns the water's reflection manager, whose
// reflection map the scene renders mirrored at the water plane, sizes the
// map by graphics quality, and binds it for the water shaders with the two
// strengths the water patch being drawn sets.
#include "graphics/marrow7/effects/slot_texture_effect.h"
#include "graphics/marrow7/reflection/reflection_manager.h"

namespace tvk::graphics {

class MW7Core;

class PlanarReflection final : public SlotTextureEffect {
public:
    static constexpr uint32_t SLOT_ID = 2;

    explicit PlanarReflection(MW7Core& core);
    ~PlanarReflection() override;

    ReflectionManager& GetReflectionManager() { return m_reflectionManager; }
    const ReflectionManager& GetReflectionManager() const { return m_reflectionManager; }
    void SetReflectionMapContribution(float contribution) { m_reflectionMapContribution = contribution; }
    float GetReflectionMapContribution() const { return m_reflectionMapContribution; }
    void SetWaterReflectionStrength(float strength) { m_waterReflectionStrength = strength; }
    float GetWaterReflectionStrength() const { return m_waterReflectionStrength; }

    // Initialise registers the texture slot only; the first quality
    // setting makes the map.
    // Low 512 x 256, medium 1024 x 512, high 2048 x 1024, ultra the back
    // buffer's size where textures need not be powers of two; -1 releases.
    bool OnQualityChange(GraphicsQuality quality) override;
    void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context,
                            Shader& shader) const override;

    // The reflection map's size for a quality; false for none.
    static bool GetQualitySize(GraphicsQuality quality, bool nonPowerOfTwo, unsigned backBufferWidth,
                               unsigned backBufferHeight, ReflectionManager::Config& config);

private:
    ReflectionManager m_reflectionManager;
    float m_reflectionMapContribution = 1.0f;
    float m_waterReflectionStrength = 1.0f;
};

}  // namespace tvk::graphics
