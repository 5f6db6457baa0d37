#pragma once
// The tile grid a terrain patch is built from: per grid point a group of
// four tiles (the main tile, its overlay and underlay layers and the water
// tile), each with its source, height, render chunk and overlay shape.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/terrain/terrain_base_data.h"

namespace tvk::graphics {

class TerrainOverlayShape;

struct GridTile {
    TerrainBaseData m_source;
    bool m_isSet = false;
    int32_t m_renderChunkID = -1;            // -1 reads as 0
    int32_t m_renderChunkIDRemoveRoof = -1;  // when set, replaces the render chunk id
    int32_t m_height = 0;
    int32_t m_secondaryHeight = 0;
    bool m_hasSecondaryHeight = false;
    int32_t m_rotation = 0;  // quarter turns of the overlay shape, 0..3
    int32_t m_underlayID = -1;
    TerrainOverlayShape* m_shape = nullptr;
};

struct GridGroup {
    GridTile m_gridTile;
    GridTile m_gridTileOverlay;
    GridTile m_gridTileUnderlay;
    GridTile m_gridTileWater;

    // Each tile only when it is set.
    GridTile* GetGridTile() { return m_gridTile.m_isSet ? &m_gridTile : nullptr; }
    const GridTile* GetGridTile() const { return m_gridTile.m_isSet ? &m_gridTile : nullptr; }
    const GridTile* GetGridTileOverlay() const { return m_gridTileOverlay.m_isSet ? &m_gridTileOverlay : nullptr; }
    const GridTile* GetGridTileUnderlay() const { return m_gridTileUnderlay.m_isSet ? &m_gridTileUnderlay : nullptr; }
    const GridTile* GetGridTileWater() const { return m_gridTileWater.m_isSet ? &m_gridTileWater : nullptr; }
};

// Indexed [x][z], 0..R+1: the patch's cells are 1..R inside a border ring.
using GridGroups = std::vector<std::vector<GridGroup>>;

}  // namespace tvk::graphics
