// The engine world map's underlay: any bytes give a picture of the stored
// length or none, then whole overlay records only; nothing is read past
// the data, and a length that does not match leaves no picture.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/scene/worldmap/world_map_files.h"

TVK_FUZZ_TARGET(engine_worldmap_underlay) {
    using tvk::game::UnderlayReader;
    tvk::PacketView packet(data, size);
    size_t overlays = 0;
    UnderlayReader reader;
    reader.onOverlay = [&](const tvk::game::UnderlayOverlay&) { ++overlays; };
    tvk::RGBAImage picture;
    const UnderlayReader::Result result = reader.Read(packet, picture);
    FUZZ_CHECK(packet.GetPos() <= size);
    FUZZ_CHECK(overlays * 14 + 4 <= size || overlays == 0);
    if (result == UnderlayReader::Result::LENGTH_MISMATCH) FUZZ_CHECK(overlays == 0 && picture.GetWidth() <= 0);
    if (result == UnderlayReader::Result::OK) {
        FUZZ_CHECK(picture.GetWidth() > 0 && picture.GetHeight() > 0);
        FUZZ_CHECK(packet.GetPos() == size);
    }
    return 0;
}
