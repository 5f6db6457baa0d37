// A map square's environment data at offsets from the input: short data
// changes nothing, whole data sets every tile of the square inside the area
// and no other.
#include "fuzz_registry.h"
#include <array>
#include <cstdint>

#include "core/no_coverage.h"
#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

namespace {

using tvk::quellmark::ClientBuild;

// Every tile of the top level against what the square set. Outside coverage
// tracing: 10,816 tiles an input with no decision in them, which traced would
// cost more than the decoding. The arrays are read in place, a row of tiles
// at a time.
TVK_NO_COVERAGE void CheckTopLevel(bool read, int xOffset, int zOffset) {
    constexpr int kSide = ClientBuild::SIZE;
    constexpr int kLevel = 3;
    FUZZ_CHECK(ClientBuild::m_skyboxColour.size() >= ClientBuild::TILE_ENTRIES);
    FUZZ_CHECK(ClientBuild::m_fogIntensity.size() >= ClientBuild::TILE_ENTRIES);
    for (int x = 0; x < kSide; ++x) {
        const uint64_t row = ClientBuild::Index3D(kSide, kLevel, x, 0);
        const std::array<float, 4>* sky = ClientBuild::m_skyboxColour.data() + row;
        const int32_t* fog = ClientBuild::m_fogIntensity.data() + row;
        for (int z = 0; z < kSide; ++z) {
            const bool inSquare = x >= xOffset && x < xOffset + 64 && z >= zOffset && z < zOffset + 64;
            FUZZ_CHECK(sky[z][3] == (read && inSquare ? 1.0f : 0.0f));
            FUZZ_CHECK(sky[z][0] >= 0.0f && sky[z][0] <= 255.0f);
            FUZZ_CHECK(fog[z] <= 255);
        }
    }
}

}  // namespace

TVK_FUZZ_TARGET(map_environment) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput in(data, size);
    const int xOffset = in.Byte() % 120 - 16, zOffset = in.Byte() % 120 - 16;
    const std::string_view bytes = in.Rest();

    ClientBuild::Init();
    GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const bool read = ClientBuild::LoadEnvironmentSettings(packet, xOffset, zOffset);
    CheckTopLevel(read, xOffset, zOffset);
    return 0;
}
