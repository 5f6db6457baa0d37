#pragma once
// Compact rotation, translation and scale record of asset data. The packed
// form is a flags byte followed by only the fields that differ from the
// identity, each a signed 16-bit value.
#include <cstdint>

#include "math/vector/packet_concepts.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"

namespace tvk::math {

struct RotTransScale {
    QuaternionT<float> m_rotation;
    Vector3T<float> m_translation;
    float m_pad0 = 0.0f;
    Vector3T<float> m_scale{1.0f, 1.0f, 1.0f};
    float m_pad1 = 0.0f;

    enum : uint8_t {
        HAS_ROTATION = 0x01,
        HAS_TRANSLATION_X = 0x02,
        HAS_TRANSLATION_Y = 0x04,
        HAS_TRANSLATION_Z = 0x08,
        HAS_UNIFORM_SCALE = 0x10,
        HAS_SCALE_X = 0x20,
        HAS_SCALE_Y = 0x40,
        HAS_SCALE_Z = 0x80,
    };

    RotTransScale() = default;
    RotTransScale(const RotTransScale&) = default;
    RotTransScale(RotTransScale&&) = default;
    RotTransScale& operator=(const RotTransScale&) = default;
    RotTransScale& operator=(RotTransScale&&) = default;

    // Rotation components in units of 2^-15, translation in whole units,
    // scale in units of 2^-7. A short packet leaves the packet's error set.
    template <FloatPacketReader P>
    explicit RotTransScale(P& packet) {
        const unsigned flags = packet.g1();
        if (flags & HAS_ROTATION) {
            constexpr float unit = 1.0f / 32768.0f;
            const float x = packet.g2s() * unit;
            const float y = packet.g2s() * unit;
            const float z = packet.g2s() * unit;
            m_rotation.Set(x, y, z, packet.g2s() * unit);
        }
        if (flags & HAS_TRANSLATION_X) m_translation.x = static_cast<float>(packet.g2s());
        if (flags & HAS_TRANSLATION_Y) m_translation.y = static_cast<float>(packet.g2s());
        if (flags & HAS_TRANSLATION_Z) m_translation.z = static_cast<float>(packet.g2s());
        constexpr float scaleUnit = 1.0f / 128.0f;
        if (flags & HAS_UNIFORM_SCALE) {
            m_scale = Vector3T<float>(packet.g2s() * scaleUnit);
        } else {
            if (flags & HAS_SCALE_X) m_scale.x = packet.g2s() * scaleUnit;
            if (flags & HAS_SCALE_Y) m_scale.y = packet.g2s() * scaleUnit;
            if (flags & HAS_SCALE_Z) m_scale.z = packet.g2s() * scaleUnit;
        }
    }
};

}  // namespace tvk::math
