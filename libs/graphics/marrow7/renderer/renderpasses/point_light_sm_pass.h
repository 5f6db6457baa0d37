#pragma once
// One cube face of a point light's shadow map as a render pass: a shadow
// pass of type 1 that draws the casters seen from the light into the
// face's slot of the point-light atlas. The face stays valid, and is not
// drawn again, while the hashes of the queued casters and receivers, its
// view and its projection stay the same; the near and far planes are
// fitted to what is queued unless the light asks otherwise. The point-light
// shadow-map manager makes the six faces of each light through Factory.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/marrow7/lighting/shadowmapping/point_light_sm.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_pass_base.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_pass.h"
#include "math/volumes/aabb.h"

namespace tvk::graphics {

class PointLightSMPass final : public ShadowPass, public PointLightSMPassBase {
public:
    // Element flags the change detector reads.
    static constexpr uint32_t FLAG_SHADOW_CASTER = 1u << 0;
    static constexpr uint32_t FLAG_SHADOW_RECEIVER = 1u << 1;
    static constexpr uint32_t FLAG_ALWAYS_UPDATE = 1u << 3;
    // Added to the receivers' far depth.
    static constexpr float RECEIVER_FAR_MARGIN = 0.1f;

    PointLightSMPass(PointLightSM& light, unsigned cubeFace, render::RenderTargetsManager* renderTargetsManager);
    ~PointLightSMPass() override;

    // The manager's face-pass factory.
    static std::unique_ptr<PointLightSMPassBase> Factory(PointLightSM& light, unsigned face,
                                                         render::RenderTargetsManager* renderTargets);
    // The pass of one face of a light whose manager was made with Factory.
    static PointLightSMPass& Of(PointLightSM& light, unsigned face);

    bool IsFacePass() const override { return true; }

    void PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue) override;
    // False when the face in the atlas is still valid; otherwise the view's
    // targets are set and the face's region is reset to the far depth.
    bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                   const SceneViewData& view, const DrawableQueue& queue) override;
    void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects, const SceneViewData& view,
                DrawableQueue& queue) override;
    void RenderDebug(EffectManager&, DrawableQueue&) override {}
    std::string GetOcclusionRTName() const override;

    // The hashes and boxes, in the face's view, of the queued casters and
    // receivers; the near plane moved out to the nearest caster and the far
    // plane in to the farthest receiver. True when an element asks to be
    // drawn whatever the hashes.
    bool UpdateLightViewMatrices(float& nearPlane, float& farPlane, uint64_t& casterHash, uint64_t& receiverHash,
                                 math::AABB& casters, math::AABB& receivers, const math::Matrix44T<float>& view,
                                 const DrawableQueue& queue) const;
};

}  // namespace tvk::graphics
