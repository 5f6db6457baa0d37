/*
 * Each tick turns one NPC's place on a square loop into a single encoded NPC update. The tick
 * rebuilds the loop from the constructor's numbers, adds the NPC, lets it stand or walks it one
 * tile, and then lets a waiting hit ride on that move. The other public calls change or read the
 * same state under one mutex, so they may come from another thread than the ticking one and take
 * effect on the tick after them.
 */
#include "testworld/npc_wander.h"

#include "testworld/world_messages/npc_messages.h"

namespace tvk::testworld {

namespace {

// The NPC update's walking directions: north-west, north, north-east, west,
// east, south-west, south, south-east.
constexpr int32_t kStepX[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int32_t kStepZ[8] = {1, 1, 1, 0, 0, -1, -1, -1};

// Finds a one-tile step's index in the two tables: (1, 0) gives 4 and (0, -1) gives 6. A step not
// in them, (0, 0) included, gives 0 just as north-west does, so callers pass the difference of
// neighbouring tiles.
int32_t Direction(int32_t dx, int32_t dz) {
    for (int32_t d = 0; d < 8; ++d)
        if (kStepX[d] == dx && kStepZ[d] == dz) return d;
    return 0;
}

}  // namespace

NpcWander::NpcWander(int32_t x, int32_t z, int32_t side, int32_t knownBefore)
    : m_x(x), m_z(z), m_side(side), m_knownBefore(knownBefore) {}

// Each side leaves its end corner to the next one, so no tile comes twice: side 3 from (10, 20)
// gives 12 tiles, (10, 20) to (12, 20), then (13, 20) and so on, ending with (10, 21). Callers
// index the result, so the side must be at least 1. It reads only const members and takes no lock,
// which lets Position and Tick call it with the mutex held.
std::vector<std::pair<int32_t, int32_t>> NpcWander::Loop() const {
    std::vector<std::pair<int32_t, int32_t>> tiles;
    const int32_t dx[4] = {1, 0, -1, 0}, dz[4] = {0, 1, 0, -1};
    int32_t x = m_x, z = m_z;
    for (int side = 0; side < 4; ++side)
        for (int32_t i = 0; i < m_side; ++i) {
            tiles.emplace_back(x, z);
            x += dx[side];
            z += dz[side];
        }
    return tiles;
}

// A hold or a hit still waiting from the session before is dropped here too.
void NpcWander::Restart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_added = false;
    m_at = 0;
    m_hold = false;
    m_holding = false;
    m_hit = false;
}

void NpcWander::Hold(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = true;
    m_holding = false;
    m_log = std::move(log);
}

void NpcWander::Hit(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hit = true;
    m_hitLog = std::move(log);
}

void NpcWander::Walk() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = false;
    m_holding = false;
}

std::pair<int32_t, int32_t> NpcWander::Position() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Loop()[m_at];
}

std::vector<std::pair<int32_t, NpcWander::Bytes>> NpcWander::Tick(int32_t playerX, int32_t playerZ) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::vector<std::pair<int32_t, int32_t>> loop = Loop();
    NpcUpdate update;
    // The NPCs the login left known stand still; this one comes last.
    update.known.assign(size_t(m_knownBefore), NpcKnownMove {});
    if (!m_added) {
        NpcAdded added;
        added.index = INDEX;
        added.type = TYPE;
        added.dx = loop[0].first - playerX;
        added.dz = loop[0].second - playerZ;
        added.direction = Direction(1, 0);
        update.added.push_back(added);
        m_added = true;
        m_at = 0;
    } else if (m_hold && m_at == 0) {
        // Standing on the first tile: kept, and moved nowhere.
        update.known.push_back(NpcKnownMove {});
        // m_holding is still false on the first standing tick only, so each Hold logs once. The
        // function runs with the mutex held and must not call back into this object.
        if (!m_holding && m_log)
            m_log("wanderer holds at " + std::to_string(loop[0].first) + ", " + std::to_string(loop[0].second));
        m_holding = true;
    } else {
        // The remainder closes the loop: of 12 tiles, index 11 is followed by 0.
        const size_t next = (m_at + 1) % loop.size();
        NpcKnownMove walk;
        walk.kind = NpcKnownMove::Kind::WALK;
        walk.direction = Direction(loop[next].first - loop[m_at].first, loop[next].second - loop[m_at].second);
        update.known.push_back(walk);
        m_at = next;
    }
    // A hit waits for a tick that finds the NPC known: its block rides on
    // that tick's move (a standing NPC is flagged without moving).
    if (m_hit && update.added.empty()) {
        NpcKnownMove& move = update.known.back();
        if (move.kind == NpcKnownMove::Kind::STAY) move.kind = NpcKnownMove::Kind::FLAG_ONLY;
        move.extended = true;
        NpcExtended struck;
        struck.hitmarks = {{false, false, HIT_TYPE, HIT_VALUE, 0, 0, 0}};
        struck.headbars = {{BAR_TYPE, 0, 0, BAR_FILL, BAR_FILL}};
        update.extended = {struck};
        m_hit = false;
        if (m_hitLog) m_hitLog("wanderer takes a hit of " + std::to_string(HIT_VALUE));
    }
    return {{ServerProt::NPC_INFO, EncodeNpcUpdate(update)}};
}

}  // namespace tvk::testworld
