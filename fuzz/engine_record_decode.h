#pragma once
// One engine config record of the given type decoded from a packet as the
// record lists decode it: the opcode loop, then the record's own finishing.
#include "game/marrow5/config/config_type.h"
#include "tvl/shared_ptr.h"

namespace tvk::fuzz {

template <class T>
shared_ptr<T> DecodeEngineRecord(Packet& packet) {
    shared_ptr<T> record = game::MakeRecord<T>(nullptr, 1);
    record->Decode(packet);
    record->PostDecode();
    return record;
}

}  // namespace tvk::fuzz
