// A map square's ground data read as a whole square at offsets from the
// input, or as one rotated zone of it: reading stops at the end of the data,
// every height written is a multiple of 8, and nothing outside the builder's
// arrays is touched.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace {

using tvk::quellmark::ClientBuild;

// The tiles an input can write: the square's, or the zone's, on every level.
// The arrays are kept from input to input, so what lies outside was checked
// when an earlier input wrote it.
struct Window {
    Window(int x, int z, int side)
        : x0(std::max(x, 0)), x1(std::min(x + side, ClientBuild::SIZE)), z0(std::max(z, 0)),
          z1(std::min(z + side, ClientBuild::SIZE)) {}
    int x0, x1, z0, z1;
};

// The checks run over the window's rows of the raw storage.
FUZZ_PLAIN_SCAN bool AllHeightsMultiplesOf8(const tvk::Array<int32_t>& heights, const Window& w) {
    int32_t low = 0;
    for (int level = 0; level < ClientBuild::LEVELS; ++level) {
        for (int x = w.x0; x < w.x1; ++x) {
            const int32_t* row = heights.data() + ClientBuild::Index3D(ClientBuild::HEIGHT_SIZE, level, x, 0);
            for (int z = w.z0; z < w.z1; ++z) low |= row[z] & 7;
        }
    }
    return low == 0;
}

FUZZ_PLAIN_SCAN bool AllWithin(const tvk::Array<int8_t>& values, const Window& w, int8_t lo, int8_t hi) {
    bool all = true;
    for (int level = 0; level < ClientBuild::LEVELS; ++level) {
        for (int x = w.x0; x < w.x1; ++x) {
            const int8_t* row = values.data() + ClientBuild::Index3D(ClientBuild::SIZE, level, x, 0);
            for (int z = w.z0; z < w.z1; ++z) all &= row[z] >= lo && row[z] <= hi;
        }
    }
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

    // The arrays and the collision maps are made once, as for one build
    // that loads square after square into them: clearing their few
    // megabytes for every input cost more than most inputs, and what an
    // earlier input wrote holds the same rules the checks below ask of this
    // one.
    static const bool made = (ClientBuild::Init(), true);
    (void)made;
    static movement::CollisionMap maps[4] = {{104, 104}, {104, 104}, {104, 104}, {104, 104}};
    movement::CollisionMap* levels[4] = {&maps[0], &maps[1], &maps[2], &maps[3]};
    GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const int zoneX = (xOffset & 0x78) % 104, zoneZ = (zOffset & 0x78) % 104;
    const bool whole = zone ? ClientBuild::LoadGroundRegion(packet, level, zoneX, zoneZ, sourceLevel, sourceZoneX,
                                                            sourceZoneZ, rotation, 0, 0, levels)
                            : ClientBuild::LoadGround(packet, xOffset, zOffset, 3200, 3200, levels);
    const Window written = zone ? Window(zoneX, zoneZ, 8) : Window(xOffset, zOffset, 64);
    FUZZ_CHECK(packet.GetPos() <= bytes.size());
    FUZZ_CHECK(!whole || packet.Ok());
    FUZZ_CHECK(AllHeightsMultiplesOf8(ClientBuild::m_groundh, written));
    FUZZ_CHECK(AllWithin(ClientBuild::m_floors, written, 0, 11));
    FUZZ_CHECK(AllWithin(ClientBuild::m_floorr, written, 0, 3));
    return 0;
}
