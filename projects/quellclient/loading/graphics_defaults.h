#pragma once
// The graphics defaults record of the defaults archive: the sprite group ids
// (in the sprites archive) of the minimap's sprites and of the sprite sets
// the game draws with. A list of opcodes: 0 ends, 1 is followed by a 3-byte
// value, 2 by the eleven group ids as signed 2-or-4-byte smart values.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tvk::quellmark::defaults {

class GraphicsDefaults {
public:
    static constexpr int GROUP_COUNT = 11;

    // Reads the record; unknown opcodes are logged and skipped. False when
    // the bytes end inside a value or before the closing 0 (what was read
    // stays).
    bool Decode(const uint8_t* bytes, size_t size);

    // Value n (1 to 11) of opcode 2; -1 until read.
    int32_t GetGroup(int n) const { return n >= 1 && n <= GROUP_COUNT ? m_groups[size_t(n - 1)] : -1; }
    int32_t GetValue1() const { return m_value1; }
    int GetUnknownOpcodes() const { return m_unknownOpcodes; }

private:
    std::array<int32_t, GROUP_COUNT> m_groups {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t m_value1 = 0;
    int m_unknownOpcodes = 0;
};

}  // namespace tvk::quellmark::defaults
