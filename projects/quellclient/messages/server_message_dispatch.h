#pragma once
// The applying of one server message to the client, by its type: the size
// rule first (a fixed-size message cut short is logged once and dropped;
// extra bytes are ignored), then the type's handler, which reads with the
// packet's fail-soft readers and has its message dropped with one log line
// when they failed. Types whose handlers are not written yet are read by the
// size rule and dropped; the type table names them. Logic thread only.
#include <cstdint>

#include "quellmark/torvik3/shared/server_message.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// False ends the tick's message handling: after a logout, or when a
// friend-chat handler says so.
bool DispatchServerMessage(Client& client, shared::ServerMessage& message);

// The type's handler alone, without the size rule or the trace: what the
// benchmark sets the dispatcher against. False when the payload did not
// decode or the type has no handler.
bool ApplyServerMessage(Client& client, shared::ServerMessage& message);

// The table's name for the type ("" outside 0..121), and whether a handler
// applies it: false for the types still waiting for theirs.
const char* ServerMessageLabel(int32_t type);
bool HasServerMessageHandler(int32_t type);
// What is missing for the type ("" when it is applied in full).
const char* ServerMessageMissing(int32_t type);

}  // namespace messages
}  // namespace tvk::quellmark
