#pragma once
// A small tile grid for terrain tests: R x R cells inside a border ring,
// every tile unset until a test sets it.
#include <cstdint>

#include "graphics/marrow7/terrain/grid_tile.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "graphics/marrow7/terrain/terrain_patch.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics::test {

struct TerrainGrid {
    static constexpr int SIZE = 128;
    int resolution;
    shared_ptr<GridGroups> groups;

    explicit TerrainGrid(int r) : resolution(r), groups(make_shared<GridGroups>()) {
        groups->assign(size_t(r + 2), std::vector<GridGroup>(size_t(r + 2)));
    }
    GridGroup& At(int x, int z) { return (*groups)[size_t(x)][size_t(z)]; }
    static TerrainBaseData Layer(uint32_t colour, uint32_t vertexColour, int32_t priority = 0, bool blend = true) {
        TerrainBaseData s;
        s.m_colour = colour;
        s.m_vertexColour = vertexColour;
        s.m_priority = priority;
        s.m_blend = blend;
        return s;
    }
    // A main tile with a plain shape in one colour.
    GridTile& SetPlain(int x, int z, int32_t height = 0, uint32_t colour = 0x808080FFu) {
        GridTile& tile = At(x, z).m_gridTile;
        tile.m_isSet = true;
        tile.m_height = height;
        tile.m_source = Layer(colour, colour);
        tile.m_shape = TerrainOverlayShape::GetShape(PLAIN_SHAPE);
        return tile;
    }
    // Every point of the ring and the cells set, flat at `height`.
    void Fill(int32_t height = 0) {
        for (int x = 0; x <= resolution + 1; ++x) {
            for (int z = 0; z <= resolution + 1; ++z) SetPlain(x, z, height);
        }
    }
    // Only the points set by the test; unset neighbours of the cells are
    // corners 'outside' the ring.
    TerrainPatch Build(int level = 0, shared_ptr<TerrainTextureMetaMap> meta = nullptr) {
        return TerrainPatch(level, meta, groups, resolution, SIZE);
    }
};

}  // namespace tvk::graphics::test
