#pragma once
// The server's NPC and player updates. Both are coded against the state
// the last update left (which NPCs are known, which players were idle), so
// the tables read and apply them in one pass; one that does not decode
// leaves the client out of step with the server for good, and the
// connection goes (the table has logged why). Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

bool OnNpcUpdate(Client& client, core::SuperPacket& p);
bool OnNpcUpdateLarge(Client& client, core::SuperPacket& p);
bool OnPlayerInfo(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
