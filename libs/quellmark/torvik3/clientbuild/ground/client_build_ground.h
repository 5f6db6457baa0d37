#pragma once
// The map builder's ground state: 4 levels of 105 x 105 tile corner heights
// (one more than the 104 tiles of the build area each way, smaller values
// higher), the tile settings and the other per-level tile arrays the
// location building writes, and the ground-following step that bends models
// onto the heights. All state is static: one build at a time, on the logic
// thread. ClientBuild (one folder up) builds locations on top of it.
#include <array>
#include <cstdint>

#include "quellmark/torvik3/clientbuild/ground/hill_skew_build_input.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark {

class ClientBuildGround {
public:
    static constexpr int LEVELS = 4;
    static constexpr int SIZE = 104;
    static constexpr int HEIGHT_SIZE = 105;
    static constexpr uint64_t TILE_ENTRIES = uint64_t(LEVELS) * SIZE * SIZE;             // 43264
    static constexpr uint64_t LIGHTMAP_ENTRIES = uint64_t(HEIGHT_SIZE) * HEIGHT_SIZE;
    static constexpr uint64_t VERTEX_ENTRIES = uint64_t(LEVELS) * HEIGHT_SIZE * HEIGHT_SIZE;  // 44100

    // Tile settings bits of m_mapl.
    static constexpr int8_t MAPL_BLOCKED = 1;
    static constexpr int8_t MAPL_LINK_BELOW = 2;  // read on level 1: a bridge tile
    static constexpr int8_t MAPL_ROOF = 4;
    static constexpr int8_t MAPL_VIS_BELOW = 8;
    static constexpr int8_t MAPL_HIDE_MINIMAP = 16;

    // Element (dim x (dim x level + x)) + z of a flat level/x/z array: the
    // tiles of one level and x lie side by side, z rising.
    static uint64_t Index3D(int dim, int level, int x, int z) { return uint64_t(dim * (dim * level + x) + z); }
    template <class T>
    static T Read3DArray(const Array<T>& array, int dim, int level, int x, int z) {
        return array[Index3D(dim, level, x, z)];
    }
    template <class T>
    static void Write3DArray(Array<T>& array, int dim, int level, int x, int z, T value) {
        array[Index3D(dim, level, x, z)] = value;
    }
    // The same with the side taken from the array: 105 for the vertex arrays
    // (m_groundh, m_shadow, m_mapo), 104 for the tile arrays.
    template <class T>
    static T Read3DArray(const Array<T>& array, int level, int x, int z) {
        return Read3DArray(array, SideOf(array.size()), level, x, z);
    }
    template <class T>
    static void Write3DArray(Array<T>& array, int level, int x, int z, T value) {
        Write3DArray(array, SideOf(array.size()), level, x, z, value);
    }
    static int SideOf(uint64_t entries) { return entries == VERTEX_ENTRIES ? HEIGHT_SIZE : SIZE; }

    // Starts a build: minusedlevel back to 99 and every tile array
    // allocated again and filled with zeros.
    static void Init();
    // Frees the floor, shadow and occluder arrays, used only while building;
    // heights, tile settings and the environment stay, as they are read
    // until the next build.
    static void Quit();
    static void ResetMapL();

    // Tile settings of (level, x, z); 0 outside the build area or before the
    // first build.
    static int GetTileSettings(int level, int x, int z);
    // Bit 2 of level 1's settings: the tile's upper levels belong one lower.
    static bool IsBridge(int x, int z) { return (GetTileSettings(1, x, z) & MAPL_LINK_BELOW) != 0; }
    static bool IsVisBelow(int level, int x, int z) { return (GetTileSettings(level, x, z) & MAPL_VIS_BELOW) != 0; }
    static bool IsLinkBelow(int level, int x, int z) { return level > 0 && IsBridge(x, z); }
    static int VisLevel(int level, int x, int z) {
        return IsVisBelow(level, x, z) ? 0 : IsLinkBelow(level, x, z) ? level - 1 : level;
    }
    static int GetVisBelowLevel(int level, int x, int z) { return IsVisBelow(level, x, z) ? 0 : level; }
    static int GetLinkBelowLevel(int level, int x, int z) { return IsLinkBelow(level, x, z) ? level - 1 : level; }

    // The height of corner (x, z) of a level; out of range is an assertion
    // stop and reads 0.
    static int GetGroundHeight(int level, int tileX, int tileZ);
    // The ground height at a fine position (128 units per tile), interpolated
    // over the half of its tile the point lies in (the tile is split from its
    // south-west to its north-east corner); -1 off the build area.
    static int GetGroundHeightAtFinePos(int level, int fineX, int fineZ);
    // The ground an entity stands on at a fine position of a level: the
    // corner heights of its tile interpolated along x then z, taken one
    // level up on a bridge tile (below the top level); 0 off the build area.
    static int GetAvH(int fineX, int fineZ, int level);
    static int GetHeightmapWidth() { return HEIGHT_SIZE; }
    static int GetHeightmapHeight() { return HEIGHT_SIZE; }

    // Moves the vertex heights of a model standing at (x, y, z) to follow the
    // ground under it; nothing when the model reaches outside the build area
    // or the ground under its corners is level at y.
    static void PerformHillSkew(const HillSkewBuildInput& input);

    static Array<int32_t> m_groundh;  // 4 x 105 x 105 vertex heights
    static Array<int8_t> m_mapl;      // 4 x 104 x 104 tile settings
    static Array<int8_t> m_shadow;    // 4 x 105 x 105 shadow strength per vertex
    static Array<int32_t> m_mapo;     // 4 x 105 x 105 occluder candidate bits
    // Floors of each tile, 1-based ids (0 none; the low 11 bits count), and
    // the overlay's shape 0 to 11 and rotation 0 to 3.
    static Array<int16_t> m_floort1;  // underlay
    static Array<int16_t> m_floort2;  // overlay
    static Array<int8_t> m_floors;
    static Array<int8_t> m_floorr;
    // Environment per tile (addressed with side 104): sky colour red, green,
    // blue (0 to 255) and 1, fog start distance and fog intensity.
    static Array<std::array<float, 4>> m_skyboxColour;
    static Array<int32_t> m_fogStartDistance;
    static Array<int32_t> m_fogIntensity;
    // Light per vertex of the level being finished, 105 x 105; only 1 to
    // 102 each way is written.
    static Array<int32_t> m_lightmap;
    // Per-row sums of the colour-blending window.
    static Array<int32_t> m_huetot, m_sattot, m_ligtot, m_comtot, m_tot;
    // Hue (-8 to 8) and lightness (-16 to 16) offsets of the minimap
    // colours; 1000 until the first build chooses them, then they drift.
    static int32_t m_hueOff;
    static int32_t m_ligOff;
    static bool m_applyBlobShadows;
    static void SetApplyBlobShadows(bool apply) { m_applyBlobShadows = apply; }
    // The lowest level anything was built on; 99 until the first location or
    // ground tile of a build lowers it.
    static int32_t minusedlevel;
};

}  // namespace tvk::quellmark
