/*
 * Answers queries on a tile record: whether it holds anything, which highlight its ground should
 * show, and a two-part text dump of its state. Nothing here changes the tile.
 */
#include "quellmark/torvik3/dash3d/world/scene_objects.h"

namespace tvk::quellmark::dash3d {

bool Square::IsEmpty() const {
    // A tile that has just a bridge or a highlight of its own still counts as empty.
    return !m_wall && !m_decor && !m_groundDecor && m_spriteCount == 0 && !m_objStack && !m_ground && !m_quickGround;
}

// The pointer refers into this square or an object it holds, so it must not outlive them. Sprites
// are not consulted.
const EntityHighlight* Square::GetTileHighlightData() const {
    if (m_tileHighlight.HasTileHighlight()) return &m_tileHighlight;
    if (m_objStack && m_objStack->m_highlight.HasTileHighlight()) return &m_objStack->m_highlight;
    if (m_decor && m_decor->m_highlight.HasTileHighlight()) return &m_decor->m_highlight;
    if (m_wall && m_wall->m_highlight.HasTileHighlight()) return &m_wall->m_highlight;
    if (m_groundDecor && m_groundDecor->m_highlight.HasTileHighlight()) return &m_groundDecor->m_highlight;
    return nullptr;
}

// True when each counted sprite slot is filled, and so also for a count of zero. The second bound
// keeps the loop inside the array if the count exceeds MAX_SPRITES.
bool Square::DebugSprok() const {
    for (int32_t i = 0; i < m_spriteCount && i < MAX_SPRITES; ++i)
        if (!m_sprites[size_t(i)]) return false;
    return true;
}

namespace {

std::string Flag(bool b) { return b ? "1" : "0"; }

}  // namespace

std::string Square::Debug1() const {
    return "lev:" + std::to_string(m_level) + " x:" + std::to_string(m_x) + " z:" + std::to_string(m_z) +
           " glev:" + std::to_string(m_groundLevel) + " qg:" + Flag(bool(m_quickGround)) + " g:" + Flag(bool(m_ground)) +
           " w:" + Flag(bool(m_wall)) + " d:" + Flag(bool(m_decor)) + " gd:" + Flag(bool(m_groundDecor)) +
           " obj:" + Flag(bool(m_objStack)) + " sn:" + std::to_string(m_spriteCount) + " sok:" + Flag(DebugSprok()) +
           " sm:" + std::to_string(m_spanUnion) + " la:" + std::to_string(m_layer);
}

std::string Square::Debug2() const {
    return "pre:" + Flag(m_drawPre) + " post:" + Flag(m_drawPost) + " spr:" + Flag(m_drawSprites) +
           " mm:" + std::to_string(m_midMask) + " md:" + std::to_string(m_midDepth) + " mb:" + std::to_string(m_midBack) +
           " pm:" + std::to_string(m_postMask) + " be:" + Flag(bool(m_bridge));
}

}  // namespace tvk::quellmark::dash3d
