/*
 * Writes social list updates as entries laid end to end with no count, so an empty list gives an
 * empty payload and a reader must go on until the data ends.
 */
#include "testworld/world_messages/friend_list_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::social {

ListBytes FriendListUpdate(const std::vector<FriendEntry>& friends) {
    MessageWriter w;
    for (const FriendEntry& f : friends) {
        w.P1(f.previousName.empty() ? 0 : 1).PString(f.name).PString(f.previousName).P2(f.world).P1(f.rank);
        w.P1((f.flagBit1 ? 2 : 0) | (f.flagBit0 ? 1 : 0));
        // Only an online friend has this part, so the reader must have the world number before it
        // can tell where the entry ends.
        if (f.world != 0) w.PString(f.worldText).P1(0).P4(0);
        w.PString("");
    }
    return w.GetBytes();
}

ListBytes IgnoreListUpdate(const std::vector<IgnoreEntry>& ignores) {
    MessageWriter w;
    for (const IgnoreEntry& e : ignores) {
        if (e.remove) {
            // A removal ends after the name.
            w.P1(4).PString(e.name);
            continue;
        }
        w.P1(0).PString(e.name).PString(e.previousName).PString("");
    }
    return w.GetBytes();
}

}  // namespace tvk::testworld::social
