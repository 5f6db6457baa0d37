#pragma once
// Animation curves in the Maya model: keys with in and out tangents, pre- and
// post-infinity modes, weighted (Bezier) or non-weighted (Hermite) segments
// and step keys. A curve is read with its keys, baked once into one value per
// whole frame, and from then on only looked up.
#include <array>
#include <cstdint>

#include "bytepacking/packet.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::graphics::animation {

constexpr float kTangentUnset = 3.4028235e38f;

class QuellmarkAnimKey {
public:
    void LoadFromPacket(Packet& packet, int version);

    shared_ptr<QuellmarkAnimKey> m_next;
    int32_t m_time = 0;
    float m_value = 0.0f;
    float m_inTangentX = kTangentUnset;
    float m_inTangentY = kTangentUnset;
    float m_outTangentX = kTangentUnset;
    float m_outTangentY = kTangentUnset;
};

class QuellmarkAnimCurve {
public:
    enum Infinity : uint8_t { CONSTANT = 0, LINEAR = 1, CYCLE = 2, CYCLE_OFFSET = 3, OSCILLATE = 4 };

    QuellmarkAnimCurve() = default;
    QuellmarkAnimCurve(const QuellmarkAnimCurve&) = default;
    QuellmarkAnimCurve& operator=(const QuellmarkAnimCurve&) = default;
    // Unlinks the keys first: releasing a long chain key by key would recurse
    // once per key and can overflow a worker's stack.
    ~QuellmarkAnimCurve();

    // Returns the key count.
    int LoadFromPacket(Packet& packet, int version);
    // Bakes every frame from the first to the last key and releases the keys.
    // A curve without keys bakes to a curve that is 0 everywhere.
    void ConvertKeysToFrames();
    float GetValue(int frame) const;

    int GetNumKeys() const { return static_cast<int>(m_keys.size()); }
    int GetStart() const { return m_start; }
    int GetEnd() const { return m_end; }
    int GetDuration() const { return m_end - m_start; }
    int GetKeyIndexAtTime(float t);
    shared_ptr<QuellmarkAnimKey> GetKeyAtTime(float t);

    // Building curves in code (tests, tools); keys must ascend by time.
    void AddKey(const QuellmarkAnimKey& key);

    uint8_t m_curveKind = 0;
    bool m_weighted = false;
    bool m_static = false;
    uint8_t m_preInfinity = CONSTANT;
    uint8_t m_postInfinity = CONSTANT;
    Array<shared_ptr<QuellmarkAnimKey>> m_keys;
    bool m_segmentLinear = false;
    float m_segmentStart = 0.0f;
    float m_segmentEnd = 0.0f;
    std::array<float, 4> m_segmentPolyX{};
    std::array<float, 4> m_segmentPolyY{};
    bool m_segmentDirty = true;
    int32_t m_lastKeyIndex = 0;
    Array<float> m_frameValues;
    int32_t m_start = 0;
    int32_t m_end = 0;
    float m_valueBefore = 0.0f;
    float m_valueAfter = 0.0f;

private:
    // Bakes the count frames from m_start, all within the keys' times.
    void BakeInsideKeys(int count);
};

struct QuellmarkAnimCurveSampler {
    static float SampleCurve(QuellmarkAnimCurve* curve, float t);
    static float SampleCurve(QuellmarkAnimCurve* curve, int frame) { return SampleCurve(curve, float(frame)); }
    // The value at t of the segment that starts at key, the key at t.
    static float SampleFromKey(QuellmarkAnimCurve* curve, const QuellmarkAnimKey& key, float t);
    static float SampleInfinities(QuellmarkAnimCurve* curve, float t, bool pre);
    static void BezierCreate(QuellmarkAnimCurve* curve, float x[4], float y[4]);
    static void HermiteCreate(QuellmarkAnimCurve* curve, float x[4], float y[4]);
    static float SampleBezier(const QuellmarkAnimCurve* curve, float t);
    static float SampleHermite(const QuellmarkAnimCurve* curve, float t);
    static void EnsureMonotonic(float& x1, float& x2);
    static void ConstrainInsideBounds(float& x1, float& x2);
    static void BezierToPower(float a, float b, float c, float d, std::array<float, 4>& out);
};

}  // namespace tvk::quellmark::graphics::animation
