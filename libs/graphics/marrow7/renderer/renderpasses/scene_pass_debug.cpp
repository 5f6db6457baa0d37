/*
 * Stateless helpers for debug views and the tweak panel: group drawing is forwarded to the queue
 * under the caller's pass type, a texture becomes a 2D image in the debug collector, and the check
 * boxes are bound to flags that live in the pass and in its occlusion manager.
 */
#include "graphics/marrow7/renderer/renderpasses/scene_pass_debug.h"

#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/geometry/rect.h"
#include "tweaky/container.h"

namespace tvk::graphics {

void RenderGroupsDebug(DrawableQueue& queue, RenderPassType pass, std::initializer_list<unsigned> groups) {
    for (unsigned g : groups) queue.RenderDebug(DrawableGroupType(g), pass);
}

void RenderAllGroupsDebug(DrawableQueue& queue, RenderPassType pass) {
    for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) queue.RenderDebug(DrawableGroupType(g), pass);
}

void ShowDebugTexture(const render::Texture* texture, float x, float y, float w, float h, bool depth) {
    if (texture == nullptr) return;
    // Without a collector nothing is drawn, the same outcome as for a null texture.
    if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
        collector->AddImage2D(texture, math::Rect<float>(x, y, w, h), math::Vector2T<float>(0.0f, 0.0f),
                              math::Vector2T<float>(1.0f, 1.0f), false, depth, false, DebugDataBasic());
    }
}

void AddOcclusionTweaks(tweak::Container& container, SceneRenderPass& pass, const char* enableName,
                        const char* showName) {
    // The edit bypasses SetOcclusionTestEnabled, so the base pass sets up buffers for a newly
    // ticked box when CreateRenderingResources next runs.
    container.AddCheckBox(enableName, pass.OcclusionTestFlag());
    container.AddCheckBox(showName, pass.GetOcclusionManager().m_ShowDepthBuffer);
}

}  // namespace tvk::graphics
