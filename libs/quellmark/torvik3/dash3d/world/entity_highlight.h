#pragma once
// The highlight settings every scene object and tile carries: a colour, an
// outline width shared by the tile and model outlines, a tint alpha shared by
// the fills, the tile area it covers and what to draw. A default highlight
// draws nothing and covers one tile.
#include <cstdint>

#include "quellmark/quellrendercore/renderable.h"

namespace tvk::quellmark::dash3d {

struct EntityHighlight {
    static constexpr uint16_t MODEL_OUTLINE = 1 << 0;
    static constexpr uint16_t TILE_OUTLINE = 1 << 1;
    static constexpr uint16_t MODEL_FILL = 1 << 2;
    static constexpr uint16_t TILE_FILL = 1 << 3;
    static constexpr uint16_t ALWAYS_ON_TOP = 1 << 4;
    static constexpr uint16_t INSIDE_EDGES = 1 << 5;
    // Highlights in a channel with this flag are kept in the account's
    // highlight files.
    static constexpr uint16_t SAVE_TO_FILE = 1 << 6;
    static constexpr uint16_t SNAP_TO_GRID = 1 << 7;
    // A multi-tile object's tile highlight covers its south-west tile only.
    static constexpr uint16_t SOUTH_WEST_ONLY = 1 << 8;
    // Not applied again when an instanced region is rebuilt.
    static constexpr uint16_t IGNORE_REBUILD = 1 << 9;
    // The version-7 renderer draws the highlighted model or tile area by
    // itself, apart from the scene batch it belongs to.
    static constexpr uint16_t DRAWN_ALONE = 1 << 10;
    // The flags that change what a highlight looks like.
    static constexpr uint16_t LOOK_FLAGS = 0x13F;

    uint16_t m_colour = 0;
    uint16_t m_outlineWidth = 0;
    uint8_t m_tintAlpha = 0;
    uint8_t m_tileWidth = 1;
    uint8_t m_tileLength = 1;
    uint16_t m_flags = 0;

    bool HasTileOutline() const { return (m_flags & TILE_OUTLINE) != 0 && m_outlineWidth != 0; }
    bool HasTileFill() const { return (m_flags & TILE_FILL) != 0 && m_tintAlpha != 0; }
    bool HasModelOutline() const { return (m_flags & MODEL_OUTLINE) != 0 && m_outlineWidth != 0; }
    bool HasModelFill() const { return (m_flags & MODEL_FILL) != 0 && m_tintAlpha != 0; }
    bool HasTileHighlight() const { return HasTileOutline() || HasTileFill(); }
    bool HasModelHighlight() const { return HasModelOutline() || HasModelFill(); }
    bool AlwaysOnTop() const { return (m_flags & ALWAYS_ON_TOP) != 0; }
    bool SnapToGrid() const { return (m_flags & SNAP_TO_GRID) != 0; }
    bool ShowInsideEdges() const { return (m_flags & INSIDE_EDGES) != 0; }
    bool SouthWestOnly() const { return (m_flags & SOUTH_WEST_ONLY) != 0; }
    bool SaveToFileEnable() const { return (m_flags & SAVE_TO_FILE) != 0; }
    bool IgnoreRebuild() const { return (m_flags & IGNORE_REBUILD) != 0; }
    int GetTileOutlineWidth() const { return HasTileOutline() ? m_outlineWidth : 0; }
    int GetTileTintAlpha() const { return HasTileFill() ? m_tintAlpha : 0; }
    int GetModelOutlineWidth() const { return HasModelOutline() ? m_outlineWidth : 0; }
    int GetModelTintAlpha() const { return HasModelFill() ? m_tintAlpha : 0; }
    RenderableOverlay GetModelOverlayProperties() const {
        return {m_colour, uint16_t(GetModelOutlineWidth()), uint8_t(GetModelTintAlpha())};
    }
    // The tile outline and fill options become the model options (a tile
    // highlight drawn as a model of its own).
    void TransferTileOptionsToModel() {
        m_flags = uint16_t((m_flags & ~(MODEL_OUTLINE | MODEL_FILL)) | ((m_flags & TILE_OUTLINE) ? MODEL_OUTLINE : 0) |
                           ((m_flags & TILE_FILL) ? MODEL_FILL : 0));
    }
    // Equal looks: colour, width and alpha and the look flags; the tile area
    // and the other flags do not count.
    bool operator==(const EntityHighlight& o) const {
        return m_colour == o.m_colour && m_outlineWidth == o.m_outlineWidth && m_tintAlpha == o.m_tintAlpha &&
               ((m_flags ^ o.m_flags) & LOOK_FLAGS) == 0;
    }
};

}  // namespace tvk::quellmark::dash3d
