// The engine world map's area data: any bytes read as zone flags and tile
// records as far as they go, never past the data; each zone and location
// handed on lies on a tile its record names.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/scene/worldmap/world_map_files.h"

TVK_FUZZ_TARGET(engine_worldmap_area_data) {
    tvk::PacketView packet(data, size);
    size_t zones = 0, locations = 0;
    tvk::game::AreaDataReader reader;
    reader.onZone = [&](int32_t zx, int32_t zz, bool) {
        FUZZ_CHECK(zx >= 0 && zx < 256 * 8 && zz >= 0 && zz < 256 * 8);
        ++zones;
    };
    reader.onLocation = [&](const tvk::game::AreaDataLocation& loc) {
        FUZZ_CHECK(loc.level >= 0 && loc.level < 4);
        FUZZ_CHECK(loc.tileX >= 0 && loc.tileX < 256 * 64 && loc.tileZ >= 0 && loc.tileZ < 256 * 64);
        ++locations;
    };
    const bool ok = reader.Read(packet);
    FUZZ_CHECK(packet.GetPos() <= size);
    // A zone record takes 6 bytes, a square's 64 flags 11; a location 3.
    FUZZ_CHECK(zones <= size * 64 / 11 + 1);
    FUZZ_CHECK(locations <= size / 3 + 1);
    if (ok) FUZZ_CHECK(packet.GetPos() == size);
    return 0;
}
