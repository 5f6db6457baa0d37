#pragma once
// A tile as one 32-bit value: level << 28 | x << 14 | z, -1 for none. The
// map square is x >> 6, z >> 6 and the tile inside it x & 63, z & 63.
#include <cstdint>

namespace tvk::quellmark::vd2lib {

class CoordGrid {
public:
    constexpr CoordGrid() = default;
    constexpr explicit CoordGrid(int32_t packed) : m_packed(packed) {}
    constexpr CoordGrid(int32_t level, int32_t x, int32_t z)
        : m_packed(static_cast<int32_t>((static_cast<uint32_t>(level & 3) << 28) |
                                        (static_cast<uint32_t>(x & 0x3FFF) << 14) | static_cast<uint32_t>(z & 0x3FFF))) {}

    constexpr int32_t GetPacked() const { return m_packed; }
    constexpr bool IsNull() const { return m_packed == -1; }
    constexpr int32_t Level() const { return static_cast<int32_t>(static_cast<uint32_t>(m_packed) >> 28) & 3; }
    constexpr int32_t X() const { return (m_packed >> 14) & 0x3FFF; }
    constexpr int32_t Z() const { return m_packed & 0x3FFF; }
    constexpr int32_t GetMapSquareX() const { return X() >> 6; }
    constexpr int32_t GetMapSquareZ() const { return Z() >> 6; }

    constexpr bool operator==(const CoordGrid& other) const { return m_packed == other.m_packed; }
    constexpr bool operator!=(const CoordGrid& other) const { return m_packed != other.m_packed; }

private:
    int32_t m_packed = -1;
};

inline constexpr CoordGrid CoordGridNull {};

}  // namespace tvk::quellmark::vd2lib
