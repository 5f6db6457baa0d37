#pragma once
// A key-framed value of a 2-D cutscene element (opacity, rotation, position
// or scale), sampled by linear interpolation between the keys around a time.
// Before the first key the first value holds, after the last the last one.
// Loading refuses keys out of time order, so sampling never sees a factor
// outside [0, 1].
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bytepacking/packet.h"
#include "math/vector/vector2.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::game {

namespace detail {
inline bool ReadAnimationValue(Packet& packet, float& out) {
    out = packet.gFloat();
    return std::isfinite(out);
}
inline bool ReadAnimationValue(Packet& packet, math::Vector2T<float>& out) {
    out.x = packet.gFloat();
    out.y = packet.gFloat();
    return std::isfinite(out.x) && std::isfinite(out.y);
}
}  // namespace detail

template <class T>
class Cutscene2DAnimation {
public:
    struct Key {
        float time = 0.0f;
        T value{};
    };
    using Keys = fixed_vector<Key, 1>;

    // Key count (above 0), then time and value per key. False for no keys,
    // a key earlier than the one before it, a value that is not a number, or
    // a record cut short.
    bool LoadFromPacket(Packet& packet, uint8_t version) {
        m_keys.clear();
        if (version != 1) return false;
        const uint8_t count = packet.g1();
        if (count == 0) return false;
        m_keys.resize(count);
        // Every key is read before any is judged, so that a refused
        // animation leaves the record's position after it.
        bool ok = true;
        for (Key& key : m_keys) {
            key.time = packet.gFloat();
            ok = detail::ReadAnimationValue(packet, key.value) && std::isfinite(key.time) && ok;
            if (&key != m_keys.begin() && !(key.time >= (&key - 1)->time)) ok = false;
        }
        return ok && packet.Ok();
    }

    T Eval(float t) const {
        if (m_keys.empty()) return T{};
        const Key* next = std::upper_bound(m_keys.begin(), m_keys.end(), t,
                                           [](float time, const Key& key) { return time < key.time; });
        if (next == m_keys.end()) return m_keys.back().value;
        if (next == m_keys.begin()) return next->value;
        const Key& previous = *(next - 1);
        const float factor = std::clamp((t - previous.time) / (next->time - previous.time), 0.0f, 1.0f);
        return previous.value + (next->value - previous.value) * factor;
    }

    const Keys& GetKeys() const { return m_keys; }
    Keys& GetKeys() { return m_keys; }

private:
    Keys m_keys;
};

}  // namespace tvk::game
