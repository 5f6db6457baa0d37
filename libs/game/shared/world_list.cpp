/*
 * Reads a world-list message into a table that callers query by world id. Decode checks the
 * version, has DecodeStatic fill a temporary object when the message brings the static part, moves
 * that over this one, and then lets DecodeStatus write player counts into the worlds. A message
 * without the static part only refreshes counts in the list already held. Both parts name a world
 * by its offset from the lowest id, which is also the map key.
 */
#include "game/shared/world_list.h"

#include "logger/logger.h"

namespace tvk::game {

bool GWCClient::Decode(Packet& packet) {
    const uint8_t version = packet.g1();
    if (!packet.Ok() || version != 2) return false;
    const uint8_t hasStatic = packet.g1();
    if (!packet.Ok()) return false;
    if (hasStatic == 1) {
        // Decode into a fresh list so a cut-off message cannot leave half of one.
        GWCClient fresh;
        if (!fresh.DecodeStatic(packet)) {
            LOG_WARN("dropping world list: %s", packet.ErrorText());
            return false;
        }
        *this = std::move(fresh);
    }
    // A status part that is cut short does not fail the call: the worlds remain usable and the
    // counts read before the cut are kept.
    DecodeStatus(packet);
    return true;
}

bool GWCClient::DecodeStatic(Packet& packet) {
    const uint16_t locationCount = packet.gSmart1or2();
    std::vector<GWCLocation> locations;
    // Testing Ok in the loop stops a large count in a short message from appending entries that
    // were never sent.
    for (uint16_t i = 0; i < locationCount && packet.Ok(); ++i) {
        GWCLocation location;
        location.id = packet.gSmart1or2();
        location.name = packet.gStringCP1252ToUTF8(true);
        locations.push_back(std::move(location));
    }
    const int32_t lowest = packet.gSmart1or2();
    const int32_t highest = packet.gSmart1or2();
    const int32_t count = packet.gSmart1or2();
    std::unordered_map<uint32_t, GWCWorld> worlds;
    for (int32_t i = 0; i < count && packet.Ok(); ++i) {
        const uint32_t offset = packet.gSmart1or2();
        GWCWorld world;
        world.locationIndex = packet.g1();
        // An index beyond the list leaves the default location, with id 0 and no name, while the
        // index itself is kept.
        if (world.locationIndex >= 0 && static_cast<size_t>(world.locationIndex) < locations.size()) {
            world.location = locations[static_cast<size_t>(world.locationIndex)];
        }
        world.flags = packet.g4();
        world.extraNumber = packet.gSmart1or2();
        // The text is in the message only when the number is not 0; reading it regardless would
        // shift every later field.
        if (world.extraNumber != 0) world.extraText = packet.gStringCP1252ToUTF8(true);
        world.firstText = packet.gStringCP1252ToUTF8(true);
        world.secondText = packet.gStringCP1252ToUTF8(true);
        world.worldId = static_cast<uint32_t>(lowest) + offset;
        // A repeated offset replaces the earlier world, so the map can hold fewer entries than the
        // announced count. With a lowest id of 5, offset 3 is world 8.
        worlds[offset] = std::move(world);
    }
    const int32_t trailing = packet.g4s();
    if (!packet.Ok()) return false;
    m_locations = std::move(locations);
    m_worlds = std::move(worlds);
    m_lowestWorldId = lowest;
    m_highestWorldId = highest;
    m_worldCount = count;
    m_trailingValue = trailing;
    m_loaded = true;
    return true;
}

void GWCClient::DecodeStatus(Packet& packet) {
    // The status part has no count of its own; one entry is expected for each world the static
    // part announced.
    for (int32_t i = 0; i < m_worldCount; ++i) {
        const uint32_t offset = packet.gSmart1or2();
        const int16_t players = packet.g2s();
        if (!packet.Ok()) {
            LOG_WARN("world list status part cut short: %s", packet.ErrorText());
            return;
        }
        auto it = m_worlds.find(offset);
        if (it != m_worlds.end()) it->second.players = players;
    }
}

// The pointer leads into the map, so it must not be kept across Reset or a Decode that brings a
// new static part.
const GWCWorld* GWCClient::GetWorld(uint32_t worldId) const {
    if (!m_loaded) return nullptr;
    // Compared in 64 bits because the id is unsigned and the bounds are signed. The lower bound
    // also keeps the subtraction below from wrapping.
    if (static_cast<int64_t>(worldId) < m_lowestWorldId || static_cast<int64_t>(worldId) > m_highestWorldId) {
        return nullptr;
    }
    auto it = m_worlds.find(worldId - static_cast<uint32_t>(m_lowestWorldId));
    return it == m_worlds.end() ? nullptr : &it->second;
}

void GWCClient::Reset() {
    m_worlds.clear();
    m_locations.clear();
    m_loaded = false;
}

}  // namespace tvk::game
