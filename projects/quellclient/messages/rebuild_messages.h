#pragma once
// The server's rebuild messages (REBUILD_NORMAL and REBUILD_REGION): decoded into the new
// area's centre, squares, keys and zone sources, then applied by the build
// area. A message cut inside its fields is dropped; one that leaves a
// square without its key drops the connection, as what follows assumes the
// area it meant. Logic thread only.
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

bool OnRebuild(Client& client, bool regionMode, core::SuperPacket& p);
bool OnRebuildNormal(Client& client, core::SuperPacket& p);
bool OnRebuildRegion(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
