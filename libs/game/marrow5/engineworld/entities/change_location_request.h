#pragma once
// One change of the locations standing at one tile: put a location of some
// type there (adding it or replacing the occupant), delete the occupant, or
// play an animation on it. The world builds one for each change the server
// sends and hands it to the container that covers the tile; a location
// keeps the request that made it, to remove or hide its predecessor.
#include <cstdint>

#include "game/marrow5/scene/loc_data.h"
#include "game/shared/coord.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class LocationContainer;
class LocationInterface;
class LocTypeCustomisation;

// 1 animates the occupant; 2 to 4 change it (alike here: what tells them
// apart matters to the sender only); any other value does nothing.
enum class ChangeLocationRequestType : int { UNKNOWN = 0, ANIMATE = 1, CHANGE = 2, CHANGE_3 = 3, CHANGE_4 = 4 };

class ChangeLocationRequest {
public:
    using Pool = MakeSharedPool<ChangeLocationRequest, 128>;
    // A location id of -1: delete (changes) or any type (hide requests).
    static constexpr int ANY_LOCATION = -1;

    ChangeLocationRequest(ChangeLocationRequestType type, int locationID, int seqID, const CoordGrid& position,
                          const LocData& locData, bool overrideTransform);
    // The world's form. It names no transform override, so none is used.
    ChangeLocationRequest(ChangeLocationRequestType type, int locationID, int seqID, int level, int x, int z,
                          const LocData& locData);
    ChangeLocationRequest(const ChangeLocationRequest&) = default;
    ChangeLocationRequest& operator=(const ChangeLocationRequest&) = default;
    virtual ~ChangeLocationRequest() = default;

    // The new location, the section shown again, or null (deletes, and
    // types that do nothing). Type 0 is a programming error.
    shared_ptr<LocationInterface> ActionRequest(LocationContainer& container) const;
    // Back to the empty state a pooled request is handed out in.
    void Destruct();

    ChangeLocationRequestType GetType() const { return m_changeLocationType; }
    const CoordGrid& GetPosition() const { return m_position; }
    int GetLevel() const { return m_position.level; }
    int GetServerGridX() const { return int(m_position.x); }
    int GetServerGridZ() const { return int(m_position.z); }
    const LocData& GetLocData() const { return m_locData; }
    bool OverrideTransform() const { return m_overrideTransform; }
    int GetLocationID() const { return m_locationID; }
    void SetLocationID(int id) { m_locationID = id; }
    const shared_ptr<LocTypeCustomisation>& GetLocTypeCustomisation() const { return m_customisation; }
    void SetLocTypeCustomisation(const shared_ptr<LocTypeCustomisation>& c) { m_customisation = c; }
    int GetSeqID() const { return m_seqID; }
    int GetSeqDelay() const { return m_seqDelay; }
    unsigned GetSourceServerCycle() const { return m_sourceServerCycle; }
    unsigned GetSourceLogicTick() const { return m_sourceLogicTick; }

private:
    CoordGrid m_position;
    LocData m_locData;
    bool m_overrideTransform;
    int m_locationID;
    shared_ptr<LocTypeCustomisation> m_customisation;
    int m_seqID;
    int m_seqDelay = 0;
    ChangeLocationRequestType m_changeLocationType;
    unsigned m_sourceServerCycle = 0;
    unsigned m_sourceLogicTick = 0;
    [[maybe_unused]] bool m_flag = true;  // kept with the record; nothing reads it
};

}  // namespace tvk::game
