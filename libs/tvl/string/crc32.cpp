#include "tvl/string/crc32.h"

#include <zlib.h>

namespace tvk {

namespace {
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
}  // namespace

constexpr std::array<uint32_t, 256> CRCTable32 = MakeTable();

uint32_t CRC32(const void* data, size_t length, uint32_t crc) {
    // zlib's CRC works on whole words at memory speed; it takes the previous
    // result, which it complements into the register itself, so our register
    // goes in complemented.
    return uint32_t(crc32_z(~uLong(crc) & 0xFFFFFFFFu, static_cast<const Bytef*>(data), length));
}

}  // namespace tvk
