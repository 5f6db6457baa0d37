/*
 * Reads zone packets into records and touches the build area only once decoding has succeeded, so
 * a packet that fails to decode changes nothing. Packets that carry a zone base set it before
 * clearing or applying anything; a message sent on its own carries none. False means the packet
 * was too short to use.
 */
#include "quellclient/messages/zone_messages.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;
using shared::ZoneMessage;
using shared::ZoneProt;

bool DecodeZoneBase(SuperPacket& p, ZoneBase& out) {
    out.x = p.g1_alt2();
    out.z = p.g1_alt3();
    return p.Ok();
}

bool Decode(SuperPacket& p, ZoneBatch& out) {
    // x is a plain byte here but g1_alt2 in DecodeZoneBase, so that reader cannot be reused.
    out.base.x = p.g1();
    out.base.z = p.g1_alt3();
    if (!p.Ok()) return false;
    while (p.GetPos() < p.GetSize()) {
        const int32_t id = p.g1();
        if (id < 0 || id >= ZoneProt::COUNT) continue;  // the next byte is the next id
        ZoneMessage message;
        if (!shared::DecodeZoneMessage(id, p, message)) {
            // Where the cut message ends is unknown: nothing after it can be
            // read.
            LOG_WARN("Stopping a zone batch at zone message %d: it is cut short", id);
            out.cut = true;
            // True, so that OnZoneBatch still applies the messages read before the cut.
            return true;
        }
        out.messages.push_back(message);
    }
    return true;
}

bool OnZoneBase(Client& client, SuperPacket& p) {
    ZoneBase m;
    if (!DecodeZoneBase(p, m)) return false;
    client.GetBuildArea().SetZoneBase(m.x, m.z);
    return true;
}

bool OnZoneFullUpdate(Client& client, SuperPacket& p) {
    ZoneBase m;
    if (!DecodeZoneBase(p, m)) return false;
    BuildArea& area = client.GetBuildArea();
    area.SetZoneBase(m.x, m.z);
    // ClearZone takes no position, so the base has to be set first.
    area.ClearZone();
    return true;
}

bool OnZoneBatch(Client& client, SuperPacket& p) {
    ZoneBatch m;
    if (!Decode(p, m)) return false;
    // What came before a cut stays applied.
    BuildArea& area = client.GetBuildArea();
    area.SetZoneBase(m.base.x, m.base.z);
    for (const ZoneMessage& message : m.messages) area.ApplyZoneMessage(message);
    return true;
}

bool OnZoneMessage(Client& client, int32_t id, SuperPacket& p) {
    // An unknown id counts as handled, not as a decoding failure.
    if (id < 0 || id >= ZoneProt::COUNT) return true;
    ZoneMessage m;
    if (!shared::DecodeZoneMessage(id, p, m)) return false;
    client.GetBuildArea().ApplyZoneMessage(m);
    return true;
}

}  // namespace tvk::quellmark::messages
