#pragma once
// The locations of one rectangular block of tiles inside a map square, the
// parent node of their entities. So far it holds what its combined build
// reads: its square and tile rectangle, its world and config provider, and
// per level of detail the static combinable locations being prepared, each
// with its model request, ground height and hill data.
#include <array>
#include <cstdint>
#include <vector>

#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/map_square_location.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class ChangeLocationRequest;
class ConfigProvider;
class LocationInterface;
class WorldBase;

// One static combinable location being prepared for combining.
struct LocationContainerLocation {
    static constexpr int32_t HEIGHT_UNKNOWN = int32_t(0x80000000);

    LocationContainerLocation(const shared_ptr<MapSquareLocation>& location, int8_t maxRemoveRoofLevel);

    shared_ptr<MapSquareLocation> m_mapSquareLocation;
    BuildRequest<graphics::Model, BuildModelMain> m_model;
    int32_t m_modelTop = 0;
    int32_t m_height = HEIGHT_UNKNOWN;
    Array<Array<int>> m_hillHeights;   // ground under the footprint
    Array<Array<int>> m_hillHeights2;  // ceiling above it
    int8_t m_maxRemoveRoofLevel;
    int8_t m_onFlatGround = -1;  // -1 not computed; 1 the hill work is done
};

class LocationContainer final : public Entity {
public:
    // Levels of detail 0 (finest) to 6; locations are built at 0 to 4.
    static constexpr int LOD_LEVELS = 7;

    // The tile rectangle inside the square is inclusive.
    LocationContainer(graphics::GraphNode* node, const shared_ptr<WorldBase>& world, ConfigProvider* configProvider,
                      int mapSquareX, int mapSquareZ, int minGridX, int minGridZ, int maxGridX, int maxGridZ);

    ConfigProvider* GetConfigProvider() const { return m_configProvider; }
    int GetMapSquareX() const { return m_mapSquareX; }
    int GetMapSquareZ() const { return m_mapSquareZ; }
    int GetMinGridX() const { return m_minGridX; }
    int GetMinGridZ() const { return m_minGridZ; }
    int GetGridSizeX() const { return m_maxGridX - m_minGridX; }
    int GetGridSizeZ() const { return m_maxGridZ - m_minGridZ; }

    std::vector<LocationContainerLocation>& GetStaticLocations(int lod);
    const std::vector<LocationContainerLocation>& GetStaticLocations(int lod) const;

    // The standalone locations standing in the container now.
    void AddStandaloneLocation(const shared_ptr<LocationInterface>& location);
    const std::vector<shared_ptr<LocationInterface>>& GetStandaloneLocations() const { return m_standalone; }

    // What a change request asks of the container. Deleting removes the
    // standalone locations on the request's tile, level and layer (but
    // `exclude`). Placing a new location and animating one need the
    // container's own builds, which are not here yet: both return null.
    shared_ptr<LocationInterface> ChangeLocation(const ChangeLocationRequest& request);
    void DeleteLocation(const ChangeLocationRequest& request, const LocationInterface* exclude);
    shared_ptr<LocationInterface> AnimateLocation(const ChangeLocationRequest& request);

private:
    ConfigProvider* m_configProvider;
    int m_mapSquareX, m_mapSquareZ;
    int m_minGridX, m_minGridZ, m_maxGridX, m_maxGridZ;
    std::array<std::vector<LocationContainerLocation>, LOD_LEVELS> m_staticLocations;
    std::vector<shared_ptr<LocationInterface>> m_standalone;
};

}  // namespace tvk::game
