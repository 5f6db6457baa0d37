// A map square's location data read into a scene and its collision maps at
// offsets from the input, and the same data checked for missing models:
// reading stops at the stream's end or its zeros, and every location kept
// lies on a tile and level of the build area.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/movement/collision_map.h"

TVK_FUZZ_TARGET(map_locations) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput in(data, size);
    const int xOffset = in.Byte() % 105, zOffset = in.Byte() % 105;
    const bool bridge = in.Byte() & 1;
    const std::string_view bytes = in.Rest();
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());

    ClientBuild::Init();
    if (bridge) ClientBuild::Write3DArray(ClientBuild::m_mapl, 1, 50, 50, ClientBuild::MAPL_LINK_BELOW);
    static movement::CollisionMap maps[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    movement::CollisionMap* levels[4] = {&maps[0], &maps[1], &maps[2], &maps[3]};
    // Built once: a scene of this size costs more than reading most inputs.
    static dash3d::world scene(4, 104, 104, 25, ClientBuild::m_groundh, nullptr);

    GamePacket check(begin, bytes.size());
    FUZZ_CHECK(ClientBuild::CheckLocations(check, xOffset, zOffset) >= 0);
    GamePacket load(begin, bytes.size());
    for (const LocInfo& info : ClientBuild::LoadLocations(load, xOffset, zOffset, scene, levels, 1)) {
        FUZZ_CHECK(info.IsSet());
        FUZZ_CHECK(info.GetX() >= 1 && info.GetX() <= 102 && info.GetZ() >= 1 && info.GetZ() <= 102);
        FUZZ_CHECK(info.GetLevel() >= 0 && info.GetLevel() <= 3);
    }
    for (auto& map : maps) map.Reset();
    scene.ResetMap();
    return 0;
}
