#pragma once
// Reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320). The register starts
// at the value given and is not inverted first; the result is the complement
// of the final register, so a start of 0xFFFFFFFF gives the standard CRC-32.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tvk {

extern const std::array<uint32_t, 256> CRCTable32;

// Folded by carry-less multiplication where the processor has it, through
// zlib otherwise; both give the same values.
uint32_t CRC32(const void* data, size_t length, uint32_t crc = 0xFFFFFFFFu);
// The same value through zlib alone: the form used where the processor
// cannot fold.
uint32_t CRC32Portable(const void* data, size_t length, uint32_t crc = 0xFFFFFFFFu);

}  // namespace tvk
