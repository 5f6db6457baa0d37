/*
 * Reads per-tile link flags from the square that holds an absolute tile and derives bridge, roof
 * and visibility answers from them. Setup must supply the grid first; until then lookups give
 * their "no square" answers.
 */
#include "game/marrow5/scene/link_map.h"

namespace tvk::game {

int LinkMap::GetTileLink(int level, uint32_t x, uint32_t z) const {
    if (m_grid == nullptr || m_grid->rows.empty()) return -1;
    // The upper bits pick the square and the low six the tile in it: x = 200 is square 3, tile 8.
    const int32_t squareX = int32_t(x >> 6), squareZ = int32_t(z >> 6);
    if (!m_grid->Contains(squareX, squareZ)) return -1;
    const shared_ptr<MapSquareGround>& square = m_grid->At(squareX, squareZ).mapSquare;
    if (!square) return 0;
    return square->GetTileLink(level, int(x & 63u), int(z & 63u));
}

int LinkMap::GetRemoveRoofID(int level, uint32_t x, uint32_t z) const {
    if (m_grid == nullptr) return 0;
    const int32_t squareX = int32_t(x >> 6), squareZ = int32_t(z >> 6);
    if (!m_grid->Contains(squareX, squareZ)) return 0;
    const shared_ptr<MapSquareGround>& square = m_grid->At(squareX, squareZ).mapSquare;
    if (!square || !square->HasTerrain()) return 0;
    return square->GetRemoveRoofID(level, int(x & 63u), int(z & 63u));
}

bool LinkMap::IsLinkBelow(uint32_t x, uint32_t z) const {
    const int link = GetTileLink(1, x, z);
    // -1 has every bit set, so it must be ruled out before a flag is masked.
    return link != -1 && (link & LINK_BELOW) != 0;
}

bool LinkMap::IsRemoveRoof(int level, uint32_t x, uint32_t z) const {
    // On a bridge column the roof flag is read one level down.
    if (level > 0 && IsLinkBelow(x, z)) --level;
    const int link = GetTileLink(level, x, z);
    return link != -1 && (link & REMOVE_ROOF) != 0;
}

bool LinkMap::IsVisibleFromLevel(int viewLevel, int level, uint32_t x, uint32_t z) const {
    const int link = GetTileLink(level, x, z);
    if (link == -1) return true;
    // This flag wins over the bridge rule.
    if ((link & VISIBLE_FROM_LEVEL_0) != 0) return viewLevel == 0;
    // A level-1 tile with LINK_BELOW is seen from view level 0 and not from 1.
    const int effective = level > 0 && (link & LINK_BELOW) != 0 ? level - 1 : level;
    return effective == viewLevel;
}

}  // namespace tvk::game
