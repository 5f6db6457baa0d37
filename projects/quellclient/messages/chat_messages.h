#pragma once
// The server's chat and social messages (game, private and channel chat
// lines, the chat filters, the players' right-click options) and its friend
// chat and high-score messages, as dispatch handlers: each
// reads its fields with the packet's fail-soft readers and returns false,
// nothing applied, when they failed or the message is dropped as malformed.
// Player chat lines pass the shared duplicate filter and the ignore checks.
// Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

bool OnMessageGame(Client& client, core::SuperPacket& p);                    // 23
bool OnMessagePrivate(Client& client, core::SuperPacket& p);                 // 24
bool OnMessagePrivateEcho(Client& client, core::SuperPacket& p);             // 79
bool OnMessageFriendChannel(Client& client, core::SuperPacket& p);           // 14
bool OnMessageClanChannel(Client& client, core::SuperPacket& p);             // 102
bool OnMessageClanChannelSystem(Client& client, core::SuperPacket& p);       // 101
bool OnChatFilterSettings(Client& client, core::SuperPacket& p);             // 4
bool OnChatFilterSettingsPrivateChat(Client& client, core::SuperPacket& p);  // 61
bool OnSetPlayerOp(Client& client, core::SuperPacket& p);                    // 108
// False from these two also ends the tick's message handling.
bool OnFriendChatFullVersion1(Client& client, core::SuperPacket& p);         // 50
bool OnFriendChatFullVersion2(Client& client, core::SuperPacket& p);         // 34
bool OnFriendChatSingleUser(Client& client, core::SuperPacket& p);           // 37
bool OnHiscoresReply(Client& client, core::SuperPacket& p);                  // 118

}  // namespace messages
}  // namespace tvk::quellmark
