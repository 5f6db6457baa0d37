#pragma once
// The version-7 path's own scene entities (its terrain and its dynamic
// geometry) and the kind names they report. They are entities of the
// engine world, so the scene graph they share with the world's light
// sources is walked by the world's renderer alike; the node they own goes
// back to its pool with them.
#include <cstdint>

#include "game/marrow5/scene/entity.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::heptar {

enum EntityType : int32_t {
    ENTITY_TYPE_UNKNOWN = -1,
    ENTITY_TYPE_LOCATION = 0,
    ENTITY_TYPE_NPC = 1,
    ENTITY_TYPE_PLAYER = 2,
    ENTITY_TYPE_OBJECT = 3,
    ENTITY_TYPE_TERRAIN = 6,
    ENTITY_TYPE_WATER = 7,
    ENTITY_TYPE_MAPSQUARE = 10,
    ENTITY_TYPE_STATIC_GEOMETRY = 128,
};

// "UNKNOWN" for a value without a name.
const char* GetEntityTypeString(EntityType type);

class Entity : public game::Entity {
public:
    // Takes the node over (it may be null).
    Entity(::tvk::graphics::GraphNode* node, EntityType type);
    ~Entity() override = default;

    static const shared_ptr<Entity> NullEntity;

    EntityType GetHeptarEntityType() const { return m_heptarType; }

private:
    EntityType m_heptarType;
};

}  // namespace tvk::quellmark::heptar
