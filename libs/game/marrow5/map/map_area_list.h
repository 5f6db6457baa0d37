#pragma once
// Every engine world-map area, built once from the world-map data archive:
// area i from file i of the details group (0) and of the composite-map
// group (1), its id the details file's id.
#include <memory>
#include <string>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/map/map_area.h"

namespace tvk::game {

class MapAreaList {
public:
    explicit MapAreaList(CaskResourceProvider* provider) : m_provider(provider) {}

    // READY once filled; the archive's status while its index or files are
    // pending. Areas whose files do not read are left out (logged). MISSING,
    // with nothing loaded, when the archive's two groups list different
    // numbers of files (logged once).
    const DataStatus* LoadData();
    bool IsLoaded() const { return !m_areaList.empty(); }

    // The auto-found areas whose sources hold the tile, in list order.
    void GetAreasByCoordinate(std::vector<MapArea*>& out, const CoordGrid& coord) const;
    MapArea* GetAreaByCoordinate(const CoordGrid& coord) const;
    MapArea* GetAreaByName(const std::string& name) const;
    MapArea* GetAreaByID(int32_t id) const;
    const std::vector<std::unique_ptr<MapArea>>& GetAreas() const { return m_areaList; }

private:
    CaskResourceProvider* m_provider;
    std::vector<std::unique_ptr<MapArea>> m_areaList;
};

}  // namespace tvk::game
