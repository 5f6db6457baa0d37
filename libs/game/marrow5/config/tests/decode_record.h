#pragma once
// Test support: a config record decoded by its own decoder, as its list
// would: made with the given id (and list), its opcode stream read to the end
// marker, then finished by PostDecode. The stream must end cleanly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/config/config_type.h"

namespace tvk::game {

template <class T>
shared_ptr<T> DecodeRecord(std::vector<uint8_t> bytes, int32_t id, BaseConfigTypeList* list = nullptr) {
    shared_ptr<T> record = MakeRecord<T>(list, id);
    Packet packet(bytes.data(), bytes.size());
    EXPECT_EQ(record->Decode(packet), &DataStatus::READY);
    record->PostDecode();
    return record;
}

}  // namespace tvk::game
