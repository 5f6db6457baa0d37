// A map square's environment data at offsets from the input: short data
// changes nothing, whole data sets every tile of the square inside the area
// and no other.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/clientbuild/client_build.h"

TVK_FUZZ_TARGET(map_environment) {
    using namespace tvk::quellmark;
    tvk::fuzz::FuzzInput in(data, size);
    const int xOffset = in.Byte() % 120 - 16, zOffset = in.Byte() % 120 - 16;
    const std::string_view bytes = in.Rest();

    ClientBuild::Init();
    GamePacket packet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const bool read = ClientBuild::LoadEnvironmentSettings(packet, xOffset, zOffset);
    for (int x = 0; x < ClientBuild::SIZE; ++x) {
        for (int z = 0; z < ClientBuild::SIZE; ++z) {
            const bool inSquare = x >= xOffset && x < xOffset + 64 && z >= zOffset && z < zOffset + 64;
            const std::array<float, 4> sky = ClientBuild::Read3DArray(ClientBuild::m_skyboxColour, ClientBuild::SIZE, 3, x, z);
            FUZZ_CHECK(sky[3] == (read && inSquare ? 1.0f : 0.0f));
            FUZZ_CHECK(sky[0] >= 0.0f && sky[0] <= 255.0f);
            FUZZ_CHECK(ClientBuild::Read3DArray(ClientBuild::m_fogIntensity, ClientBuild::SIZE, 0, x, z) <= 255);
        }
    }
    return 0;
}
