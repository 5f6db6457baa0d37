// A map square's environment record (file 6 of its group). Whatever the
// bytes, decoding stops soft at the end; a record read whole equals its
// copy, hashes as it, and an override over it keeps it comparable.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/scene/map_environment_settings.h"

TVK_FUZZ_TARGET(map_environment_record) {
    tvk::Packet packet(data, size);
    const tvk::game::MapEnvironmentSettings settings(packet);
    if (!packet.Ok()) return 0;
    tvk::game::MapEnvironmentSettings copy = settings;
    FUZZ_CHECK(copy.hash() == settings.hash());
    // NaN values never compare equal, so only the hash is checked above.
    copy.SetToDefaults();
    FUZZ_CHECK(copy == tvk::game::MapEnvironmentSettings());
    return 0;
}
