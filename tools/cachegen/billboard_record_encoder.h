#pragma once
// Writer of the engine's billboard records: an opcode stream ended by
// opcode 0. Each field is written only when set, so a record that says
// nothing is the single byte 0; `extra` bytes go before the end opcode,
// for records that lie.
#include <cstdint>
#include <optional>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct BillboardRecord {
    std::optional<uint16_t> firstValue;                  // opcode 1
    std::optional<std::pair<uint16_t, uint16_t>> sizes;  // opcode 2: values - 1
    std::optional<int8_t> dropped;                       // opcode 3
    std::optional<uint8_t> firstBlendMode;               // opcode 4
    std::optional<uint8_t> secondBlendMode;              // opcode 5
    bool firstFlag = false;                              // opcode 6
    bool secondFlag = false;                             // opcode 7
    Bytes extra;
    bool terminated = true;
};

Bytes EncodeBillboardRecord(const BillboardRecord& record);

}  // namespace tvk::cachegen
