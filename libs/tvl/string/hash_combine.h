#pragma once
// Folding one value into a running hash: seed ^= value + 0x9E3779B9 +
// (seed << 6) + (seed >> 2). The 32-bit form keys vertex layouts and the
// 64-bit form program keys; both results are stored by other programs (the
// shader cache's permutation lists), so the formula never changes.
#include <cstdint>

namespace tvk {

constexpr void hash_combine_32(uint32_t& seed, uint32_t value) {
    seed ^= value + 0x9E3779B9u + (seed << 6) + (seed >> 2);
}

// 0x9E3779B9 is added as a 64-bit value, without sign extension.
constexpr void hash_combine(uint64_t& seed, uint64_t value) {
    seed ^= value + uint64_t(0x9E3779B9u) + (seed << 6) + (seed >> 2);
}

}  // namespace tvk
