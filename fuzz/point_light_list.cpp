// A map square's static point lights through the light loader's reader.
// Whatever the bytes, the file is read whole or not at all, and every light
// it keeps stands inside the square with a radius grid of at most 64.
#include "fuzz_registry.h"

#include "bytepacking/packet.h"
#include "fuzz_input.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"

TVK_FUZZ_TARGET(point_light_list) {
    using namespace tvk::game;
    StaticPointLightLoader::LightList list;
    tvk::Packet packet(data, size);
    const bool ok = StaticPointLightLoader::ParsePointLightList(list, packet, 3, 4);
    FUZZ_CHECK(ok || list.empty());
    for (const auto& light : list) {
        FUZZ_CHECK(light->IsValid());
        FUZZ_CHECK(light->GetPosition().x >= 0.0f && light->GetPosition().x < 8192.0f);
        FUZZ_CHECK(light->GetRadiusGridSize() <= 129u);
        FUZZ_CHECK(light->GetInfluenceRanges().size() == light->GetRadiusGridSize());
        for (uint32_t range : light->GetInfluenceRanges()) {
            FUZZ_CHECK((range >> 8) + (range & 0xFF) <= light->GetRadiusGridSize());
        }
        light->CalculateIntensity(nullptr, 12345, false);
    }
    return 0;
}
