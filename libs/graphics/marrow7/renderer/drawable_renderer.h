#pragma once
// The base of the renderers the core owns and drawable elements draw
// through (model batches, billboards, terrain, water, ...). A renderer's
// draw takes the context, the draw-call state, the view, the pass and the
// effects, so those are declared here for every renderer's header.
namespace tvk::render {
class DrawCallState;
class RenderContext;
}  // namespace tvk::render

namespace tvk::graphics {

class EffectManager;
class MW7Core;
class SceneViewData;
enum class RenderPassType : int;

class DrawableRenderer {
public:
    DrawableRenderer() = default;
    virtual ~DrawableRenderer() = default;
    DrawableRenderer(const DrawableRenderer&) = delete;
    DrawableRenderer& operator=(const DrawableRenderer&) = delete;
};

}  // namespace tvk::graphics
