// The world-list decoder on a server's message. The input is one or two
// messages (a length byte splits them) decoded into the same list, so a status
// part can follow a static part. A refused message leaves the list as it was.
#include "fuzz_registry.h"
#include "game/shared/world_list.h"

#include <cstdint>

#include "bytepacking/packet.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(world_list) {
    tvk::fuzz::FuzzInput input(data, size);
    const std::string_view first = input.Block(255);
    const std::string_view second = input.Rest();

    tvk::game::GWCClient list;
    for (std::string_view message : {first, second}) {
        const bool wasLoaded = list.IsLoaded();
        const int32_t worlds = list.GetWorldCount();
        tvk::Packet packet(reinterpret_cast<const unsigned char*>(message.data()), message.size());
        if (!list.Decode(packet)) {
            FUZZ_CHECK(list.IsLoaded() == wasLoaded);
            FUZZ_CHECK(list.GetWorldCount() == worlds);
        }
        FUZZ_CHECK(packet.GetPos() <= packet.GetSize());
        if (list.IsLoaded()) {
            // Every id in the announced range answers without reading outside the list.
            const int64_t low = list.GetLowestWorldId();
            const int64_t high = list.GetHighestWorldId();
            for (int64_t id = low; id <= high && id - low < 512; ++id) {
                if (const tvk::game::GWCWorld* world = list.GetWorld(static_cast<uint32_t>(id))) {
                    FUZZ_CHECK(world->worldId == static_cast<uint32_t>(id));
                }
            }
        }
    }
    return 0;
}
