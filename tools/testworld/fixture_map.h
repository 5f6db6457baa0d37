#pragma once
// The ground of the map squares a fixture description lays out, as the
// world's game server needs it to walk players: the collision flags of
// level 0 of the area around the world script's centre zone, derived from
// the squares' ground (blocked tiles) and locations (walls, solid
// locations, blocking ground decorations by their types) the way the
// client's map builder derives its own, and the routes over them that the
// client's route finder gives.
//
// The route finder keeps its search in static state, as the client does:
// routes are found on the game server's thread, so a process that finds
// routes on another thread at the same time (a client in the same test
// program) must not walk players through this map.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::testworld {

class FixtureMap {
public:
    static constexpr int32_t SIZE = 104;
    // Locations stand on tiles 1 to 102 of the area only.
    static constexpr int32_t FIRST_LOC_TILE = 1, LAST_LOC_TILE = 102;

    // The area whose south-west tile is world tile (baseX, baseZ): every
    // tile not loaded until squares are added.
    FixtureMap(int32_t baseX, int32_t baseZ);

    // Adds every map square of the description that touches the area (the
    // map archive's groups "m<x>_<z>" and "l<x>_<z>", the location types of
    // config group 6); false with error set when the description does not
    // hold together.
    bool AddSquares(const Json::Value& description, std::string& error);
    bool AddSquaresFromFile(const std::string& path, std::string& error);

    // What the description says of a location type: its name and the text
    // of its first option (empty when it has none); null for a type it
    // does not describe.
    struct LocTypeInfo {
        std::string name;
        std::string firstOption;
    };
    const LocTypeInfo* GetLocType(int32_t id) const;

    const quellmark::movement::CollisionMap& GetCollision() const { return *m_collision; }
    int32_t GetBaseX() const { return m_baseX; }
    int32_t GetBaseZ() const { return m_baseZ; }

    // The tiles a one-tile walker steps on from world tile (fromX, fromZ)
    // to (toX, toZ), one a step, the start left out: along the route
    // finder's turning points, or to the reachable tile nearest the
    // destination when it cannot be reached; empty when there is no way
    // at all or either end lies outside the area.
    std::vector<std::pair<int32_t, int32_t>> Steps(int32_t fromX, int32_t fromZ, int32_t toX, int32_t toZ) const;

private:
    int32_t m_baseX, m_baseZ;
    std::unique_ptr<quellmark::movement::CollisionMap> m_collision;
    std::map<int32_t, LocTypeInfo> m_locTypes;
};

}  // namespace tvk::testworld
