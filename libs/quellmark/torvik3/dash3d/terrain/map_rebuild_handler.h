#pragma once
// The classic scene's ground as version-7 terrain, built on the logic
// thread at the end of a map build: map square by map square and level by
// level, its faces with positions (fine units from the map square's
// south-west corner, y the negated classic height), normals scaled to about
// 256 and packed RGBA colours, the texture ids they use and the sprite
// images of those textures. Untextured underlay colours may be blended
// across the vertices they share. The result waits in the logic thread's
// render state for the render thread, which owns it from the hand-over.
// The tile highlights take their ground from the one-square collection.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "quellmark/quellrendercore/heptar/map_rebuild_results.h"

namespace tvk {
class RenderState;
}
namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::dash3d {
class world;
class Square;
class QuickGround;
class Ground;
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::heptar {

class MapRebuildHandler_LogicThread {
public:
    using TextureIdSet = std::unordered_set<int32_t>;
    static constexpr int32_t BUILD_SIZE = 104;

    // The whole scene's terrain, with root the scene's south-west tile on
    // level 0, into the render state; the sprite images of its textures
    // from `sprites`.
    static void HandleRebuild(const dash3d::world& scene, const vd2lib::CoordGrid& root, torvik3::Cask& sprites,
                              RenderState& renderState);
    // The map squares from the root's to the one holding root + 104 in
    // each direction, x outer.
    static void RebuildTerrain(const dash3d::world& scene, const vd2lib::CoordGrid& root, MapRebuildResults& results);
    static void RebuildSquare(const dash3d::world& scene, MapRebuildSquare& square, TextureIdSet& textureIds);

    // Appends the ground faces of one square, x and z moved by the offsets,
    // and records the texture ids they use. A square without ground, a
    // plain tile whose south-west colour is the hidden mark and faces so
    // marked add nothing.
    static void CollectGroundData(const dash3d::Square& square, const dash3d::world& scene, TextureIdSet& textureIds,
                                  BuildTerrainResultLevel& result, int32_t offsetX, int32_t offsetZ);

    static void SetBlendTerrain(bool blend) { m_blendTerrain = blend; }
    static bool GetBlendTerrain() { return m_blendTerrain; }
    static bool IsQuickGroundBlendable(const dash3d::QuickGround& ground);
    static bool IsGroundBlendable(const dash3d::Ground& ground, int32_t face);
    // A textured corner's grey: (2 * value) as a byte, opaque.
    static uint32_t RGBAFromLightness(int32_t value);
    // The mean colour of the blendable corners of (level, heightLevel) that
    // lie at the scene position (x, classic height, z); zero with none.
    static math::Vector4T<float> GetInterpolatedGroundColour(const dash3d::world& scene, int32_t level,
                                                             int32_t heightLevel,
                                                             const math::Vector3T<int32_t>& position);
    static uint32_t GetPackedInterpolatedGroundColour(const dash3d::world& scene, int32_t level, int32_t heightLevel,
                                                      const math::Vector3T<int32_t>& position);
    static void SumVertexGroundColours(const dash3d::Square& square, const math::Vector3T<int32_t>& position,
                                       math::Vector4T<float>& sum, int32_t& count);

private:
    static bool m_blendTerrain;
};

// The ground normal at a corner of the level's height grid, about 256 long;
// corners outside the grid read the nearest one inside.
void CalculatePointNormal(std::array<int32_t, 3>& out, int32_t level, int32_t x, int32_t z,
                          const dash3d::world& scene);
// The normal of a point on the edge from a to b: a's or b's at either end,
// else their sum scaled to about 256 (wherever the point lies between them).
void InterpolateNormal(std::array<int32_t, 3>& out, bool alongZ, int32_t coordinate, const TerrainVertex& a,
                       const TerrainVertex& b);

}  // namespace tvk::quellmark::heptar
