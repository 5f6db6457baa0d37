#pragma once
// One location as the map square's location lists place it: its type, level
// and tile inside the square, its placement and the facts the scene keeps
// with it (which file it came from, its wall width for offset decorations,
// the highest level roof removal hides it at, its level of detail, its
// resolved type). Many thousands live at once, so they come from a pool.
#include <cstdint>

#include "game/marrow5/scene/loc_data.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class LocType;

struct MapSquareLocation {
    using Pool = MakeSharedPool<MapSquareLocation, 16384>;
    // Not built at any level of detail until its container says so.
    static constexpr uint8_t LOD_UNBUILT = 6;

    MapSquareLocation(int8_t level, int8_t x, int8_t z, int32_t id, const LocData& locData, bool hasAlternativePiece,
                      bool fromFirstFile, bool hasWallOffset)
        : id(id),
          level(level),
          x(x),
          z(z),
          locData(locData),
          hasAlternativePiece(hasAlternativePiece),
          fromFirstFile(fromFirstFile),
          hasWallOffset(hasWallOffset) {}
    MapSquareLocation(int8_t level, int8_t x, int8_t z, int32_t id, const LocData& locData, bool hasAlternativePiece,
                      bool fromFirstFile, int8_t maxRemoveRoofLevel, const shared_ptr<LocType>& locationType,
                      uint16_t wallWidth, bool hasWallOffset)
        : id(id),
          level(level),
          x(x),
          z(z),
          locData(locData),
          hasAlternativePiece(hasAlternativePiece),
          fromFirstFile(fromFirstFile),
          maxRemoveRoofLevel(maxRemoveRoofLevel),
          wallWidth(wallWidth),
          hasWallOffset(hasWallOffset),
          locationType(locationType) {}

    int32_t id;
    int8_t level;  // after the bridge adjustment; may be -1
    int8_t x;      // tile inside the square, 0 to 63
    int8_t z;
    LocData locData;
    bool hasAlternativePiece;  // the first half of an L wall
    bool fromFirstFile;        // false: from the square's second location file
    int8_t maxRemoveRoofLevel = 0;
    uint16_t wallWidth = 0;  // of the wall an offset decoration hangs on
    bool hasWallOffset;      // the first half of a two-sided diagonal decoration
    uint8_t lodLevel = LOD_UNBUILT;
    shared_ptr<LocType> locationType;
};

}  // namespace tvk::game
