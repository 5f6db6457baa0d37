#pragma once
// What standalone locations, combined locations and their sections share:
// an entity of the world (on the scene-graph node the entity base owns),
// with the location questions (type id, shape, rotation, size, placement)
// each kind answers for itself.
#include <cstdint>

#include "constants/rotation90.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/types/loc_shapes.h"
#include "math/matrix/rot_trans_scale.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class WorldBase;

class LocationInterface : public Entity {
public:
    enum InterfaceType : int { LOCATION = 1, COMBINED_LOCATION = 2, COMBINED_LOCATION_SECTION = 3 };

    LocationInterface(InterfaceType interfaceType, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                      EntityType type, int level)
        : Entity(node, world, type, level), m_interfaceType(interfaceType) {}

    InterfaceType GetLocationInterfaceType() const { return m_interfaceType; }

    virtual int GetID() const = 0;
    virtual bool IsAnimatable() const = 0;
    virtual LocShape GetShape() const { return LocShape::WALL_STRAIGHT; }
    virtual Rotation90 GetRotation90() const { return Rotation90::NONE; }
    virtual math::RotTransScale GetTransform() const = 0;
    virtual int GetLocationLength() const { return 0; }
    virtual int GetLocationWidth() const { return 0; }
    virtual int GetAttachedWallWidth() const { return -1; }

    // Starts one random sound, its outer range past the drop-off range, and
    // returns the ticks to wait before the next.
    int AddRandomSound(int soundID, int volume, unsigned shape, unsigned dropoffRange, unsigned range,
                       unsigned rateMin, unsigned rateMax, unsigned delayMin, unsigned delayMax,
                       const math::Vector3T<float>& position, int level);
    // The ticks since the previous call; 0 on the first.
    unsigned TicksSinceLastCall(unsigned tick);

private:
    InterfaceType m_interfaceType;
    bool m_hasLastTick = false;
    unsigned m_lastTick = 0;
};

}  // namespace tvk::game
