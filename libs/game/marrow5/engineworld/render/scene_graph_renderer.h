#pragma once
// The renderer that turns a world's scene graph into drawable elements: it
// walks the nodes the visibility test stamped for this frame and view and
// asks each node's entity for its elements, skipping an unstamped node with
// its whole subtree; or it asks each entity of a list the test handed back.
#include <cstddef>

#include "graphics/marrow7/renderer/renderer.h"

namespace tvk::graphics {
class GraphNode;
}

namespace tvk::game {

class SceneGraphRenderer : public graphics::Renderer {
public:
    SceneGraphRenderer(graphics::MW7Core* core, const graphics::DrawableQueue::ConfigList& configs,
                       size_t drawableReserve, size_t drawableListReserve)
        : Renderer(core, configs, drawableReserve, drawableListReserve) {}

    // From the nodes under the root's node; nothing without a root.
    void GatherSceneGraphDrawableElements(unsigned frameStamp, const graphics::SceneViewData& view,
                                          graphics::GraphRoot* root, int viewIndex,
                                          graphics::EffectManager& effects) override;
    void GatherSceneGraphDrawableElements(const graphics::GraphEntityList& entities,
                                          const graphics::SceneViewData& view, graphics::GraphRoot* root,
                                          graphics::EffectManager& effects) override;
    // The node (never null) and, when it is stamped, its subtree.
    virtual void GatherSceneGraphDrawableElements(unsigned frameStamp, const graphics::SceneViewData& view,
                                                  graphics::GraphNode* node, int viewIndex,
                                                  graphics::EffectManager& effects);
};

}  // namespace tvk::game
