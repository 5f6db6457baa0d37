// A map square's ground data read as a whole square at offsets from the
// input, or as one rotated zone of it: reading stops at the end of the data,
// every height written is a multiple of 8, and nothing outside the builder's
// arrays is touched.
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/vd2lib/movement/collision_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput in(data, size);
    const bool zone = in.Byte() & 1;
    // Squares at the area's edge start west or south of it.
    const int xOffset = in.Byte() % 120 - 16, zOffset = in.Byte() % 120 - 16;
    const int rotation = in.Byte() & 3, sourceLevel = in.Byte() & 3, level = in.Byte() & 3;
    const int sourceZoneX = (in.Byte() * 8) & 0x38, sourceZoneZ = (in.Byte() * 8) & 0x38;
    const std::string_view bytes = in.Rest();

    ClientBuild::Init();
    static movement::CollisionMap maps[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    movement::CollisionMap* levels[4] = {&maps[0], &maps[1], &maps[2], &maps[3]};
    GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const bool whole =
        zone ? ClientBuild::LoadGroundRegion(packet, level, (xOffset & 0x78) % 104, (zOffset & 0x78) % 104, sourceLevel,
                                             sourceZoneX, sourceZoneZ, rotation, 0, 0, levels)
             : ClientBuild::LoadGround(packet, xOffset, zOffset, 3200, 3200, levels);
    FUZZ_CHECK(packet.GetPos() <= bytes.size());
    FUZZ_CHECK(!whole || packet.Ok());
    for (const int32_t h : ClientBuild::m_groundh) FUZZ_CHECK(h % 8 == 0);
    for (const int8_t s : ClientBuild::m_floors) FUZZ_CHECK(s >= 0 && s <= 11);
    for (const int8_t r : ClientBuild::m_floorr) FUZZ_CHECK(r >= 0 && r <= 3);
    for (auto& map : maps) map.Reset();
    return 0;
}
