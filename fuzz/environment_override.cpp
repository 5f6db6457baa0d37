// The server's environment override message. Whatever the bytes, a
// message is either taken whole or rejected with the earlier one kept.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/scene/environment_override.h"

TVK_FUZZ_TARGET(environment_override) {
    tvk::game::EnvironmentOverride o;
    tvk::Packet packet(data, size);
    if (!o.Decode(packet)) {
        FUZZ_CHECK(!o.HasAnyOverrides() && o.GetTransitionTime() == 0);
        return 0;
    }
    FUZZ_CHECK(packet.Ok() && packet.GetPos() == packet.GetSize());
    return 0;
}
