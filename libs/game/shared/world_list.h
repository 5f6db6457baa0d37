#pragma once
// Decoder of a world-list message: the locations, the worlds with their texts
// and flags (the static part) and the player counts (the status part).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::game {

struct GWCLocation {
    int32_t id = 0;
    std::string name;
};

struct GWCWorld {
    int32_t locationIndex = 0;
    GWCLocation location;
    uint32_t flags = 0;
    uint32_t extraNumber = 0;
    std::string extraText;
    uint32_t worldId = 0;
    std::string firstText;
    std::string secondText;
    int32_t players = -1;  // -1: unknown
    int32_t further = 0;
};

class GWCClient {
public:
    // False, reading nothing more, for a version other than 2 or a malformed
    // message; the previous list then stays as it was.
    bool Decode(Packet& packet);
    // The world of that id, or null when none is loaded under it.
    const GWCWorld* GetWorld(uint32_t worldId) const;
    void Reset();

    bool IsLoaded() const { return m_loaded; }
    int32_t GetLowestWorldId() const { return m_lowestWorldId; }
    int32_t GetHighestWorldId() const { return m_highestWorldId; }
    int32_t GetWorldCount() const { return m_worldCount; }
    int32_t GetTrailingValue() const { return m_trailingValue; }
    const std::vector<GWCLocation>& GetLocations() const { return m_locations; }

private:
    bool DecodeStatic(Packet& packet);
    void DecodeStatus(Packet& packet);

    bool m_loaded = false;
    std::unordered_map<uint32_t, GWCWorld> m_worlds;  // by offset from the lowest world id
    int32_t m_lowestWorldId = 0;
    int32_t m_highestWorldId = 0;
    int32_t m_worldCount = 0;
    int32_t m_trailingValue = 0;
    std::vector<GWCLocation> m_locations;
};

}  // namespace tvk::game
