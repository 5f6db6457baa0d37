/*
 * Moves a map square between unbuilt and built by way of its current level of detail. Build makes
 * the ground and then raises the current level to the target; the rebuild methods, a blending
 * change and Destruct set it back to unloaded, which is what makes a later Build work again.
 * ZoneMapSame lets a caller compare new region data with the square's own before asking for a
 * rebuild.
 */
#include "game/marrow5/engineworld/world_map_square.h"

#include "core/assert.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/volumes/aabb.h"

namespace tvk::game {

const MapSquareStatus MapSquare::NullMapSquare{shared_ptr<MapSquareGround>(), &DataStatus::MISSING, false};

MapSquare::MapSquare(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int32_t x, int32_t z,
                     const shared_ptr<ClientCompositeData>& composite)
    : Entity(node, world, ENTITY_TYPE_MAPSQUARE, -1), m_x(x), m_z(z), m_compositeData(composite) {
    // The square's box spans its 64 x 64 tiles at every height, so level of
    // detail and visibility see the whole square before anything is built.
    if (node != nullptr) {
        node->SetAABB(math::AABB({0.0f, -65536.0f, 0.0f},
                                 {float(FINE_PER_SQUARE), 65536.0f, float(FINE_PER_SQUARE)}));
    }
}

void MapSquare::Destruct() {
    m_prioritySquare = false;
    m_priorityZonesBuilt = false;
    m_initialLightProbeSubmitted = false;
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    ResetWorld();
}

int MapSquare::Build(graphics::MW7Core*, CaskResourceProvider*, ConfigProvider*, PlayerVarDomain*, AssetBuilder*,
                     const math::Vector3T<float>&, int, int, unsigned, bool, bool) {
    // The level alone is not enough: a square at its target but without ground still has to be
    // built.
    if (IsAtTargetLOD() && HasTerrain()) return 0;
    BuildTerrain(true);
    m_recheck = false;
    SetCurrentLOD(GetTargetLOD());
    return 0;
}

void MapSquare::SetTerrainBlending(bool blending) {
    m_terrainBlending = blending;
    RebuildTerrain();
}

void MapSquare::RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ) {
    TVK_ASSERT_MSG(tileMinX <= tileMaxX && tileMinZ <= tileMaxZ, "Min and max coords reversed");
    // The rectangle is only checked for order, and equal corners, a single tile, pass. Whatever
    // its size, the whole square goes back to unloaded.
    m_recheck = true;
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
}

void MapSquare::RebuildRegion(const shared_ptr<ClientCompositeData>& composite, bool) {
    m_recheck = true;
    m_compositeData = composite;
    SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
}

bool MapSquare::ZoneMapSame(const shared_ptr<ClientCompositeData>& composite) const {
    TVK_ASSERT_MSG(composite.get() != nullptr, "%s: no new region data supplied", "ZoneMapSame");
    TVK_ASSERT_MSG(m_compositeData.get() != nullptr, "%s: map square has no region data to compare to.",
                   "ZoneMapSame");
    // Past the asserts, two missing sets count as the same and one missing set as different, so
    // GetZone is not reached through null.
    if (composite == nullptr || m_compositeData == nullptr) return composite == m_compositeData;
    for (int level = 0; level < 4; ++level) {
        // Zone indices run from 1 to 8, not from 0, giving 4 x 8 x 8 = 256 comparisons; the first
        // difference ends them.
        for (int x = 1; x <= 8; ++x) {
            for (int z = 1; z <= 8; ++z) {
                if (!(m_compositeData->GetZone(level, x, z) == composite->GetZone(level, x, z))) return false;
            }
        }
    }
    return true;
}

}  // namespace tvk::game
