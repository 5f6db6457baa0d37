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

class EntityHighlightState;
class LocType;
class WorldBase;

// One family of shared pointers owns each location: a second owner trips
// the self-pointer's check.
class LocationInterface : public Entity, public enable_shared_from_this<LocationInterface> {
public:
    enum InterfaceType : int { LOCATION = 1, COMBINED_LOCATION = 2, COMBINED_LOCATION_SECTION = 3 };

    // What the type questions answer for a kind without a type.
    static const shared_ptr<LocType> NullLocType;

    LocationInterface(InterfaceType interfaceType, graphics::GraphNode* node, const shared_ptr<WorldBase>& world,
                      EntityType type, int level)
        : Entity(node, world, type, level), m_interfaceType(interfaceType) {}
    // No node, no world, level 0: a section lives on its combined location's.
    LocationInterface(InterfaceType interfaceType, EntityType type)
        : Entity(nullptr, shared_ptr<WorldBase>(), type, 0), m_interfaceType(interfaceType) {}

    InterfaceType GetLocationInterfaceType() const { return m_interfaceType; }

    virtual int GetID() const = 0;
    virtual bool IsAnimatable() const = 0;
    // A one-off animation asked for by the server; a kind that cannot play
    // one ignores it.
    virtual void RequestOverrideAnimation(int /*seqID*/, int /*seqDelay*/, unsigned /*sourceLogicTick*/,
                                          unsigned /*sourceServerCycle*/) {}
    virtual const shared_ptr<LocType>& GetLocationType() const { return NullLocType; }
    virtual const shared_ptr<LocType>& GetParentLocationType() const { return NullLocType; }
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

protected:
    // A location seen by picking: when the highlight of its kind shows
    // without a mouse-over (always, or near the player) and the type may
    // highlight, the state is kept visible; false when it may not.
    bool NotifyPickableHighlight(EntityHighlightState& state, int highlightType, const LocType* type, unsigned tick,
                                 bool visibleNow, float distanceSquared) const;
    // Fills the screen capsule and circle picking tests from the node's
    // world box, projected by the last camera over the game scene, and
    // offers this location to the world; false, not offered, when the box
    // is off screen or the world has no scene manager to size the screen.
    bool OfferForPicking(WorldBase& world);

private:
    InterfaceType m_interfaceType;
    bool m_hasLastTick = false;
    unsigned m_lastTick = 0;
};

}  // namespace tvk::game
