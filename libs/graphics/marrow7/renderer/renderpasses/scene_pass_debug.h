#pragma once
// Small pieces the scene passes share: the debug drawing of a pass's
// groups, a texture shown through the debug collector, and the occlusion
// check boxes of the tweak panel.
#include "graphics/marrow7/renderer/drawable_group.h"
#include "graphics/marrow7/renderer/render_pass_type.h"

namespace tvk::render {
class Texture;
}
namespace tvk::tweak {
class Container;
}

namespace tvk::graphics {

class DrawableQueue;
class SceneRenderPass;

void RenderGroupsDebug(DrawableQueue& queue, RenderPassType pass, std::initializer_list<unsigned> groups);
void RenderAllGroupsDebug(DrawableQueue& queue, RenderPassType pass);
// At normalised (x, y) with size (w, h), white.
void ShowDebugTexture(const render::Texture* texture, float x, float y, float w, float h, bool depth);
// "Enable On ..." edits the pass's occlusion-test flag, the other box its
// manager's show-depth-buffer flag.
void AddOcclusionTweaks(tweak::Container& container, SceneRenderPass& pass, const char* enableName,
                        const char* showName);

}  // namespace tvk::graphics
