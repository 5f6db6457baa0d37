#pragma once
// The terrain entity of the newer engine's world: the ground of one map
// square. So far only the fetch of a square's terrain data record, which
// the terrain build job calls for every square it builds from.
#include <cstdint>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class Terrain {
public:
    // The terrain data of map square (x, z): file 5 of group x + 128 z of the
    // maps archive, asked at high priority. MISSING (logged) when the store
    // has no such file.
    static const DataStatus* GetTerrainData(shared_ptr<Packet>& out, CaskResourceProvider* provider, int x, int z);

    static constexpr uint32_t TERRAIN_DATA_FILE = 5;
    static constexpr uint32_t GetTerrainDataGroup(int x, int z) { return uint32_t(x) + 128u * uint32_t(z); }
};

}  // namespace tvk::game
