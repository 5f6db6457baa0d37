#pragma once
// The first message a scripted login sends: the absolute player positions
// (the local player at index 1 on world tile (3200, 3200)), then a rebuild of
// the map squares around zone (400, 400), the area the run command's fixture
// holds.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "testworld/world_script.h"

namespace tvk::test {

inline std::vector<uint8_t> RebuildPayload() {
    std::vector<uint8_t> payload = testworld::WorldScript::PlayerPositions(0, 3200, 3200, 1);
    quellmark::core::SuperPacket p(uint64_t(6 + 4 * 16));
    p.p2(400);
    p.p2_alt3(400);
    p.p2(4);
    for (int k = 0; k < 4 * 4; ++k) p.p4(uint32_t(k));
    payload.insert(payload.end(), p.GetDataPtr(), p.GetDataPtr() + p.GetPos());
    return payload;
}

}  // namespace tvk::test
