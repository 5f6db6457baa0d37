#pragma once
// The graphics side of a map square's irradiance capture. The world's
// light-probe manager gives a probe a render-target set from the light-probe
// renderer, renders the six cube faces around the probe's position into it
// side by side (96 x 16), reads them back and projects them to irradiance.
// For inspection a probe can also be drawn as a large sphere showing its
// captured faces or the irradiance of its coefficients.
#include <cstdint>

#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_element_pool.h"
#include "graphics/marrow7/materials/render_material.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"
#include "tvl/string_enum.h"

namespace tvk::render {
class BufferedRenderTargets;
}

namespace tvk::graphics {

class LightProbe;
class LightProbeRenderer;

struct LightProbeVertex {
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_normal{0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(LightProbeVertex) == 24);

// Draws in the forward-lighting and geometry passes with the view
// transforms; carries the probe's irradiance record.
class LightProbeMaterial : public RenderMaterial {
public:
    void Init();
    const IrradianceSHCoefConsts& GetIrradianceSHConsts() const { return m_irradiance; }
    void SetIrradianceSHConsts(const IrradianceSHCoefConsts& consts) { m_irradiance = consts; }

private:
    IrradianceSHCoefConsts m_irradiance;
};

class LightProbe_DE final : public DrawableElementPool<LightProbe_DE> {
public:
    LightProbe_DE(const math::OBB& bounds, uint32_t renderFlags, float value)
        : DrawableElementPool(bounds, renderFlags, value) {}
    void Render(MW7Core& core, const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                EffectManager& effects) override;
    DrawableRenderer* GetRenderer(MW7Core& core) override;

    LightProbe* m_lightProbe = nullptr;
};

// Whether a probe set is made: present, with a colour texture to write.
bool IsLightProbeResourceInitialised(const shared_ptr<render::BufferedRenderTargets>& set);

class LightProbe : public Drawable {
public:
    enum RenderMode : int { RENDER_MODE_OFF = 0, RENDER_MODE_LIGHTMAP = 1, RENDER_MODE_SH_FUNC = 2 };
    static constexpr uint32_t DRAWABLE_VALUE = 4;

    LightProbe();
    // The set must have gone back to the renderer first.
    ~LightProbe() override;

    bool Initialise(LightProbeRenderer& renderer);
    void SetRenderingResources(shared_ptr<render::BufferedRenderTargets>& set);
    bool IsInit() const { return IsLightProbeResourceInitialised(m_worldEnvMapRT); }
    void ClearRenderingResources() { m_worldEnvMapRT.reset(); }
    void SetWorldPosition(const math::Vector3T<float>& position) { m_worldPosition = position; }
    const math::Vector3T<float>& GetWorldPosition() const { return m_worldPosition; }
    shared_ptr<render::BufferedRenderTargets>& GetEnvMapRT() { return m_worldEnvMapRT; }
    LightProbeMaterial& GetMaterial() { return m_material; }
    IrradianceEffect& GetIrradiance() { return m_irradiance; }

    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) override;
    // Prepares the pass effect for the current mode and gives the sort key
    // of the element for a group of that key type.
    void UpdateForwardPassEffect(DrawableSortKey& sortKey, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                 MW7Core& core, const SceneViewData& view, const EffectManager& effects);

    // How probes are drawn ("Show LightProbes"): 0 "Off", 1 "Lightmap", 2 "SHFunc".
    static inline int m_LightProbeRenderMode = RENDER_MODE_OFF;
    static const StringEnum m_LightProbeRenderModes;

private:
    math::Vector3T<float> m_worldPosition{0.0f, 0.0f, 0.0f};
    LightProbeMaterial m_material;
    shared_ptr<render::BufferedRenderTargets> m_worldEnvMapRT;
    IrradianceEffect m_irradiance;
};

}  // namespace tvk::graphics
