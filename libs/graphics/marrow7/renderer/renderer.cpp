/*
 * Draws a view by refilling the queue from the registered drawables and the scene graph, preparing
 * the view's passes, and then beginning, rendering and ending each one on that queue. The
 * RenderView forms differ in whether they gather, whether gathering comes before or after
 * preparing, and which passes they select. Gathering clears the queue first and nothing here
 * clears it afterwards, so the form without gathering draws what the queue already holds.
 * Registered drawables and lists are borrowed pointers and must be removed before they are
 * destroyed.
 */
#include "graphics/marrow7/renderer/renderer.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/state/draw_call_state.h"

namespace tvk::graphics {

namespace {
// The linear search makes a repeated add harmless, so a drawable is not gathered twice. Null is
// not filtered out, and gathering dereferences each entry, so callers must not add it.
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
// Order is not kept: the last entry takes the removed one's place.
template <class T>
void RemoveSwap(std::vector<T*>& list, T* item) {
    // Removing A from A, B, C leaves C, B. An item that is not in the list is ignored.
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}
// An empty set selects every pass, so a caller cannot use it to ask for none.
bool Selected(RenderPassBitSet passes, const RenderPass& pass) {
    return passes.IsEmpty() || passes.HasRenderPass(pass.GetRenderPassType());
}
}  // namespace

// The core must not be null, because its thread pool is taken here to build the queue. The two
// reserve sizes only avoid early reallocation and are not limits.
Renderer::Renderer(MW7Core* core, const DrawableQueue::ConfigList& configs, size_t drawableReserve,
                   size_t drawableListReserve)
    : m_mw7Core(core), m_drawableQueue(&core->GetImmediateThreadPool(), configs) {
    m_drawables.reserve(drawableReserve);
    m_drawableLists.reserve(drawableListReserve);
}

void Renderer::GatherSceneGraphDrawableElements(unsigned, const SceneViewData&, GraphRoot*, int, EffectManager&) {}
void Renderer::GatherSceneGraphDrawableElements(const GraphEntityList&, const SceneViewData&, GraphRoot*,
                                                EffectManager&) {}

void Renderer::AddDrawable(Drawable* drawable) { AddUnique(m_drawables, drawable); }
void Renderer::RemoveDrawable(Drawable* drawable) { RemoveSwap(m_drawables, drawable); }
void Renderer::AddDrawableList(DrawableList* list) { AddUnique(m_drawableLists, list); }
void Renderer::RemoveDrawableList(DrawableList* list) { RemoveSwap(m_drawableLists, list); }

// Passes are prepared before gathering here, so PreparePass sees the queue as the previous work
// left it, and gathering then clears anything a pass adds to it at that point.
void Renderer::RenderView(unsigned frameStamp, int viewIndex, const SceneViewData& view, GraphRoot* root,
                          EffectManager& effects, bool debug) {
    TVK_ASSERT(m_mw7Core != nullptr);
    RenderViewBegin(view, effects, RenderPassBitSet());
    GatherDrawableElements(frameStamp, view, root, viewIndex, effects);
    RenderViewRenderPasses(view, MW7Core::GetRenderContext(), debug, effects, RenderPassBitSet());
}

// Gathering comes first in this form, so PreparePass already sees this view's elements, and what
// it adds to the queue stays for rendering.
void Renderer::RenderView(const GraphEntityList& entities, const SceneViewData& view, GraphRoot* root,
                          EffectManager& effects, bool debug, RenderPassBitSet passes) {
    TVK_ASSERT(m_mw7Core != nullptr);
    GatherDrawableElements(entities, view, root, effects);
    RenderViewBegin(view, effects, passes);
    RenderViewRenderPasses(view, MW7Core::GetRenderContext(), debug, effects, passes);
}

// The empty set given to RenderViewBegin prepares every pass of the view, while the caller's set
// limits only which ones are run.
void Renderer::RenderView(const SceneViewData& view, EffectManager& effects, bool debug, RenderPassBitSet passes) {
    TVK_ASSERT(m_mw7Core != nullptr);
    RenderViewBegin(view, effects, RenderPassBitSet());
    RenderViewRenderPasses(view, MW7Core::GetRenderContext(), debug, effects, passes);
}

// The sorting switch is read again on each gather, so a change takes effect with the next one.
// Sorting by shader puts elements with the same shader id next to each other within a layer, and
// distance then only orders elements that share that shader id.
void Renderer::SetupDrawableGroups() {
    const DrawableSortKeyType type = ForwardLightingPassSettings::m_sortByMaterial
                                         ? DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR
                                         : DrawableSortKeyType::LAYER_NEAR_TO_FAR;
    DrawableGroupList& groups = m_drawableQueue.GetRenderPassDrawableGroups(RenderPassType::FORWARD_LIGHTING);
    groups[DrawableGroupType::GROUP_0].SetDrawableSortKeyType(type);
    groups[DrawableGroupType::GROUP_1].SetDrawableSortKeyType(type);
}

// The order matters: old elements go first, then the sort key types are set, and only then are new
// elements added. A drawable must not add or remove drawables or lists on this renderer while it
// gathers, since that would change the vectors being walked.
void Renderer::GatherFromDrawables(const SceneViewData& view, EffectManager& effects) {
    m_drawableQueue.ClearAllGroupsInAllPasses();
    SetupDrawableGroups();
    for (DrawableList* list : m_drawableLists) list->GatherDrawableElements(m_drawableQueue, *m_mw7Core, view, effects);
    for (Drawable* drawable : m_drawables) drawable->GatherDrawableElements(m_drawableQueue, *m_mw7Core, view, effects);
}

void Renderer::GatherDrawableElements(unsigned frameStamp, const SceneViewData& view, GraphRoot* root, int viewIndex,
                                      EffectManager& effects) {
    GatherFromDrawables(view, effects);
    GatherSceneGraphDrawableElements(frameStamp, view, root, viewIndex, effects);
}

void Renderer::GatherDrawableElements(const GraphEntityList& entities, const SceneViewData& view, GraphRoot* root,
                                      EffectManager& effects) {
    GatherFromDrawables(view, effects);
    GatherSceneGraphDrawableElements(entities, view, root, effects);
}

// The view transforms effect is shared between views, so this must run for a view before its
// passes draw. It is updated after the PreparePass calls, which therefore still find the values
// set before this view.
void Renderer::RenderViewBegin(const SceneViewData& view, EffectManager& effects, RenderPassBitSet passes) {
    for (RenderPass* renderPass : view.GetRenderPasses()) {
        TVK_ASSERT(renderPass != nullptr);
        if (renderPass != nullptr && Selected(passes, *renderPass)) {
            renderPass->PreparePass(*m_mw7Core, effects, view, m_drawableQueue);
        }
    }
    // A view without passes leaves the shared effect as it was. A view whose passes are all
    // deselected still updates it.
    if (view.GetRenderPasses().empty()) return;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    const ViewTransforms& transforms = view.GetViewTransforms();
    transforms.GetNearFarPlaneDistances(nearPlane, farPlane);
    effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS)
        .SetViewTransforms(transforms.GetViewMatrix(), transforms.GetProjMatrix(), nearPlane, farPlane);
}

void Renderer::RenderViewRenderPasses(const SceneViewData& view, render::RenderContext& context, bool debug,
                                      EffectManager& effects, RenderPassBitSet passes) {
    for (RenderPass* renderPass : view.GetRenderPasses()) {
        TVK_ASSERT(renderPass != nullptr);
        if (renderPass == nullptr || !Selected(passes, *renderPass)) continue;
        // Each pass starts from a fresh state, so targets or viewports set by one pass do not
        // carry over into the next.
        render::DrawCallState state;
        // A pass that declines to begin gets no Render, EndPass or RenderDebug call, so BeginPass
        // must not leave work behind that only EndPass would undo.
        if (!renderPass->BeginPass(state, context, effects, view, m_drawableQueue)) continue;
        renderPass->Render(*m_mw7Core, state, effects, view, m_drawableQueue);
        renderPass->EndPass(state, context, effects, m_drawableQueue);
        // Debug drawing comes after EndPass, so it must not count on the pass still being open.
        if (debug) renderPass->RenderDebug(effects, m_drawableQueue);
    }
}

}  // namespace tvk::graphics
