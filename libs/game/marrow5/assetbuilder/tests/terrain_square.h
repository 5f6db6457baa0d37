#pragma once
// A map square whose ground is the engine's own terrain entity, taken over
// from a finished build's grids: every level flat at one height, with tile
// links and roof ids the test sets. The grids stay shared with the terrain,
// so a test changes them in place.
#include <array>
#include <cstdint>
#include <memory>

#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "tvl/shared_ptr.h"

namespace tvk::test {

using namespace ::tvk::game;

class TerrainSquare : public MapSquareGround {
public:
    TerrainSquare(int32_t squareX, int32_t squareZ, int32_t height = 0, bool heightZero = false) {
        TerrainInputData input;
        input.m_mapSquareX = squareX;
        input.m_mapSquareZ = squareZ;
        m_terrain = std::make_unique<Terrain>(nullptr, shared_ptr<WorldBase>(), input, nullptr);
        std::array<TerrainLevelGrids*, Terrain::LEVELS> levels{};
        for (int level = 0; level < Terrain::LEVELS; ++level) {
            TerrainLevelGrids& g = m_grids[size_t(level)];
            g.m_heights = Grid<int32_t>(height);
            g.m_tileLinks = Grid<uint8_t>(0);
            g.m_roofRegionIDs = Grid<uint8_t>(0);
            if (level == 0) {
                g.m_waterHeights = Grid<int32_t>(height);
                g.m_underworldMap = Grid<uint8_t>(0);
            }
            levels[size_t(level)] = &g;
        }
        m_links = levels;
        m_terrain->TakeBuildResult(levels, 0, 0);
        if (heightZero) m_terrain->SetHeightZero();
        SetTerrainGround(m_terrain.get());
    }
    Terrain& GetTerrain() { return *m_terrain; }
    // Local tile (x, z); the grids have a ring of one around the square.
    void SetTileLink(int level, int x, int z, uint8_t link) {
        (*m_links[size_t(level)]->m_tileLinks)[size_t(x + 1)][size_t(z + 1)] = link;
    }

private:
    template <class T>
    static shared_ptr<TerrainGrid<T>> Grid(T value) {
        return tvk::make_shared<TerrainGrid<T>>(size_t(Terrain::SIDE), std::vector<T>(size_t(Terrain::SIDE), value));
    }

    std::array<TerrainLevelGrids, Terrain::LEVELS> m_grids;
    std::array<TerrainLevelGrids*, Terrain::LEVELS> m_links{};
    std::unique_ptr<Terrain> m_terrain;
};

inline TerrainSquare& TerrainSquareOf(const shared_ptr<MapSquareGround>& square) {
    return static_cast<TerrainSquare&>(*square);
}

// A world over test ground: its grid holds TerrainSquares rather than the
// map squares it builds, so it lets go of them before its own teardown
// would destruct them as built squares.
class TerrainSquareWorld final : public World {
public:
    ~TerrainSquareWorld() { GetMapSquares().Resize(0, -1, 0, -1); }
};

}  // namespace tvk::test
