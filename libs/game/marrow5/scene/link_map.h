#pragma once
// How tiles of different levels are linked across all loaded map squares,
// in absolute tiles: bridges (a tile drawn and walked with the level
// below), roof tiles that roof removal may hide, and tiles seen from the
// ground level only. It reads the world's grid of squares and owns nothing.
#include <cstdint>

#include "game/marrow5/scene/map_square_ground.h"
#include "game/shared/coord.h"

namespace tvk::game {

class LinkMap {
public:
    static constexpr int LINK_BELOW = 2;
    static constexpr int REMOVE_ROOF = 4;
    static constexpr int VISIBLE_FROM_LEVEL_0 = 8;

    void Setup(const MapSquareStatusGrid* grid) { m_grid = grid; }

    // -1 without a grid or outside its squares; 0 for a square not built.
    int GetTileLink(int level, uint32_t x, uint32_t z) const;
    int GetTileLinkZero(int level, uint32_t x, uint32_t z) const {
        const int link = GetTileLink(level, x, z);
        return link == -1 ? 0 : link;
    }
    int GetTileLinkZero(const CoordGrid& coord) const { return GetTileLinkZero(coord.level, coord.x, coord.z); }
    // The tile's roof-region id as its terrain keeps it; 0 without a grid,
    // outside it, or for a square or terrain that is not there.
    int GetRemoveRoofID(int level, uint32_t x, uint32_t z) const;
    // The level-1 tile belongs to level 0 (the level argument is not asked).
    bool IsLinkBelow(uint32_t x, uint32_t z) const;
    bool IsLinkBelow(const CoordGrid& coord) const { return IsLinkBelow(coord.x, coord.z); }
    bool IsRemoveRoof(int level, uint32_t x, uint32_t z) const;
    bool IsVisibleFromLevel(int viewLevel, int level, uint32_t x, uint32_t z) const;

private:
    const MapSquareStatusGrid* m_grid = nullptr;
};

}  // namespace tvk::game
