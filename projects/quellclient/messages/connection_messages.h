#pragma once
// The server's messages about the connection itself: the logouts (plain,
// with a reason, and the transfer to another world) and the ping the client
// answers at once. Each reads its fields with the packet's fail-soft readers
// and returns false, nothing applied, when they failed. Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

bool OnLogout(Client& client, core::SuperPacket& p);
bool OnLogoutWithReason(Client& client, core::SuperPacket& p);
bool OnLogoutTransfer(Client& client, core::SuperPacket& p);
// The reply carries the frame rate and the two values back, in the reply's
// own byte orders; without a sink there is nobody to answer.
bool OnSendPing(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
