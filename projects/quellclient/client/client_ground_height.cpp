// The ground height under a fine position of the build area.
#include "quellclient/client/client.h"

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"

namespace tvk::quellmark {

int32_t Client::GetAvH(int32_t x, int32_t z, int32_t level) const {
    constexpr int32_t LAST_FINE = ClientBuildGround::SIZE * 128 - 1;
    if (x < 0 || z < 0 || x > LAST_FINE || z > LAST_FINE) return 0;
    if (level < 0 || level >= ClientBuildGround::LEVELS) return 0;
    // Nothing built yet: flat ground.
    if (ClientBuildGround::m_groundh.size() != ClientBuildGround::VERTEX_ENTRIES) return 0;
    const int32_t tx = x >> 7;
    const int32_t tz = z >> 7;
    // Under a bridge the ground is the bridge's, one level up.
    if (level <= 2 && ClientBuildGround::IsBridge(tx, tz)) ++level;
    auto h = [&](int32_t cx, int32_t cz) {
        return ClientBuildGround::Read3DArray(ClientBuildGround::m_groundh, ClientBuildGround::HEIGHT_SIZE, level, cx,
                                              cz);
    };
    const int32_t fx = x & 127;
    const int32_t fz = z & 127;
    const int32_t south = (h(tx, tz) * (128 - fx) + h(tx + 1, tz) * fx) >> 7;
    const int32_t north = (h(tx, tz + 1) * (128 - fx) + h(tx + 1, tz + 1) * fx) >> 7;
    return ((128 - fz) * south + fz * north) >> 7;
}

}  // namespace tvk::quellmark
