#pragma once
// The point lights that shine on one map square, and the square's grid of
// them that the shaders read. A light reaches a square in three ways: as one
// of the square's own stored lights (local), as a stored light of one of the
// eight neighbours that reaches over the edge (remote; each square publishes
// those as its boundary lights, one list a compass direction), or as a light
// of the world's dynamic manager whose box touches the square (dynamic).
// The grid gives each light an index, 1 to 255, and marks with it every tile
// of every level the light reaches.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "graphics/marrow7/effects/pointlights/point_light_grid_texture.h"
#include "graphics/marrow7/lighting/point_light_texture.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::graphics {
class GraphNode;
class MW7Core;
}  // namespace tvk::graphics

namespace tvk::game {

class ConfigProvider;
class DynamicPointLightManager;
class LODSettings;
class MapSquarePointLights;
class StaticPointLightLoader;
class WorldBase;
struct ClientCompositeData;

// The eight neighbour directions; north is +z, east +x.
enum CompassPoint : uint32_t {
    COMPASS_NORTH = 0,
    COMPASS_NORTH_EAST = 1,
    COMPASS_EAST = 2,
    COMPASS_SOUTH_EAST = 3,
    COMPASS_SOUTH = 4,
    COMPASS_SOUTH_WEST = 5,
    COMPASS_WEST = 6,
    COMPASS_NORTH_WEST = 7,
    COMPASS_POINT_COUNT = 8,
};
// Map-square offsets (x, z) of each direction.
constexpr int COMPASS_DX[COMPASS_POINT_COUNT] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int COMPASS_DZ[COMPASS_POINT_COUNT] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr CompassPoint Opposite(CompassPoint d) { return CompassPoint((uint32_t(d) + 4) % 8); }

// What the point lights need of the map square that holds them and of its
// world: the square's node and composite data, the neighbours' lights, the
// world's table of light sources and its dynamic lights. The map square
// answers it.
class PointLightSquare {
public:
    virtual ~PointLightSquare() = default;
    virtual graphics::GraphNode* GetNode() const = 0;
    virtual shared_ptr<WorldBase> GetPointLightWorld() const = 0;
    virtual shared_ptr<ClientCompositeData> GetPointLightCompositeData() const = 0;
    // The lights of the world's square at (x, z); null where it has none.
    virtual MapSquarePointLights* GetMapSquarePointLights(int x, int z) const = 0;
    virtual DynamicPointLightManager* GetDynamicPointLightManager() const = 0;
    // The world's point-light table.
    virtual shared_ptr<LightSource> GetPointLight(uint32_t worldPointLightID) const = 0;
    virtual void AddPointLight(uint32_t worldPointLightID, const shared_ptr<LightSource>& light) = 0;
};

class MapSquarePointLights {
public:
    using LightList = std::vector<shared_ptr<LightSource>>;
    static constexpr uint32_t MAX_LIGHTS = graphics::PointLightGridTextureData::MAX_LIGHT_ID;

    // The grid texture is made at once on the core; without a core (no
    // device) the grid is still built, only not uploaded.
    MapSquarePointLights(graphics::MW7Core* core, uint32_t mapSquareX, uint32_t mapSquareZ);
    ~MapSquarePointLights();
    MapSquarePointLights(const MapSquarePointLights&) = delete;
    MapSquarePointLights& operator=(const MapSquarePointLights&) = delete;

    // A static light's id in the world's table; a dynamic light's is the
    // complement of its dynamic id.
    static uint32_t StaticWorldPointLightID(uint32_t mapSquareX, uint32_t mapSquareZ, uint32_t index);
    static uint32_t DynamicWorldPointLightID(int32_t dynamicID) { return ~uint32_t(dynamicID); }

    // True when done for this pass: loaded, or nothing to load at this
    // level; false while the loader waits for files or ground.
    bool LoadStaticPointLights(PointLightSquare& square, CaskResourceProvider* provider,
                               const ConfigProvider* config, int lod, const LODSettings& settings);
    // For a square entity whose world has no point-light table yet: its own
    // node and world, no neighbours, no composite data; the lights are held
    // by the local list alone.
    bool LoadStaticPointLights(Entity& square, CaskResourceProvider* provider, const ConfigProvider* config,
                               int lod, const LODSettings& settings);
    // Leaves out the local lights that cannot light this square and sorts
    // those reaching over an edge into the boundary lists; the flags say
    // which directions had boundary lights before.
    std::array<bool, COMPASS_POINT_COUNT> ValidateStaticPointLights();
    void ClearExistingLights(graphics::GraphNode* mapSquareNode);

    // Without a square (the classic scene's lights) only the local lists
    // count.
    void MainLogic(PointLightSquare* square, const ConfigProvider* config, uint32_t tick);
    void MainDraw();
    void UpdateRemoteLightSources(PointLightSquare* square, uint32_t tick);
    void UpdateDynamicLightSources(PointLightSquare* square, const ConfigProvider* config, uint32_t tick);
    void RebuildPointLightGridTexture(uint32_t tick);
    void UpdateEffect();

    void RequestFullRebuild() { m_fullRebuildRequest = true; }
    void RequestRemoteLightSourceUpdate() { m_remoteUpdateRequest = true; }
    void RequestDynamicLightSourceUpdate() { m_dynamicUpdateRequest = true; }
    // Releases the grid texture; the map square calls it on tear-down.
    void DestroyTexture();

    const LightList& GetBoundaryLights(CompassPoint direction) const { return m_boundaryLights[direction]; }
    void SetLocalLightSources(const LightList& lights);
    void SetLocalOrigin(const math::Vector3T<float>& origin) { m_localOrigin = origin; }
    const math::Vector3T<float>& GetLocalOrigin() const { return m_localOrigin; }

    bool GetStaticPointLightsLoaded() const { return m_staticLightsLoaded; }
    bool HasBoundaryLights() const { return m_hasBoundaryLights; }
    const LightList& GetLightSourcesLocal() const { return m_lightSourcesLocal; }
    const LightList& GetLightSourcesRemote() const { return m_lightSourcesRemote; }
    const LightList& GetLightSourcesDynamic() const { return m_lightSourcesDynamic; }
    const std::vector<float>& GetPointLightIntensities() const { return m_pointLightIntensities; }
    graphics::PointLightGridTexture& GetPointLightTexture() { return m_pointLightTexture; }
    // The grid of the last rebuild, null before the first.
    const shared_ptr<graphics::PointLightGridTextureData>& GetPointLightGridData() const { return m_gridData; }
    uint32_t GetMapSquareX() const { return m_mapSquareX; }
    uint32_t GetMapSquareZ() const { return m_mapSquareZ; }

private:
    // A light source for a record, under the square's node, registered in
    // the world's table.
    shared_ptr<LightSource> MakeLightSource(PointLightSquare& square, const ConfigProvider* config,
                                            const shared_ptr<StaticPointLight>& record, uint32_t worldID);
    // Writes one light as `index`; false (logged) for a light no grid can hold.
    bool WriteLight(graphics::PointLightGridTextureData& data, const LightSource& light, uint32_t index,
                    bool local);

    uint32_t m_mapSquareX;
    uint32_t m_mapSquareZ;
    bool m_staticLightsLoaded = false;
    bool m_hasBoundaryLights = false;
    uint32_t m_lastMainLogicTick = 0;
    math::Vector3T<float> m_localOrigin{0.0f, 0.0f, 0.0f};
    LightList m_lightSourcesLocal;
    LightList m_lightSourcesRemote;
    std::array<LightList, COMPASS_POINT_COUNT> m_boundaryLights;
    LightList m_lightSourcesDynamic;
    bool m_fullRebuildRequest = false;
    bool m_remoteUpdateRequest = false;
    uint32_t m_lastRemoteUpdateTick = 0;
    bool m_dynamicUpdateRequest = false;
    uint32_t m_lastDynamicUpdateTick = 0;
    bool m_gridRebuildRequest = false;
    uint32_t m_lastGridRebuildTick = 0;
    std::vector<float> m_pointLightIntensities;
    graphics::PointLightGridTexture m_pointLightTexture;
    shared_ptr<graphics::PointLightGridTextureData> m_gridData;
    // Kept between passes: it keeps its progress while files come in.
    std::unique_ptr<StaticPointLightLoader> m_loader;
};

}  // namespace tvk::game
