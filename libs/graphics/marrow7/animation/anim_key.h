#pragma once
// One key of an animation curve: a frame, a value and its in- and
// out-tangents. A default key has every tangent component at the largest
// float, which marks a key that steps to the next key's value.
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk::graphics {

struct AnimKey {
    static constexpr float STEPPED = 3.4028235e38f;
    static constexpr uint64_t RECORD_BYTES = 22;

    int16_t m_time = 0;
    float m_value = 0.0f;
    float m_inTanX = STEPPED;
    float m_inTanY = STEPPED;
    float m_outTanX = STEPPED;
    float m_outTanY = STEPPED;

    // Time (s16) and five big-endian floats. A tangent pointing backwards
    // along x is reported; the key is kept as read.
    void LoadFromPacket(Packet& packet);
};

}  // namespace tvk::graphics
