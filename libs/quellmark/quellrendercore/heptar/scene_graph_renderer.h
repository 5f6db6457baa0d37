#pragma once
// The frame renderer of the version-7 scene: the engine world's graph walk
// over this scene's graph, whose entities (terrain, dynamic geometry and
// the world's light sources) are all entities of the engine world.
#include <cstddef>

#include "game/marrow5/engineworld/render/scene_graph_renderer.h"

namespace tvk::quellmark::heptar {

class SceneGraphRenderer : public game::SceneGraphRenderer {
public:
    SceneGraphRenderer(::tvk::graphics::MW7Core& core, const ::tvk::graphics::DrawableQueue::ConfigList& configs,
                       size_t drawablesToReserve, size_t drawableListsToReserve)
        : game::SceneGraphRenderer(&core, configs, drawablesToReserve, drawableListsToReserve) {}
};

}  // namespace tvk::quellmark::heptar
