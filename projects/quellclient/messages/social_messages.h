#pragma once
// The server's social list messages: the friend server's connecting notice,
// the friend and ignore list updates, and the clan channel and clan settings
// records (whole or as a delta) of the four slots and the record kept apart.
// The clan messages decode into a record first; the social lists then apply
// it, and a delta that does not continue the held record is answered by a
// request for the whole one. False, nothing applied, when a message does not
// decode. Logic thread only.
#include <cstdint>
#include <memory>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/social/clan_channel.h"
#include "quellmark/vd2lib/social/clan_channel_delta.h"
#include "quellmark/vd2lib/social/clan_settings.h"
#include "quellmark/vd2lib/social/clan_settings_delta.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// A whole record after its signed slot. The slot alone drops the held record
// (record null); a slot above 3 names no record and the rest is not read.
struct ClanChannelFull {
    int32_t slot = 0;
    std::shared_ptr<vd2lib::social::ClanChannel> record;
};
struct ClanSettingsFull {
    int32_t slot = 0;
    std::shared_ptr<vd2lib::social::ClanSettings> record;
};
bool Decode(core::SuperPacket& p, ClanChannelFull& out);
bool Decode(core::SuperPacket& p, ClanSettingsFull& out);

// A delta after its signed slot, read whatever the slot.
// slotRead: the slot came whole, even when the delta after it did not.
struct ClanChannelDeltaRecord {
    int32_t slot = 0;
    bool slotRead = false;
    vd2lib::social::ClanChannelDelta delta;
};
struct ClanSettingsDeltaRecord {
    int32_t slot = 0;
    bool slotRead = false;
    vd2lib::social::ClanSettingsDelta delta;
};
bool Decode(core::SuperPacket& p, ClanChannelDeltaRecord& out);
bool Decode(core::SuperPacket& p, ClanSettingsDeltaRecord& out);

bool OnFriendListConnecting(Client& client, core::SuperPacket& p);
// The list updates keep the entries read before a bad one; the rest of the
// message is dropped with the reason logged, and only an update read to its
// end tells the interface scripts.
bool OnUpdateFriendList(Client& client, core::SuperPacket& p);
bool OnUpdateIgnoreList(Client& client, core::SuperPacket& p);
bool OnClanChannelFull(Client& client, core::SuperPacket& p);
// Slots past the four go to the channel kept apart, as negative ones do.
bool OnClanChannelDelta(Client& client, core::SuperPacket& p);
bool OnClanSettingsFull(Client& client, core::SuperPacket& p);
// Slots above 3 address none of the records: read and ignored.
bool OnClanSettingsDelta(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
