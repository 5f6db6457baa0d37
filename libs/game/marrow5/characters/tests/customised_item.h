#pragma once
// Test helper: a worn item's customisation as the server sends it, over an
// item of one recolour (source 1, destination 2), recoloured to `colour`.
#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/obj_type_customisation.h"

namespace tvk::game::test {

inline shared_ptr<ObjTypeCustomisation> CustomisedItem(uint16_t colour) {
    shared_ptr<ObjType> item = MakeRecord<ObjType>(nullptr, 6);
    std::vector<uint8_t> record = {23, 0, 10, 40, 1, 0, 1, 0, 2, 0};
    Packet itemPacket(record.data(), record.size());
    EXPECT_EQ(item->Decode(itemPacket), &DataStatus::READY);
    item->PostDecode();
    // Recolours, slot 0 only (a nibble of 15 skips a slot).
    std::vector<uint8_t> bytes = {4, 0xFF, 0xF0, uint8_t(colour >> 8), uint8_t(colour)};
    Packet packet(bytes.data(), bytes.size());
    return make_shared<ObjTypeCustomisation>(item, packet);
}

}  // namespace tvk::game::test
