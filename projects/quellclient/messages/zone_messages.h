#pragma once
// The server's zone messages: the zone base (alone, before a full zone
// update, or heading a batch of id-prefixed zone messages) and the zone
// messages sent on their own. The fields are decoded into records, then the
// build area applies them; a message cut short is dropped whole, a cut
// batch keeps the messages before the cut. Logic thread only.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/zone_message.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// UPDATE_ZONE_PARTIAL_FOLLOWS and UPDATE_ZONE_FULL_FOLLOWS: the zone base
// in build-area tiles.
struct ZoneBase {
    int32_t x = 0;
    int32_t z = 0;
};
bool DecodeZoneBase(core::SuperPacket& p, ZoneBase& out);

// UPDATE_ZONE_PARTIAL_ENCLOSED: its own zone base, then the zone messages up to the first one
// that is cut short (cut set then). Ids outside 0-11 are skipped a byte at
// a time.
struct ZoneBatch {
    ZoneBase base;
    std::vector<shared::ZoneMessage> messages;
    bool cut = false;
};
bool Decode(core::SuperPacket& p, ZoneBatch& out);

bool OnZoneBase(Client& client, core::SuperPacket& p);
bool OnZoneFullUpdate(Client& client, core::SuperPacket& p);
bool OnZoneBatch(Client& client, core::SuperPacket& p);
// One zone message of an id sent on its own; an id outside 0-11 is taken
// and ignored.
bool OnZoneMessage(Client& client, int32_t id, core::SuperPacket& p);
template <int32_t ZONE_ID>
bool OnZoneMessage(Client& client, core::SuperPacket& p) {
    return OnZoneMessage(client, ZONE_ID, p);
}

}  // namespace messages
}  // namespace tvk::quellmark
