/*
 * Writes each message's fields with a MessageWriter in wire order; the two cache messages have no
 * fields and return an empty payload. The two inventory writers share the object shift and the
 * count threshold, but not the transforms, so their count code cannot simply be merged.
 */
#include "testworld/world_messages/variable_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::vars {

namespace {
// Doubles as the marker for the long form: 254 goes as one byte, 255 as the marker and then four
// bytes holding 255.
constexpr int32_t LARGE_COUNT = 255;
}  // namespace

Bytes VarpLarge(int32_t id, int32_t value) { return MessageWriter().P2Alt1(id).P4Alt1(uint32_t(value)).GetBytes(); }

Bytes VarpSmall(int32_t id, int32_t value) { return MessageWriter().P1Alt2(value).P2Alt2(id).GetBytes(); }

Bytes ResetClientVarcache() { return {}; }

Bytes ResyncClientVarcache() { return {}; }

Bytes VarClan(int32_t id, const Bytes& value) { return MessageWriter().P2(id).PBytes(value).GetBytes(); }

Bytes UpdateStat(int32_t stat, int32_t level, int32_t experience) {
    return MessageWriter().P1Alt3(level).P1Alt1(stat).P4Alt1(uint32_t(experience)).GetBytes();
}

Bytes UpdateInvFull(int32_t component, int32_t inventory, const std::vector<Slot>& slots) {
    MessageWriter w;
    w.P4(uint32_t(component)).P2(inventory).P2(int32_t(slots.size()));
    for (const Slot& slot : slots) {
        // Shifted by one so that an empty slot (-1) goes as 0 and object 995 as 996. An empty slot
        // still sends its count here.
        w.P2(slot.object + 1);
        if (slot.count >= LARGE_COUNT)
            w.P1Alt3(LARGE_COUNT).P4Alt1(uint32_t(slot.count));
        else
            w.P1Alt3(slot.count);
    }
    return w.GetBytes();
}

Bytes UpdateInvPartial(int32_t component, int32_t inventory, const std::vector<NumberedSlot>& slots) {
    MessageWriter w;
    w.P4(uint32_t(component)).P2(inventory);
    for (const NumberedSlot& slot : slots) {
        w.PSmart1or2(slot.slot).P2(slot.object + 1);
        // The reader sees object 0 and expects the next slot number straight away.
        if (slot.object == -1) continue;
        if (slot.count >= LARGE_COUNT)
            w.P1(LARGE_COUNT).P4(uint32_t(slot.count));
        else
            w.P1(slot.count);
    }
    return w.GetBytes();
}

Bytes UpdateInvStopTransmit(int32_t inventory) { return MessageWriter().P2Alt1(inventory).GetBytes(); }

Bytes UpdateRunEnergy(int32_t energy) { return MessageWriter().P2(energy).GetBytes(); }

Bytes UpdateRunWeight(int32_t weight) { return MessageWriter().P2(weight).GetBytes(); }

Bytes UpdateRebootTimer(int32_t time) { return MessageWriter().P2Alt2(time).GetBytes(); }

}  // namespace tvk::testworld::vars
