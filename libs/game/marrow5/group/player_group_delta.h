#pragma once
// A numbered batch of changes to a player group: entries (add a member, set
// a rank, start the game ...) read in order until kind 0, applied only to a
// group whose update number is the batch's. A batch that cannot be read
// whole is refused: applying it changes nothing and leaves the group asking
// for a fresh snapshot.
#include <cstdint>
#include <memory>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::game {

class PlayerGroup;
class PlayerGroupResourceProvider;

class PlayerGroupDelta {
public:
    class PlayerGroupDeltaEntry {
    public:
        virtual ~PlayerGroupDeltaEntry() = default;
        // False when the entry's body cannot be read whole.
        virtual bool Decode(Packet& packet, PlayerGroupResourceProvider& resources) = 0;
        virtual void Apply(PlayerGroup& group, PlayerGroupResourceProvider& resources) = 0;
    };

    // False (logged) when the batch was refused.
    bool Decode(Packet& packet, PlayerGroupResourceProvider& resources);
    // True when the entries were applied and the group's number moved on.
    bool ApplyToGroup(PlayerGroup& group, PlayerGroupResourceProvider& resources) const;

    uint32_t GetUpdateNumber() const { return m_updateNumber; }
    size_t GetEntryCount() const { return m_entries.size(); }
    bool IsRefused() const { return m_refused; }

private:
    uint32_t m_updateNumber = 0;
    std::vector<std::unique_ptr<PlayerGroupDeltaEntry>> m_entries;
    bool m_refused = false;
};

}  // namespace tvk::game
