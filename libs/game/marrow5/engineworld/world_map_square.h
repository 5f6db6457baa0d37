#pragma once
// The map square as the world builds it: created on its own scene-graph
// node for square (x, z), given a target level of detail, built one step
// per call until Build answers 0, and destructed when the camera leaves.
// This first slice builds the square's ground at once (flat, height zero)
// and reports itself complete; the square's own loaders (environment,
// water, terrain, point lights, locations) replace that Build.
#include <cstdint>

#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/map_square_ground.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}
namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

class AssetBuilder;
class ConfigProvider;
class PlayerVarDomain;

class MapSquare : public MapSquareGround, public Entity {
public:
    using Pool = MakeSharedPool<MapSquare, 32>;

    // What grid lookups outside the world answer: no square, MISSING.
    static const MapSquareStatus NullMapSquare;

    MapSquare(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, int32_t x, int32_t z,
              const shared_ptr<ClientCompositeData>& composite);

    bool IsVisibleEntity() const override { return false; }
    // Destroys what was built and leaves the square unbuilt.
    void Destruct() override;

    // 0 once the square is complete at its target level of detail.
    int Build(graphics::MW7Core* core, CaskResourceProvider* resources, ConfigProvider* configs,
              PlayerVarDomain* varDomain, AssetBuilder* builder, const math::Vector3T<float>& focus, int edgeMask,
              int priority, unsigned tick, bool buildModeFlag, bool combine);

    int32_t GetMapSquareX() const { return m_x; }
    int32_t GetMapSquareZ() const { return m_z; }
    const shared_ptr<ClientCompositeData>& GetCompositeData() const { return m_compositeData; }

    bool IsPrioritySquare() const { return m_prioritySquare; }
    bool HasBuiltPriorityZones() const { return m_priorityZonesBuilt; }
    // Its ground is built at the level it is asked for.
    bool IsTerrainBuilt() const { return HasTerrain() && IsAtTargetLOD(); }
    void RecheckLocationContainers() { m_recheck = true; }
    bool IsInitialLightProbeSubmitted() const { return m_initialLightProbeSubmitted; }
    void InitialLightProbeSubmitted() { m_initialLightProbeSubmitted = true; }
    bool IsPartialMapBuild() const { return m_partialMapBuild; }
    void SetIsPartialMapBuild(bool partial) { m_partialMapBuild = partial; }
    bool GetTerrainBlending() const { return m_terrainBlending; }
    // A new blending means a new ground.
    void SetTerrainBlending(bool blending);
    void RebuildTerrain() { SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED); }
    void RebuildArea(int tileMinX, int tileMinZ, int tileMaxX, int tileMaxZ);
    void RebuildRegion(const shared_ptr<ClientCompositeData>& composite, bool destroyAll);
    // Every zone of the four levels equal between the square's region data
    // and the new one; both must be given.
    bool ZoneMapSame(const shared_ptr<ClientCompositeData>& composite) const;

private:
    int32_t m_x;
    int32_t m_z;
    shared_ptr<ClientCompositeData> m_compositeData;
    bool m_prioritySquare = false;
    bool m_priorityZonesBuilt = false;
    bool m_recheck = true;
    bool m_initialLightProbeSubmitted = false;
    bool m_partialMapBuild = false;
    bool m_terrainBlending = true;
};

}  // namespace tvk::game
