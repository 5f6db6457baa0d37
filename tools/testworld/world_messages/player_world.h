#pragma once
// The players of the test world's world script, around the local player:
// two players come into view beside it with their appearances, walk a few
// tiles, one says something, and the other leaves again. Each step is one
// player update (message 31), coded against the ones before it.
#include <cstdint>
#include <vector>

#include "testworld/world_messages/player_messages.h"

namespace tvk::testworld {

class PlayerWorld {
public:
    static constexpr int ANN = 2;
    static constexpr int BO = 3;
    static constexpr const char* ANN_SAYS = "~Welcome to the test world";
    // Ann wears head icons: skull and prayer icon of these indices.
    static constexpr int8_t ANN_SKULL = 0, ANN_PRAYER = 1;

    // The local player's index (not ANN or BO) and world tile.
    PlayerWorld(int localIndex, int worldX, int worldZ);

    // The opening block of the login's first message.
    Bytes LoginPositions();
    // The updates in the order they are sent; after the last, ANN stands at
    // (x + 3, z + 1) and BO is out of view.
    std::vector<Bytes> Updates();
    // Who the client holds in high resolution after the updates so far.
    const PlayerInfoEncoder& GetEncoder() const { return m_encoder; }
    // For a test's further updates, coded against the ones so far.
    PlayerInfoEncoder& GetEncoder() { return m_encoder; }

private:
    PlayerInfoEncoder m_encoder;
    int m_local;
    int m_x;
    int m_z;
};

}  // namespace tvk::testworld
