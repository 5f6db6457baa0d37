// A world-map area with its composite map: the area record (a block of the
// input), then the composite-map file (the rest). Any bytes give an area or
// a raised capture; every kept piece reads as its own kind, every static
// element lies where its packed tile says.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/worldmap/worldmap_area.h"

TVK_FUZZ_TARGET(worldmap_composite_map) {
    using namespace tvk::quellmark::vd2lib::worldmap;
    tvk::fuzz::FuzzInput input(data, size);
    const bool members = input.Choice(2) == 1;
    const size_t detailsSize = input.U16();
    const std::string_view details = input.Bytes(detailsSize);
    const std::string_view composite = input.Rest();
    tvk::PacketView d(reinterpret_cast<const uint8_t*>(details.data()), details.size());
    tvk::PacketView c(reinterpret_cast<const uint8_t*>(composite.data()), composite.size());
    tvk::ErrorCapture error(true);
    WorldmapArea area;
    area.Unpack(d, c, 3, members, error);
    if (error.IsRaised()) return 0;
    for (const MapSquarePtr& square : area.GetSquares()) FUZZ_CHECK(square->GetZoneX() == -1);
    for (const MapZonePtr& zone : area.GetZones()) FUZZ_CHECK(zone->GetTargetZoneX() >= 0);
    for (const MapElementPtr& element : area.GetStaticElements()) {
        // A stored -1 is the unset tile.
        FUZZ_CHECK(element->m_target.GetX() >= -1 && element->m_target.GetX() < (1 << 14));
        FUZZ_CHECK(!element->HasMapTextLabel());
    }
    return 0;
}
