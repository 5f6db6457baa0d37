// A map square's ground data read as a whole square at offsets from the
// input, or as one rotated zone of it: reading stops at the end of the data,
// every height written is a multiple of 8, and nothing outside the builder's
// arrays is touched.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace {

// The checks run over whole build-area arrays after every input, on their
// raw storage.
FUZZ_PLAIN_SCAN bool AllHeightsMultiplesOf8(const tvk::Array<int32_t>& heights) {
    const int32_t* p = heights.data();
    int32_t low = 0;
    for (uint64_t i = 0, n = heights.size(); i < n; ++i) low |= p[i] & 7;
    return low == 0;
}

FUZZ_PLAIN_SCAN bool AllWithin(const tvk::Array<int8_t>& values, int8_t lo, int8_t hi) {
    const int8_t* p = values.data();
    bool all = true;
    for (uint64_t i = 0, n = values.size(); i < n; ++i) all &= p[i] >= lo && p[i] <= hi;
    return all;
}

}  // namespace

TVK_FUZZ_TARGET(map_ground) {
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
    FUZZ_CHECK(AllHeightsMultiplesOf8(ClientBuild::m_groundh));
    FUZZ_CHECK(AllWithin(ClientBuild::m_floors, 0, 11));
    FUZZ_CHECK(AllWithin(ClientBuild::m_floorr, 0, 3));
    for (auto& map : maps) map.Reset();
    return 0;
}
