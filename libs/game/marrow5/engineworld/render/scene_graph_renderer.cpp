/*
 * Gathers drawable elements into the renderer's one drawable queue by two routes. The root
 * overload hands each top-level node to the node overload, which recurses depth first, parent
 * before children, and turns back at a node without this frame's stamp. The list overload takes
 * entities with their transforms and neither walks nor checks stamps. The walk therefore relies on
 * a visibility test already run with the same frame stamp and view index.
 */
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"

#include "core/assert.h"
#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/scenegraph/graph_root.h"

namespace tvk::game {

void SceneGraphRenderer::GatherSceneGraphDrawableElements(unsigned frameStamp, const graphics::SceneViewData& view,
                                                          graphics::GraphRoot* root, int viewIndex,
                                                          graphics::EffectManager& effects) {
    // The root node only anchors the world's nodes: it carries no entity, so
    // the visibility test never stamps it, and the walk starts below it.
    if (root == nullptr || root->GetRoot() == nullptr) return;
    // The GraphNode* argument selects the virtual node overload, so a subclass that overrides it
    // changes this walk too.
    for (graphics::GraphNode* child : root->GetRoot()->GetChildren()) {
        GatherSceneGraphDrawableElements(frameStamp, view, child, viewIndex, effects);
    }
}

void SceneGraphRenderer::GatherSceneGraphDrawableElements(unsigned frameStamp, const graphics::SceneViewData& view,
                                                          graphics::GraphNode* node, int viewIndex,
                                                          graphics::EffectManager& effects) {
    TVK_ASSERT_MSG(node != nullptr, "node");
    // Stamps are read per view and compared for equality, so an old one needs no clearing: with
    // frameStamp 7, a node last stamped 6 ends the walk here.
    if (node == nullptr || node->GetVisibleFrame(viewIndex) != frameStamp) return;
    // Everything a world's graph carries is one of its entities.
    if (graphics::GraphEntity* entity = node->GetEntity()) {
        static_cast<Entity*>(entity)->GatherDrawableElements(GetDrawableQueue(), *GetCore(),
                                                             node->GetWorldTransformationMatrix(), view, effects);
    }
    // Reached for a node without an entity too, so such a node does not hide its children.
    for (graphics::GraphNode* child : node->GetChildren()) {
        GatherSceneGraphDrawableElements(frameStamp, view, child, viewIndex, effects);
    }
}

void SceneGraphRenderer::GatherSceneGraphDrawableElements(const graphics::GraphEntityList& entities,
                                                          const graphics::SceneViewData& view, graphics::GraphRoot*,
                                                          graphics::EffectManager& effects) {
    for (const auto& [entity, transform] : entities) {
        TVK_ASSERT_MSG(entity != nullptr, "entity != nullptr");
        TVK_ASSERT_MSG(transform.m_pWorldTransform != nullptr, "entityTransformData.m_pWorldTransform != nullptr");
        // A bad entry is skipped alone; the rest of the list is still gathered.
        if (entity == nullptr || transform.m_pWorldTransform == nullptr) continue;
        static_cast<Entity*>(entity)->GatherDrawableElements(GetDrawableQueue(), *GetCore(),
                                                             *transform.m_pWorldTransform, view, effects);
    }
}

}  // namespace tvk::game
