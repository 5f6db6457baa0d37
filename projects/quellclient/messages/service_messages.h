#pragma once
// The server's service messages: an address to open in the browser, the
// packed identifier to store, the end of a server tick, the minimap's
// toggle, and the settings and switches the client reads but does not act
// on (logged, payload taken). Each reads with the packet's fail-soft readers
// and returns false, nothing applied, when they failed. Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

bool OnUrlOpen(Client& client, core::SuperPacket& p);
// 24 bytes of identifier and their CRC; a wrong CRC drops the message
// without a word, as a damaged identifier must not be stored.
bool OnUpdateUid192(Client& client, core::SuperPacket& p);
bool OnServerTickEnd(Client& client, core::SuperPacket& p);
bool OnMinimapToggle(Client& client, core::SuperPacket& p);
bool OnSiteSettings(Client& client, core::SuperPacket& p);
bool OnHeatmapEnabled(Client& client, core::SuperPacket& p);
bool OnReflectionChecker(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
