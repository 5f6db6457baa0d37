#include "quellmark/quellrendercore/heptar/entity.h"

namespace tvk::quellmark::heptar {

const char* GetEntityTypeString(EntityType type) {
    switch (type) {
        case ENTITY_TYPE_LOCATION: return "LOCATION";
        case ENTITY_TYPE_NPC: return "NPC";
        case ENTITY_TYPE_PLAYER: return "PLAYER";
        case ENTITY_TYPE_OBJECT: return "OBJECT";
        case ENTITY_TYPE_TERRAIN: return "TERRAIN";
        case ENTITY_TYPE_WATER: return "WATER";
        case ENTITY_TYPE_MAPSQUARE: return "MAPSQUARE";
        case ENTITY_TYPE_STATIC_GEOMETRY: return "STATIC_GEOMETRY";
        default: return "UNKNOWN";
    }
}

namespace {
// The world's kinds are one byte wide; the path's kinds outside them show
// as the world's unknown kind.
game::EntityType WorldKind(EntityType type) {
    return type >= 0 && type < 128 ? game::EntityType(type) : game::EntityType(0xFF);
}
}  // namespace

const shared_ptr<Entity> Entity::NullEntity;

Entity::Entity(::tvk::graphics::GraphNode* node, EntityType type)
    : game::Entity(node, nullptr, WorldKind(type), 0), m_heptarType(type) {}

}  // namespace tvk::quellmark::heptar
