#pragma once
// A module property over normalised time t in [0, 1]: keys joined by cubic
// Bezier segments, each key's one handle being the second control point of
// the segment it starts and the third of the one it ends. Multi-key curves
// are flattened at load into a piecewise-linear cache, so Eval is a short
// scan and a lerp on worker threads. Immutable once loaded.
#include <cmath>
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "math/random/bezier.h"
#include "math/scalar/scalar.h"
#include "math/vector/vector3.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::graphics {

template <class T>
class ModulePropertyCurve {
public:
    struct Key {
        float m_time = 0.0f;
        T m_value{};
        float m_handleTime = 0.0f;
        T m_handleValue{};
    };
    struct CacheEntry {
        float m_time = 0.0f;
        T m_value{};
    };

    ModulePropertyCurve() = default;
    // A constant curve (the default of code-made modules).
    explicit ModulePropertyCurve(const T& value) { m_keys.push_back(Key{0.0f, value, 0.0f, value}); }
    explicit ModulePropertyCurve(std::vector<Key> keys) {
        for (const Key& key : keys) m_keys.push_back(key);
        GenerateEvalCache();
    }

    // One key count byte, then one (time, value) or N (time, value, handle
    // time, handle value). False for a short record, no keys or a number
    // that is not finite: such a curve cannot be evaluated.
    bool LoadFromPacket(uint8_t templateVersion, PacketView& packet) {
        (void)templateVersion;
        m_keys.clear();
        m_evalCache.clear();
        const uint8_t count = packet.g1();
        if (count == 1) {
            Key key;
            key.m_time = packet.gFloat();
            key.m_value = DecodePayload(packet);
            key.m_handleTime = key.m_time;
            key.m_handleValue = key.m_value;
            m_keys.push_back(key);
        } else {
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                Key key;
                key.m_time = packet.gFloat();
                key.m_value = DecodePayload(packet);
                key.m_handleTime = packet.gFloat();
                key.m_handleValue = DecodePayload(packet);
                m_keys.push_back(key);
            }
        }
        if (!packet.Ok() || m_keys.empty()) return false;
        for (const Key& key : m_keys) {
            if (!std::isfinite(key.m_time) || !std::isfinite(key.m_handleTime) || !IsFinite(key.m_value) ||
                !IsFinite(key.m_handleValue))
                return false;
        }
        GenerateEvalCache();
        return true;
    }

    static T DecodePayload(PacketView& packet) {
        if constexpr (std::is_same_v<T, float>) {
            return packet.gFloat();
        } else {
            T v;
            v.x = packet.gFloat();
            v.y = packet.gFloat();
            v.z = packet.gFloat();
            return v;
        }
    }

    // The cached Bezier value at t.
    T Eval(float t) const {
        TVK_ASSERT_MSG((t >= 0.f) && (t <= 1.f), "(t >= 0.f) && (t <= 1.f)");
        TVK_ASSERT_MSG(m_keys.size() > 0, "m_keys.size() > 0");
        if (m_evalCache.empty()) {
            // One key is a constant; keys that all share one time have no
            // segment and hold their first value.
            return m_keys[0].m_value;
        }
        return Interpolate(m_evalCache, t, m_evalCache.size() - 1);
    }

    // Straight lines between the keys themselves, handles ignored.
    T EvalLinear(float t) const {
        TVK_ASSERT_MSG((t >= 0.f) && (t <= 1.f), "(t >= 0.f) && (t <= 1.f)");
        TVK_ASSERT_MSG(m_keys.size() > 0, "m_keys.size() > 0");
        return Interpolate(m_keys, t, m_keys.size());
    }

    // -1 before the first entry (and at t = 0 or with one entry), the entry
    // count at t >= 1 or past the last entry, else the entry that starts the
    // span holding t.
    template <class Sequence>
    static int GetStartingKeyIndex(const Sequence& sequence, float t) {
        TVK_ASSERT_MSG(!sequence.empty(), "!keys.empty()");
        if (t == 0.0f || std::isnan(t) || sequence.size() == 1) return -1;
        if (t >= 1.0f) return int(sequence.size());
        for (size_t j = 0; j < sequence.size(); ++j) {
            if (sequence[j].m_time > t) return int(j) - 1;
        }
        return int(sequence.size());
    }

    void GenerateEvalCache() {
        if (!m_evalCache.empty() || m_keys.size() < 2) return;
        for (size_t k = 0; k + 1 < m_keys.size(); ++k) {
            const Key& a = m_keys[k];
            const Key& b = m_keys[k + 1];
            if (a.m_time == b.m_time || std::isnan(a.m_time) || std::isnan(b.m_time)) continue;
            m_evalCache.push_back(CacheEntry{a.m_time, a.m_value});
            for (int i = 1; i <= 9; ++i) {
                const float t = math::Lerp(a.m_time, b.m_time, float(i) * 0.1f);
                const float s = math::CubicBezierCalcInterpolator(a.m_time, a.m_handleTime, b.m_handleTime, b.m_time, t);
                m_evalCache.push_back(
                    CacheEntry{t, math::CubicBezierGetY(a.m_value, a.m_handleValue, b.m_handleValue, b.m_value, s)});
            }
            m_evalCache.push_back(CacheEntry{b.m_time, b.m_value});
        }
    }

    const fixed_vector<Key, 1>& GetKeys() const { return m_keys; }
    const std::vector<CacheEntry>& GetEvalCache() const { return m_evalCache; }

private:
    static bool IsFinite(float v) { return std::isfinite(v); }
    static bool IsFinite(const math::Vector3T<float>& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    // `last` is the index from which the last value holds.
    template <class Sequence>
    static T Interpolate(const Sequence& sequence, float t, size_t last) {
        const int i = GetStartingKeyIndex(sequence, t);
        if (i < 0) return sequence[0].m_value;
        if (size_t(i) >= last) return sequence[sequence.size() - 1].m_value;
        const auto& a = sequence[size_t(i)];
        const auto& b = sequence[size_t(i) + 1];
        const float u = (t - a.m_time) / (b.m_time - a.m_time);
        TVK_ASSERT_MSG((u >= 0.f) && (u <= 1.f), "(interpolator >= 0.f) && (interpolator <= 1.f)");
        return math::Lerp(a.m_value, b.m_value, u);
    }

    fixed_vector<Key, 1> m_keys;
    std::vector<CacheEntry> m_evalCache;
};

using FloatCurve = ModulePropertyCurve<float>;
using Vector3Curve = ModulePropertyCurve<math::Vector3T<float>>;

}  // namespace tvk::graphics

namespace tvk::graphics {

// A per-particle value between a minimum and a maximum curve at the
// particle's age, picked by its seed.
template <class T>
T EvalMinMax(const ModulePropertyCurve<T>& min, const ModulePropertyCurve<T>& max, float age, float seed) {
    return math::Lerp(min.Eval(age), max.Eval(age), seed);
}

}  // namespace tvk::graphics
