#pragma once
// The first message a scripted login sends: the player positions (the local
// player, index 1 as the test world's login reply gives it, at world tile
// (3200, 3200), everybody else in low resolution), then a rebuild of the map
// squares around zone (400, 400), the area the run command's fixture holds.
#include <cstdint>
#include <vector>

#include "testworld/world_messages/player_messages.h"
#include "testworld/world_messages/zone_messages.h"

namespace tvk::test {

inline constexpr int kLoginPlayerIndex = 1;
inline constexpr int kLoginPlayerX = 3200;
inline constexpr int kLoginPlayerZ = 3200;

// The rebuild that follows the placement.
inline std::vector<uint8_t> RebuildPart() {
    return testworld::zone::Rebuild(400, 400, {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}, {12, 13, 14, 15}});
}

inline std::vector<uint8_t> RebuildPayload() {
    testworld::PlayerInfoEncoder players;
    std::vector<uint8_t> out = players.AbsolutePositions(kLoginPlayerIndex, 0, kLoginPlayerX, kLoginPlayerZ);
    const std::vector<uint8_t> rebuild = RebuildPart();
    out.insert(out.end(), rebuild.begin(), rebuild.end());
    return out;
}

}  // namespace tvk::test
