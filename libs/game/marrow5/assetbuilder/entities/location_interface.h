#pragma once
// What standalone locations, combined locations and their sections share:
// an entity of the world on a scene-graph node it owns, with the location
// questions (type id, shape, rotation, size, placement) each kind answers
// for itself. The node is given back to its pool with the entity.
#include <cstdint>

#include "constants/rotation90.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/types/loc_shapes.h"
#include "graphics/marrow7/scenegraph/graph_entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/matrix/rot_trans_scale.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class World;

class LocationInterface : public Entity, public graphics::GraphEntity {
public:
    enum InterfaceType : int { LOCATION = 1, COMBINED_LOCATION = 2, COMBINED_LOCATION_SECTION = 3 };

    LocationInterface(InterfaceType interfaceType, graphics::GraphNode* node, const shared_ptr<World>& world,
                      EntityType type, int level)
        : Entity(type, level), m_node(node), m_world(world), m_interfaceType(interfaceType) {}
    ~LocationInterface() override {
        if (m_node != nullptr && m_node->GetEntity() == this) m_node->SetEntity(nullptr);
    }

    graphics::GraphNode* GetNode() const { return m_node.get(); }
    const shared_ptr<World>& GetWorld() const { return m_world; }
    InterfaceType GetLocationInterfaceType() const { return m_interfaceType; }

    virtual int GetID() const = 0;
    virtual bool IsAnimatable() const = 0;
    virtual LocShape GetShape() const { return LocShape::WALL_STRAIGHT; }
    virtual Rotation90 GetRotation90() const { return Rotation90::NONE; }
    virtual math::RotTransScale GetTransform() const = 0;
    virtual int GetLocationLength() const { return 0; }
    virtual int GetLocationWidth() const { return 0; }
    virtual int GetAttachedWallWidth() const { return -1; }

private:
    graphics::GraphNodePtr m_node;
    shared_ptr<World> m_world;
    InterfaceType m_interfaceType;
};

}  // namespace tvk::game
