#pragma once
// One version-7 world: the rectangle of map squares of which those near the
// camera are built, with the engine objects that draw and light them. The
// entities below the engine hold their world as its base, WorldBase, which
// keeps what they read (the grid's ground, links and heights); code of the
// engine scene reaches the whole world from an entity through WorldOf.
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class World : public WorldBase {
public:
    World() = default;

    // The empty world the scene manager answers with when none is active.
    static const shared_ptr<World> NullWorld;

    // The world an entity of the engine scene was given; entities are only
    // ever given worlds, so the base they hold is always one.
    static World* From(WorldBase* world) { return static_cast<World*>(world); }
};

// The entity's world, null for an entity without one.
inline World* WorldOf(const Entity& entity) { return World::From(entity.GetWorld().get()); }

}  // namespace tvk::game
