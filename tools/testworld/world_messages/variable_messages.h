#pragma once
// Payloads of the server's variable, stat and inventory messages (player
// variables, the variable cache's reset and resync, clan variables, stats,
// inventories, run energy, carried weight, the reboot timer), written field
// by field in each field's byte transform. Without type or length bytes: the
// game server frames them.
#include <cstdint>
#include <vector>

namespace tvk::testworld::vars {

using Bytes = std::vector<uint8_t>;

Bytes VarpLarge(int32_t id, int32_t value);
// value -128 to 127.
Bytes VarpSmall(int32_t id, int32_t value);
Bytes ResetClientVarcache();
Bytes ResyncClientVarcache();
// The id and the value's bytes in the variable type's own format.
Bytes VarClan(int32_t id, const Bytes& value);
Bytes UpdateStat(int32_t stat, int32_t level, int32_t experience);

// A slot's object as an id (-1 empty) and its count.
struct Slot {
    int32_t object = -1;
    int32_t count = 0;
};
// Every slot from 0 in turn; counts of 255 and more take the long form.
Bytes UpdateInvFull(int32_t component, int32_t inventory, const std::vector<Slot>& slots);
// Named slots; an empty slot sends no count.
struct NumberedSlot {
    int32_t slot = 0;
    int32_t object = -1;
    int32_t count = 0;
};
Bytes UpdateInvPartial(int32_t component, int32_t inventory, const std::vector<NumberedSlot>& slots);
Bytes UpdateInvStopTransmit(int32_t inventory);
Bytes UpdateRunEnergy(int32_t energy);
Bytes UpdateRunWeight(int32_t weight);
// In units of 30 logic ticks.
Bytes UpdateRebootTimer(int32_t time);

}  // namespace tvk::testworld::vars
