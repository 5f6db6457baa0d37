// A map square's area colour file on stored bytes: whatever the bytes, all
// 64 zones get a colour of 24 bits, and a square of several runs has no
// single colour.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/types/world_area_type.h"

TVK_FUZZ_TARGET(world_area_colours) {
    tvk::Packet packet(data, size);
    tvk::game::MapSquareWorldAreaCompositeInner square;
    tvk::game::WorldAreaTypeList::DecodeAreaColours(packet, square);
    for (const uint32_t colour : square.zoneColours) FUZZ_CHECK(colour <= 0xFFFFFF);
    FUZZ_CHECK(square.singleColour <= 0xFFFFFF || square.singleColour == 0xFFFFFFFF);
    FUZZ_CHECK(packet.GetPos() <= size);
    return 0;
}
