#pragma once
// A world-map area with its composite map: the area record, the map squares
// and zones it is made of (each with where its geography is stored) and the
// static map elements placed on it. An entry or record that does not read
// is left out; the rest of the area stays usable.
#include <cstdint>
#include <vector>

#include "quellmark/vd2lib/worldmap/map_element.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"
#include "quellmark/vd2lib/worldmap/worldmap_area_metadata.h"

namespace tvk::quellmark::vd2lib::worldmap {

class WorldmapArea : public WorldmapAreaMetadata {
public:
    // Stops after the area record when it raised the capture.
    void Unpack(PacketView& details, PacketView& compositemap, int32_t id, bool members, ErrorCapture& error);
    // Members-only elements are left out unless members is set.
    void UnpackStaticMapElements(PacketView& packet, bool members);

    const std::vector<MapSquarePtr>& GetSquares() const { return m_squares; }
    const std::vector<MapZonePtr>& GetZones() const { return m_zones; }
    const std::vector<MapElementPtr>& GetStaticElements() const { return m_staticElements; }

private:
    std::vector<MapSquarePtr> m_squares;
    std::vector<MapZonePtr> m_zones;
    std::vector<MapElementPtr> m_staticElements;
};

}  // namespace tvk::quellmark::vd2lib::worldmap
