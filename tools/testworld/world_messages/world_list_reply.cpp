/*
 * Writes the worlds into a separate body first, because the four-byte length in front of them is
 * known once they are written.
 */
#include "testworld/world_messages/world_list_reply.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld {

std::vector<uint8_t> EncodeWorldList(const std::vector<ListedWorld>& worlds) {
    MessageWriter body;
    body.P2(int32_t(worlds.size()));
    for (const ListedWorld& w : worlds) {
        body.P2(w.id).P4(w.flags).PString(w.host).PString(w.activity).P1(w.location).P2(w.players);
    }
    // The length counts what follows it.
    MessageWriter reply;
    // An empty list gives 2, the count field alone.
    reply.P4(uint32_t(body.Size()));
    std::vector<uint8_t> out = reply.GetBytes();
    out.insert(out.end(), body.GetBytes().begin(), body.GetBytes().end());
    return out;
}

}  // namespace tvk::testworld
