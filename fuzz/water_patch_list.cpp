// A map square's water patches through the water loader's reader. Whatever
// the bytes, the file is read whole or not at all, the type list stays
// parallel to the patches, and every flow turn is a rotation.
#include <cmath>

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "fuzz_registry.h"
#include "game/marrow5/engineworld/water/water_loader.h"

TVK_FUZZ_TARGET(water_patch_list) {
    using namespace tvk::game;
    WaterLoader::Patches patches;
    std::vector<uint16_t> ids;
    tvk::Packet packet(data, size);
    const bool ok = WaterLoader::ParseWaterPatches(patches, ids, packet, {0.0f, 0.0f, 1.0f});
    FUZZ_CHECK(ok || patches.empty());
    FUZZ_CHECK(ids.size() == patches.size());
    for (const auto& patch : patches) {
        const float det = patch.m_flowRotation.Determinant();
        FUZZ_CHECK(std::fabs(det - 1.0f) < 1e-3f);
    }
    return 0;
}
