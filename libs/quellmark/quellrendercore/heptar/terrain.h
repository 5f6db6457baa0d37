#pragma once
// The terrain of one rebuilt map square: up to four classic levels, each a
// terrain patch made from the render thread's half of the map rebuild. It
// draws the levels up to the highest the camera leaves visible, and all of
// them into shadow maps, so roofs the camera removed still cast shadows.
#include <array>
#include <cstdint>
#include <memory>

#include "graphics/marrow7/terrain/terrain_patch.h"
#include "math/matrix/matrix44.h"
#include "math/volumes/aabb.h"
#include "quellmark/quellrendercore/heptar/entity.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::quellmark::heptar {

struct MapRebuildSquare;

class Terrain : public Entity {
public:
    using Pool = MakeSharedPool<Terrain, 32>;
    static constexpr int LEVELS = 4;

    Terrain(::tvk::graphics::GraphNode* node, int32_t squareX, int32_t squareZ);
    ~Terrain() override;

    // Drops what was built, then makes a patch for every level of the square
    // that has at least one vertex. The levels' arrays are taken over.
    void RenderThread_Build(MapRebuildSquare& square);
    void GatherDrawableElements(::tvk::graphics::DrawableQueue& queue, ::tvk::graphics::MW7Core& core,
                                const ::tvk::math::Matrix44T<float>& world, const ::tvk::graphics::SceneViewData& view,
                                const ::tvk::graphics::EffectManager& effects) override;
    // Drops all four patches.
    void Destruct() override;

    // The highest level a view draws: every level in a shadow view, else
    // the camera's (none when it is negative).
    static int32_t HighestLevelDrawn(const ::tvk::graphics::SceneViewData& view, int32_t cameraLevel);

    int32_t GetMapSquareX() const { return m_mapSquareX; }
    int32_t GetMapSquareZ() const { return m_mapSquareZ; }
    const ::tvk::graphics::TerrainPatch* GetTerrainPatch(int level) const { return m_terrainPatches[size_t(level)].get(); }

private:
    ::tvk::math::AABB m_boundingBox;
    // The patches read it for their world transform; copied at each gather.
    ::tvk::math::Matrix44T<float> m_worldMatrix;
    int32_t m_mapSquareX;
    int32_t m_mapSquareZ;
    std::array<std::unique_ptr<::tvk::graphics::TerrainPatch>, LEVELS> m_terrainPatches;
    float m_fade = 0.0f;
};

}  // namespace tvk::quellmark::heptar
