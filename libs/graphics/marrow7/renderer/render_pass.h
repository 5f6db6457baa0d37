#pragma once
// The base of every render pass of a view. The frame renderer prepares the
// passes of a view, then for each selected pass begins it (a false result
// skips it), renders, ends and optionally draws its debugging. Every live
// pass is kept in a class-wide list for the tweak panel.
#include <vector>

#include "graphics/marrow7/renderer/render_pass_type.h"

namespace tvk::render {
class BlendState;
class DepthStencilState;
class DrawCallState;
class RasteriserState;
class RenderContext;
class RenderTargets;
}  // namespace tvk::render

namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class DrawableQueue;
class EffectManager;
class MW7Core;
class SceneViewData;

class RenderPass {
public:
    explicit RenderPass(RenderPassType type);
    virtual ~RenderPass();
    RenderPass(const RenderPass&) = delete;
    RenderPass& operator=(const RenderPass&) = delete;

    virtual void PreparePass(MW7Core& core, EffectManager& effects, const SceneViewData& view, DrawableQueue& queue);
    virtual bool BeginPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                           const SceneViewData& view, const DrawableQueue& queue);
    virtual void EndPass(render::DrawCallState& state, render::RenderContext& context, EffectManager& effects,
                         const DrawableQueue& queue);
    virtual void Render(MW7Core& core, const render::DrawCallState& state, EffectManager& effects,
                        const SceneViewData& view, DrawableQueue& queue) = 0;
    virtual void RenderDebug(EffectManager& effects, DrawableQueue& queue);
    virtual void RegisterTweakVarsOcclusion(tweak::Container& container);

    RenderPassType GetRenderPassType() const { return m_type; }

    // A copy of the pass's state drawing with these pipeline states.
    static render::DrawCallState WithStates(const render::DrawCallState& state, const render::BlendState& blend,
                                            const render::RasteriserState& rasteriser,
                                            const render::DepthStencilState& depthStencil);
    // The state drawing into all of `targets`, their first colour texture
    // giving the viewport; false (the state untouched) without one.
    static bool DrawIntoWholeColourTarget(render::DrawCallState& state, const render::RenderTargets* targets);

    // The occlusion switches, then each live pass's own, in creation order.
    static void RegisterTweakVars(tweak::Container& container);
    static const std::vector<RenderPass*>& GetRenderPassList() { return m_renderPassList; }

    static inline bool m_useAsyncRasterisation = true;
    static inline bool m_useAsyncReprojection = true;

private:
    RenderPassType m_type;
    static inline std::vector<RenderPass*> m_renderPassList;
};

}  // namespace tvk::graphics
