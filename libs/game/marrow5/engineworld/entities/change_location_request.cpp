/*
 * Holds one change to a tile and carries it out on a location container. ActionRequest picks the
 * container call from the request type and passes the request itself along, so the container can
 * read the tile, shape and ids from it.
 */
#include "game/marrow5/engineworld/entities/change_location_request.h"

#include "core/assert.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/entities/location_interface.h"
#include "game/marrow5/types/loc_type.h"

namespace tvk::game {

ChangeLocationRequest::ChangeLocationRequest(ChangeLocationRequestType type, int locationID, int seqID,
                                             const CoordGrid& position, const LocData& locData,
                                             bool overrideTransform)
    : m_position(position),
      m_locData(locData),
      m_overrideTransform(overrideTransform),
      m_locationID(locationID),
      m_seqID(seqID),
      m_changeLocationType(type) {}

ChangeLocationRequest::ChangeLocationRequest(ChangeLocationRequestType type, int locationID, int seqID, int level,
                                             int x, int z, const LocData& locData)
    : ChangeLocationRequest(type, locationID, seqID, CoordGrid(), locData, false) {
    // The constructor delegated to was given an empty position; the tile is filled in here.
    m_position.level = level;
    m_position.x = uint32_t(x);
    m_position.z = uint32_t(z);
}

shared_ptr<LocationInterface> ChangeLocationRequest::ActionRequest(LocationContainer& container) const {
    TVK_ASSERT(m_changeLocationType != ChangeLocationRequestType::UNKNOWN);
    switch (m_changeLocationType) {
        case ChangeLocationRequestType::CHANGE:
        case ChangeLocationRequestType::CHANGE_3:
        case ChangeLocationRequestType::CHANGE_4:
            // An id of -1 names nothing to place, so the occupant is deleted and null returned, as
            // no new location results.
            if (m_locationID != ANY_LOCATION) return container.ChangeLocation(*this);
            container.DeleteLocation(*this, nullptr);
            return nullptr;
        case ChangeLocationRequestType::ANIMATE:
            return container.AnimateLocation(*this);
        // UNKNOWN ends up here too where the assertion does not stop the program.
        default:
            return nullptr;
    }
}

void ChangeLocationRequest::Destruct() {
    m_position = CoordGrid();
    m_locData.rotation = Rotation90::NONE;
    m_locationID = ANY_LOCATION;
    // Releases the shared customisation, so an idle pooled request does not keep it alive.
    m_customisation.reset();
    m_seqID = -1;
}

}  // namespace tvk::game
