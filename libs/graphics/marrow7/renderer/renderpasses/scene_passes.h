#pragma once
// The core's scene and full-screen passes, made together once the core's
// targets exist and handed those targets whenever the core rebuilds them.
#include <memory>

#include "graphics/marrow7/renderer/renderpasses/caustics_pass.h"
#include "graphics/marrow7/renderer/renderpasses/deferred_shadow_pass.h"
#include "graphics/marrow7/renderer/renderpasses/depth_downsample_pass.h"
#include "graphics/marrow7/renderer/renderpasses/forward_lighting_pass.h"
#include "graphics/marrow7/renderer/renderpasses/geometry_pass.h"
#include "graphics/marrow7/renderer/renderpasses/object_highlight_pass.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/renderpasses/reflection_pass.h"
#include "graphics/marrow7/renderer/renderpasses/ssao_pass.h"

namespace tvk::graphics {

class EffectManager;
class MW7Core;

class ScenePasses {
public:
    explicit ScenePasses(MW7Core& core);
    ~ScenePasses();
    ScenePasses(const ScenePasses&) = delete;
    ScenePasses& operator=(const ScenePasses&) = delete;

    // The core's current targets (empty pointers once it destroyed them).
    void SetRenderTargets(MW7Core& core);
    void ClearRenderTargets();
    void CreateRenderingResources();
    void DestroyRenderingResources();

    // The pass whose occlusion buffer the other passes borrow: the geometry
    // pass while it culls, otherwise the forward-lighting pass.
    SceneRenderPass* GetForwardOcclusionRenderPass();

    GeometryPass m_geometryPass;
    ForwardLightingPass m_forwardLightingPass;
    ReflectionPass m_reflectionPass;
    QueryPass m_queryPass;
    CausticsPass m_causticsPass;
    ObjectHighlightPass m_objectHighlightPass;
    DepthDownsamplePass m_depthDownsamplePass;
    DeferredShadowPass m_deferredShadowPass;
    SSAOPass m_SSAOPass;

private:
    // Each scene pass, then each full-screen pass, in the order declared.
    template <class F>
    void ForEachPass(F f);

    // The modules that bind the passes' results follow the passes' targets.
    EffectManager& m_effects;
};

}  // namespace tvk::graphics
