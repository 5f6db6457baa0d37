#pragma once
// One NPC update as read off the wire, before any of it is applied: an entry
// for each NPC of the last update's list in its order, the newly listed
// NPCs, and the extended block of each NPC they flagged, in the order the
// blocks follow. Reading needs the NPCs the last update left; applying
// changes them.
#include <cstdint>
#include <vector>

#include "quellclient/messages/npc_extended_info.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark {

struct NpcUpdate {
    struct Known {
        enum Kind : uint8_t {
            STILL,    // kept, not moved
            REMOVED,  // gone from the list
            STAY,     // kept, not moved; its extended block follows
            WALK,     // first: the direction
            RUN,      // first and second: the two steps' directions
            CRAWL,    // first: the direction
        };
        Kind kind = STILL;
        bool extended = false;
        uint8_t first = 0;
        uint8_t second = 0;
        int32_t index = 0;
    };
    struct Added {
        int32_t index = 0;
        int32_t dx = 0;  // tiles from the local player
        int32_t dz = 0;
        int32_t creationCycle = 0;
        bool jump = false;
        int32_t direction = 0;  // 3-bit facing code
        shared_ptr<configdecoder::NpcType> type;
        bool extended = false;
    };
    struct Extended {
        int32_t index = 0;
        messages::NpcExtendedInfo info;
        // The type a transform in the block named, for the blocks after it.
        shared_ptr<configdecoder::NpcType> transformed;
    };

    // Empties the record, keeping its extended blocks' storage.
    void Clear() {
        known.clear();
        knownKept = 0;
        knownExtended = 0;
        added.clear();
        extendedCount = 0;
    }

    std::vector<Known> known;
    int32_t knownKept = 0;      // the known entries not REMOVED
    int32_t knownExtended = 0;  // the known entries with an extended block
    std::vector<Added> added;
    // The first extendedCount blocks are this update's; the rest are storage
    // kept for the next update.
    std::vector<Extended> extended;
    size_t extendedCount = 0;
};

}  // namespace tvk::quellmark
