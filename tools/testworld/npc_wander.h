#pragma once
// An NPC of the run world that wanders a fixed loop: the first tick of a
// session adds it on the loop's first tile (the NPCs the login's script
// left known stay where they are), every later tick walks it one tile on,
// round a square, back to where it started. Deterministic and bounded: its
// whole state is where on the loop it stands.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tvk::testworld {

class NpcWander {
public:
    using Bytes = std::vector<uint8_t>;
    static constexpr uint16_t INDEX = 110;
    static constexpr uint16_t TYPE = 3;

    // The loop's first tile (world tiles) and the length of its sides;
    // knownBefore is the count of NPCs the client knows when the first tick
    // comes (what the login's messages left).
    NpcWander(int32_t x, int32_t z, int32_t side, int32_t knownBefore);

    // The loop's tiles in walking order, its first tile first: east along
    // the south side, north, west, south.
    std::vector<std::pair<int32_t, int32_t>> Loop() const;

    // One tick's NPC update; the local player stands on world tile
    // (playerX, playerZ) (a new NPC is placed relative to it).
    std::vector<std::pair<int32_t, Bytes>> Tick(int32_t playerX, int32_t playerZ);
    // A new session: the NPC is added again on the first tick (and walks).
    void Restart();
    // Hold: the NPC walks on until it is back on the loop's first tile and
    // stands there (Tick logs "wanderer holds at <x>, <z>" through the
    // function once it stands); Walk: it walks its loop again.
    void Hold(std::function<void(const std::string&)> log);
    void Walk();
    // The next tick strikes it: a hitmark of HIT_TYPE showing HIT_VALUE and
    // a head bar of BAR_TYPE filled BAR_FILL of 255, both shown at once
    // (Tick logs "wanderer takes a hit of <value>" then).
    static constexpr int32_t HIT_TYPE = 1, HIT_VALUE = 12, BAR_TYPE = 1, BAR_FILL = 160;
    void Hit(std::function<void(const std::string&)> log);
    // Where it stands now (world tile); before the first tick, the loop's
    // first tile.
    std::pair<int32_t, int32_t> Position() const;

private:
    const int32_t m_x, m_z, m_side, m_knownBefore;
    mutable std::mutex m_mutex;
    bool m_added = false;
    size_t m_at = 0;  // index into Loop()
    bool m_hold = false;
    bool m_holding = false;  // standing held on the first tile
    bool m_hit = false;      // struck on the next tick
    std::function<void(const std::string&)> m_hitLog;
    std::function<void(const std::string&)> m_log;
};

}  // namespace tvk::testworld
