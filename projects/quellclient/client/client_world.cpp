// The client's entry points of the build area the messages and the login
// use. Logic thread only.
#include "quellclient/client/client.h"
#include "quellclient/messages/rebuild_messages.h"
#include "quellclient/messages/zone_messages.h"

namespace tvk::quellmark {

bool Client::RebuildPacket(bool regionMode, core::SuperPacket& packet) {
    return messages::OnRebuild(*this, regionMode, packet);
}

bool Client::ZonePacket(int32_t id, core::SuperPacket& packet) { return messages::OnZoneMessage(*this, id, packet); }

}  // namespace tvk::quellmark
