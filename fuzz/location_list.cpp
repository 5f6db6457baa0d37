// A map square's location list through the location loader's reader.
// Whatever the bytes, the list is read whole or not at all, and every
// record it keeps lies on a tile of the square.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/scene/loaders/location_loader.h"

TVK_FUZZ_TARGET(location_list) {
    using namespace tvk::game;
    LocationLoader loader(0, 0, nullptr);
    LocationLoader::LocationList list;
    tvk::Packet packet(data, size);
    const bool ok = loader.ParseLocationData(list, packet, false);
    FUZZ_CHECK(ok || list.empty());
    for (const auto& loc : list) {
        FUZZ_CHECK(loc->x >= 0 && loc->x < 64 && loc->z >= 0 && loc->z < 64);
        FUZZ_CHECK(uint8_t(loc->locData.GetRot()) < 4);
    }
    return 0;
}
