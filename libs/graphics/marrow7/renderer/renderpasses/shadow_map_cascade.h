#pragma once
// One sun-shadow cascade as a render pass: a shadow pass of type 0 that
// draws the casters of its slice into its quadrant of the shadow atlas. Its
// occlusion buffer is 32 by 32 and comes from the forward pass's buffer,
// re-projected orthographically into the cascade's light view. The cascade
// manager makes the four cascades through Factory.
#include <memory>
#include <string>

#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_cascade_base.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_pass.h"

namespace tvk::graphics {

class ShadowMapCascade final : public ShadowPass, public ShadowMapCascadeBase {
public:
    static constexpr uint32_t OCCLUSION_SIZE = 32;

    ShadowMapCascade(unsigned cascadeIndex, DirLightCsmManager& parent,
                     render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool);
    ~ShadowMapCascade() override;

    // The manager's cascade factory.
    static std::unique_ptr<ShadowMapCascadeBase> Factory(unsigned index, DirLightCsmManager& manager,
                                                         render::RenderTargetsManager* renderTargets,
                                                         ThreadPool* threadPool);
    // The pass of one of a manager's cascades; the manager must have been
    // made with Factory.
    static ShadowMapCascade& Of(DirLightCsmManager& manager, unsigned cascadeIndex);

    void SetCascadeOcclusionTestEnabled(bool on) override { SetOcclusionTestEnabled(on); }
    bool GetCascadeOcclusionTestEnabled() const override { return GetOcclusionTestEnabled(); }
    bool IsCascadePass() const override { return true; }

    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager& effects, DrawableQueue& queue) override;
    void RegisterTweakVarsOcclusion(tweak::Container& container) override;
    void OnOcclusionEnabled() override;
    std::string GetOcclusionRTName() const override;
    bool IsLastCascade() const;

    // The boxes, in the cascade's view, of the queued shadow casters and
    // receivers of this pass; empty boxes where there are none.
    void GetDrawablesCasterReceiverAABB(math::AABB& casters, math::AABB& receivers, const DrawableQueue& queue) const;
    // Narrows the cascade's projection by its fit to what is queued and
    // snaps it to whole texels of its quadrant.
    void UpdateLightViewMatrices(const DrawableQueue& queue);

    // Element flags the caster and receiver boxes read.
    static constexpr uint32_t FLAG_SHADOW_CASTER = 1u << 0;
    static constexpr uint32_t FLAG_SHADOW_RECEIVER = 1u << 1;
    static constexpr uint32_t FLAG_ENLARGED_BOUNDS = 1u << 3;
};

}  // namespace tvk::graphics
