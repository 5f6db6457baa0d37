#pragma once
// A window's saved position as the window writes and reads it: x, y, width
// and height, four signed 32-bit values.
#include <array>
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk::test {

inline Packet SavedPosition(int32_t x, int32_t y, int32_t w, int32_t h) {
    Packet p(16);
    p.p4(x);
    p.p4(y);
    p.p4(w);
    p.p4(h);
    p.SetPos(0);
    return p;
}

// The four values of a saved position, from its start.
inline std::array<int32_t, 4> SavedValues(Packet& saved) {
    saved.SetPos(0);
    std::array<int32_t, 4> values{};
    for (int32_t& v : values) v = saved.g4s();
    return values;
}

}  // namespace tvk::test
