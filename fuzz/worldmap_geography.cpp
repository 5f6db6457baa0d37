// Packed geography of world-map pieces: a composite-map entry of a map
// square or a zone, then its geography record. Any bytes give a piece or a
// raised capture, never a read or write out of bounds; a record that reads
// holds only shapes with a mask and location shapes that exist.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/worldmap/map_square_data.h"
#include "quellmark/vd2lib/worldmap/map_zone_data.h"

namespace {

using tvk::quellmark::vd2lib::worldmap::LocationList;
using tvk::quellmark::vd2lib::worldmap::PackableArea;

FUZZ_PLAIN_SCAN bool TilesValid(const PackableArea& piece) {
    for (int level = 0; level < piece.GetLoadedLevels(); ++level) {
        for (int x = 0; x < 64; ++x) {
            for (int z = 0; z < 64; ++z) {
                if (piece.GetOverlayShape(level, x, z) > 11 || piece.GetOverlayRotation(level, x, z) > 3) return false;
                if (const LocationList& list = piece.GetLocations(level, x, z))
                    for (const auto& location : *list)
                        if (location.m_shape > 22 || location.m_rotation > 3) return false;
            }
        }
    }
    return true;
}

}  // namespace

TVK_FUZZ_TARGET(worldmap_geography) {
    using namespace tvk::quellmark::vd2lib::worldmap;
    tvk::fuzz::FuzzInput input(data, size);
    const bool zone = input.Choice(2) == 1;
    const std::string_view rest = input.Rest();
    tvk::PacketView view(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    MapSquareData square;
    MapZoneData zoneData;
    PackableArea& piece = zone ? static_cast<PackableArea&>(zoneData) : square;
    tvk::ErrorCapture error(true);
    if (!piece.DeserialiseCompositeMetaData(view, error) || error.IsRaised()) return 0;
    FUZZ_CHECK(piece.GetZoneX() == (zone ? zoneData.GetZoneX() : -1));
    if (!piece.DeserialiseAreaGeography(view, error) || error.IsRaised()) return 0;
    FUZZ_CHECK(view.Ok() && view.GetPos() <= view.GetSize());
    FUZZ_CHECK(piece.GetLoadedLevels() <= PackableArea::MAX_LEVELS);
    FUZZ_CHECK(TilesValid(piece));
    return 0;
}
