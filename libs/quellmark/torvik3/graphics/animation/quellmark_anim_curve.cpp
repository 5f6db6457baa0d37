/*
 * Loads key-frame curves and evaluates them, either straight from the keys or from one baked value
 * per frame. Keys come from a packet or from AddKey; ConvertKeysToFrames then samples the curve
 * over its range and releases the keys, after which GetValue only reads the table. The sampler
 * keeps the polynomial of one segment in the curve itself. GetKeyIndexAtTime marks that polynomial
 * dirty when it moves to another key, so a lookup has to come before sampling from a key. Sampling
 * therefore changes the curve, even though it only returns a value.
 */
#include "quellmark_anim_curve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "quellmark/torvik3/math/fast_sqrt.h"

#include "math/random/polynomial.h"

namespace tvk::quellmark::graphics::animation {

namespace {

constexpr float kThird = 0.33333334f;
constexpr float kEpsilon = 1.1920929e-7f;

}  // namespace

// Reads 22 bytes, the size LoadFromPacket of the curve counts on in kKeyBytes; a change to one
// needs the other. The version is not used.
void QuellmarkAnimKey::LoadFromPacket(Packet& packet, int) {
    m_time = packet.g2s();
    m_value = packet.gFloat();
    m_inTangentX = packet.gFloat();
    m_inTangentY = packet.gFloat();
    m_outTangentX = packet.gFloat();
    m_outTangentY = packet.gFloat();
}

// Each key holds a counted reference to the next. Cutting the links first keeps the release of one
// key from releasing its successor in turn, which could nest as deep as the curve is long.
QuellmarkAnimCurve::~QuellmarkAnimCurve() {
    for (uint64_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i]) m_keys[i]->m_next.reset();
}

int QuellmarkAnimCurve::LoadFromPacket(Packet& packet, int version) {
    const unsigned n = packet.g2();
    m_curveKind = packet.g1();
    m_preInfinity = packet.g1();
    m_postInfinity = packet.g1();
    m_weighted = packet.g1() != 0;
    // A key is 22 bytes: a count the rest of the file cannot hold is refused
    // before anything is allocated for it, as reading on would fail anyway.
    constexpr uint64_t kKeyBytes = 2 + 5 * 4;
    const uint64_t left = packet.GetPos() <= packet.GetSize() ? packet.GetSize() - packet.GetPos() : 0;
    // 100 keys need 2200 bytes, so with 2199 left the curve is refused.
    if (uint64_t(n) * kKeyBytes > left) {
        // Skips one byte more than remains, so the position ends beyond the data and not exactly
        // at its end.
        packet.Skip(left + 1);
        m_keys = Array<shared_ptr<QuellmarkAnimKey>>();
        return 0;
    }
    m_keys = Array<shared_ptr<QuellmarkAnimKey>>(n);
    for (unsigned i = 0; i < n; ++i) {
        m_keys[i] = make_shared<QuellmarkAnimKey>();
        m_keys[i]->LoadFromPacket(packet, version);
        if (i > 0) m_keys[i - 1]->m_next = m_keys[i];
    }
    if (n > 0) {
        m_start = m_keys[0]->m_time;
        m_end = m_keys[n - 1]->m_time;
    }
    return int(n);
}

// Appends without sorting, so the caller has to add keys in time order for the binary search to
// work.
void QuellmarkAnimCurve::AddKey(const QuellmarkAnimKey& key) {
    shared_ptr<QuellmarkAnimKey> k = make_shared<QuellmarkAnimKey>(key);
    // The copied link may lead into another curve's keys.
    k->m_next.reset();
    if (!m_keys.empty()) m_keys[m_keys.size() - 1]->m_next = k;
    const uint64_t n = m_keys.size();
    m_keys.set_max_size(n + 1, Array<shared_ptr<QuellmarkAnimKey>>::RESIZE_EXISTING |
                                   Array<shared_ptr<QuellmarkAnimKey>>::KEEP_EXISTING);
    m_keys[n] = k;
    m_start = m_keys[0]->m_time;
    m_end = k->m_time;
}

// Keys at frames 10 and 14 become five stored values, plus one value for the frames before and one
// for those after. The keys are gone afterwards, so a second call would take the empty branch and
// clear the table.
void QuellmarkAnimCurve::ConvertKeysToFrames() {
    if (m_keys.empty()) {
        m_start = m_end = 0;
        m_frameValues = Array<float>();
        m_valueBefore = m_valueAfter = 0.0f;
        return;
    }
    m_start = m_keys[0]->m_time;
    m_end = m_keys[m_keys.size() - 1]->m_time;
    // Sampling before the bake may have left a cached segment, so the cache starts over.
    m_lastKeyIndex = 0;
    m_segmentDirty = true;
    // Keys out of time order would make the range negative; such a curve
    // holds its first value.
    const int count = m_end >= m_start ? m_end - m_start + 1 : 1;
    m_frameValues = Array<float>(unsigned(count), 0.0f);
    if (m_end < m_start || m_static) {
        for (int f = 0; f < count; ++f)
            m_frameValues[unsigned(f)] = QuellmarkAnimCurveSampler::SampleCurve(this, m_start + f);
    } else {
        BakeInsideKeys(count);
    }
    if (m_end < m_start) m_end = m_start;
    // Both outside values need the keys, so they are taken before the keys are released. GetValue
    // returns this single value for each frame before the range, however far away it is.
    m_valueBefore = QuellmarkAnimCurveSampler::SampleCurve(this, m_start - 1);
    m_valueAfter = QuellmarkAnimCurveSampler::SampleCurve(this, m_end + 1);
    for (unsigned i = 0; i < m_keys.size(); ++i) m_keys[i]->m_next.reset();
    m_keys = Array<shared_ptr<QuellmarkAnimKey>>();
}

void QuellmarkAnimCurve::BakeInsideKeys(int count) {
    // Every frame lies between the first and the last key, so each sample is
    // the one of its key's segment. The key of the frame before is kept and
    // asked for again only once the frame passes the next key: the value is
    // the sampler's, without a lookup of the keys for every frame.
    float* out = m_frameValues.data();
    const QuellmarkAnimKey* key = nullptr;
    const QuellmarkAnimKey* next = nullptr;
    for (int f = 0; f < count; ++f) {
        const float t = float(m_start + f);
        if (key == nullptr || t < float(key->m_time) || (next != nullptr && t >= float(next->m_time))) {
            // The lookup also marks the segment dirty when the key changes, which SampleFromKey
            // relies on to rebuild its polynomial.
            const int index = GetKeyIndexAtTime(t);
            key = index >= 0 && index < GetNumKeys() ? m_keys[unsigned(index)].get() : nullptr;
            next = key != nullptr ? key->m_next.get() : nullptr;
        }
        out[f] = key != nullptr ? QuellmarkAnimCurveSampler::SampleFromKey(this, *key, t) : 0.0f;
    }
}

// Reads the baked values only; a frame in range without a stored value gives 0.
float QuellmarkAnimCurve::GetValue(int frame) const {
    if (frame < m_start) return m_valueBefore;
    if (frame > m_end) return m_valueAfter;
    const unsigned i = unsigned(frame - m_start);
    return i < m_frameValues.size() ? m_frameValues[i] : 0.0f;
}

// Finds the last key at or before t, so of several keys at one time the last is taken. The key
// found before is tried first, which makes rising times cheap.
int QuellmarkAnimCurve::GetKeyIndexAtTime(float t) {
    const int n = GetNumKeys();
    const int k = m_lastKeyIndex;
    if (k >= 0 && k < n && t >= float(m_keys[unsigned(k)]->m_time)) {
        const shared_ptr<QuellmarkAnimKey>& next = m_keys[unsigned(k)]->m_next;
        if (!next || t < float(next->m_time)) return k;
    }
    if (t < float(m_start) || t > float(m_end) || n == 0) return -1;
    int lo = 0, hi = n - 1;
    while (lo < hi) {
        // Rounds up, since lo = mid has to make progress: with lo 3 and hi 4, rounding down would
        // pick 3 for ever. For keys at 0, 10 and 20 and t = 15, mid is 1, then 2, and the result
        // is 1.
        const int mid = (lo + hi + 1) / 2;
        if (float(m_keys[unsigned(mid)]->m_time) <= t) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    if (lo != m_lastKeyIndex) {
        m_lastKeyIndex = lo;
        m_segmentDirty = true;
    }
    return lo;
}

shared_ptr<QuellmarkAnimKey> QuellmarkAnimCurve::GetKeyAtTime(float t) {
    const int i = GetKeyIndexAtTime(t);
    if (i < 0 || i >= GetNumKeys()) return {};
    return m_keys[unsigned(i)];
}

// Outside the keys, a mode of 0 holds the nearest end's value and other modes go to
// SampleInfinities, which calls back here with a time inside the keys.
float QuellmarkAnimCurveSampler::SampleCurve(QuellmarkAnimCurve* c, float t) {
    if (c == nullptr || c->m_keys.empty()) return 0.0f;
    const QuellmarkAnimKey& first = *c->m_keys[0];
    const QuellmarkAnimKey& last = *c->m_keys[c->m_keys.size() - 1];
    if (t < float(first.m_time))
        return c->m_preInfinity != 0 ? SampleInfinities(c, t, true) : first.m_value;
    if (t > float(last.m_time))
        return c->m_postInfinity != 0 ? SampleInfinities(c, t, false) : last.m_value;
    if (c->m_static) return first.m_value;
    // By index: a counted copy of the key for every sample would cost more
    // than most segments' arithmetic.
    const int index = c->GetKeyIndexAtTime(t);
    if (index < 0 || index >= c->GetNumKeys() || !c->m_keys[unsigned(index)]) return 0.0f;
    return SampleFromKey(c, *c->m_keys[unsigned(index)], t);
}

// The key has to be the one GetKeyIndexAtTime last settled on, as the cached polynomial is rebuilt
// only when marked dirty. Zero out tangents hold the key's value; unset ones jump to the next
// key's value as soon as t leaves the key's time.
float QuellmarkAnimCurveSampler::SampleFromKey(QuellmarkAnimCurve* c, const QuellmarkAnimKey& k, float t) {
    if (k.m_outTangentX == 0.0f && k.m_outTangentY == 0.0f) return k.m_value;
    if (k.m_outTangentX == kTangentUnset && k.m_outTangentY == kTangentUnset)
        return t != float(k.m_time) && k.m_next ? k.m_next->m_value : k.m_value;
    if (!k.m_next) return k.m_value;
    if (c->m_segmentDirty) {
        const QuellmarkAnimKey& n = *k.m_next;
        // The inner control points lie a third of a tangent from their keys: from a key at 0 with
        // an out tangent of 30, the first is at 10.
        float x[4] = {float(k.m_time), float(k.m_time) + k.m_outTangentX * kThird,
                      float(n.m_time) - n.m_inTangentX * kThird, float(n.m_time)};
        float y[4] = {k.m_value, k.m_value + k.m_outTangentY * kThird, n.m_value - n.m_inTangentY * kThird,
                      n.m_value};
        if (c->m_weighted) {
            BezierCreate(c, x, y);
        } else {
            HermiteCreate(c, x, y);
        }
        c->m_segmentDirty = false;
    }
    return c->m_weighted ? SampleBezier(c, t) : SampleHermite(c, t);
}

float QuellmarkAnimCurveSampler::SampleInfinities(QuellmarkAnimCurve* c, float t, bool pre) {
    if (c == nullptr || c->m_keys.empty()) return 0.0f;
    const QuellmarkAnimKey& fk = *c->m_keys[0];
    const QuellmarkAnimKey& lk = *c->m_keys[c->m_keys.size() - 1];
    const float first = float(fk.m_time);
    const float last = float(lk.m_time);
    const float range = last - first;
    // Keys out of time order (range below 0) have no cycle; they hold the first value.
    if (!(range > 0.0f)) return fk.m_value;
    // The signed distance past the nearer end, in cycles. For keys from 0 to 10 and t = 23 it is
    // 1.3, so i is 1, offset 3 and cycles 2.
    const float h = (t - (t > last ? last : first)) / range;
    // Whole cycles in double: far times would overflow an int.
    const double i = std::trunc(double(h));
    const float offset = float(std::fabs(double(h) - i)) * range;
    const double cycles = std::fabs(i + 1.0);
    const bool odd = std::fmod(cycles, 2.0) != 0.0;
    const uint8_t mode = pre ? c->m_preInfinity : c->m_postInfinity;
    float tp;
    switch (mode) {
        case QuellmarkAnimCurve::CYCLE:
        case QuellmarkAnimCurve::CYCLE_OFFSET:
            tp = pre ? last - offset : first + offset;
            break;
        case QuellmarkAnimCurve::OSCILLATE:
            // After the last key, odd cycles run backwards: with keys from 0 to 10, t = 13 samples
            // at 7 and t = 23 at 3.
            tp = pre ? (odd ? first + offset : last - offset) : (odd ? last - offset : first + offset);
            break;
        case QuellmarkAnimCurve::LINEAR:
            // Follows the end key's tangent as a straight line. An out tangent of (3, 6) adds 10
            // at five frames past the last key; a zero x part holds the value to avoid the
            // division.
            if (pre) return fk.m_inTangentX == 0.0f ? fk.m_value : fk.m_value + fk.m_inTangentY * (t - first) / fk.m_inTangentX;
            return lk.m_outTangentX == 0.0f ? lk.m_value : lk.m_value + lk.m_outTangentY * (t - last) / lk.m_outTangentX;
        default:
            tp = offset;
            break;
    }
    // Sample inside the keys only: an unknown mode's bare offset, or float
    // rounding far out, would land outside them again and recurse for ever.
    tp = std::clamp(tp, first, last);
    float value = SampleCurve(c, tp);
    // After the last key, each cycle starts from where the one before ended: t = 23 on keys from 0
    // to 10 gives the value at 3 plus twice the curve's total rise.
    if (mode == QuellmarkAnimCurve::CYCLE_OFFSET)
        value += float(cycles) * (pre ? fk.m_value - lk.m_value : lk.m_value - fk.m_value);
    return value;
}

// Builds a cubic in frames since the first key, highest power first, all in m_segmentPolyX. With
// dx = 10, dy = 20 and both slopes 2, the two upper terms cancel and a line of slope 2 remains.
void QuellmarkAnimCurveSampler::HermiteCreate(QuellmarkAnimCurve* c, float x[4], float y[4]) {
    c->m_segmentStart = x[0];
    // For keys in time order this is above zero, because the lookup settles on the last of the
    // keys that share a time.
    const float dx = x[3] - x[0];
    const float dy = y[3] - y[0];
    const float m1 = x[1] == x[0] ? 0.0f : (y[1] - y[0]) / (x[1] - x[0]);
    const float m2 = x[3] == x[2] ? 0.0f : (y[3] - y[2]) / (x[3] - x[2]);
    const float k = 1.0f / (dx * dx);
    c->m_segmentPolyX[0] = (m1 * dx + m2 * dx - 2.0f * dy) * k / dx;
    c->m_segmentPolyX[1] = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) * k;
    c->m_segmentPolyX[2] = m1;
    c->m_segmentPolyX[3] = y[0];
}

// Makes two cubics in a parameter u, one for time scaled to 0..1 and one for the value. Time has
// to rise with u for a moment to have one value, so the inner time points are limited first.
void QuellmarkAnimCurveSampler::BezierCreate(QuellmarkAnimCurve* c, float x[4], float y[4]) {
    const float dx = x[3] - x[0];
    if (dx == 0.0f) return;
    const float inv = 1.0f / dx;
    const float nx1 = (x[1] - x[0]) * inv;
    const float nx2 = (x[2] - x[0]) * inv;
    // With the handles at exact thirds time equals u, and SampleBezier can skip the root search.
    c->m_segmentLinear = nx1 == kThird && nx2 == 0.6666667f;
    float c1 = nx1 < 0.0f ? 0.0f : nx1;
    float c2 = nx2 > 1.0f ? 1.0f : nx2;
    if (c1 > 1.0f || c2 < -1.0f) EnsureMonotonic(c1, c2);
    if (c1 != nx1) {
        x[1] = x[0] + c1 * dx;
        // Shortens the handle's rise in the same proportion as its run, which keeps the tangent's
        // slope.
        if (nx1 != 0.0f) y[1] = y[0] + (y[1] - y[0]) * c1 / nx1;
    }
    if (c2 != nx2) {
        x[2] = x[0] + c2 * dx;
        if (nx2 != 1.0f) y[2] = float(double(y[3]) + (double(c2) - 1.0) * (double(y[3]) - y[2]) / (1.0 - nx2));
    }
    c->m_segmentStart = x[0];
    c->m_segmentEnd = x[3];
    BezierToPower(0.0f, c1, c2, 1.0f, c->m_segmentPolyX);
    BezierToPower(y[0], y[1], y[2], y[3], c->m_segmentPolyY);
}

// Works on the distances of the two handles from their own ends, hence the mirrored b, and turns
// it back at the end.
void QuellmarkAnimCurveSampler::EnsureMonotonic(float& x1, float& x2) {
    float a = x1;
    float b = 1.0f - x2;
    // Written as a negation so that a NaN becomes 0 too.
    if (!(a >= 0.0f)) a = 0.0f;
    if (!(b >= 0.0f)) b = 0.0f;
    if (a > 1.0f || b > 1.0f) {
        const float first = (a - 2.0f + b) * a;
        const float d = float(double(first) + 1.0 + double((b - 2.0f) * b) + 1.0) + kEpsilon;
        if (d > 0.0f) ConstrainInsideBounds(a, b);
    }
    x1 = a;
    x2 = 1.0f - b;
}

// For a given a, b has to stay between the roots of b² + (a - 2)b + (a - 1)² = 0; it is moved just
// inside them. With a = 1 the roots are 0 and 1, so b = 1.2 drops to just under 1. Above a = 4/3
// there are no real roots, so a is capped first.
void QuellmarkAnimCurveSampler::ConstrainInsideBounds(float& a, float& b) {
    if (a + kEpsilon >= 1.3333334f) {
        a = 1.3333333f;
        b = 0.33333322f;
        return;
    }
    const float p = a - 2.0f;
    const float disc = ::tvk::quellmark::math::FastSqrt(p * p - 4.0f * (a - 1.0f) * (a - 1.0f));
    const float r = (disc - p) * 0.5f;
    if (b + kEpsilon > r) {
        b = r - kEpsilon;
    } else {
        const float r1 = -(disc + p) * 0.5f + kEpsilon;
        if (b < r1) b = r1;
    }
}

// Lowest power first, the reverse of the order HermiteCreate stores.
void QuellmarkAnimCurveSampler::BezierToPower(float a, float b, float c, float d, std::array<float, 4>& out) {
    out[0] = a;
    out[1] = 3.0f * (b - a);
    out[2] = 3.0f * (c - 2.0f * b + a);
    out[3] = d - 3.0f * c + 3.0f * b - a;
}

// Solves the time cubic for u and evaluates the value cubic there. The two ends are matched
// exactly so that rounding cannot push s outside 0..1.
float QuellmarkAnimCurveSampler::SampleBezier(const QuellmarkAnimCurve* c, float t) {
    const float start = c->m_segmentStart, end = c->m_segmentEnd;
    const float s = t == start ? 0.0f : t == end ? 1.0f : (t - start) / (end - start);
    float u = s;
    if (!c->m_segmentLinear) {
        const float coeff[4] = {c->m_segmentPolyX[0] - s, c->m_segmentPolyX[1], c->m_segmentPolyX[2],
                                c->m_segmentPolyX[3]};
        float roots[4];
        const int n = ::tvk::math::polynomial::FindPolynomialRoots(roots, coeff, 3, 0.0f, true, 1.0f, true);
        // Limited handles should leave a single root; otherwise the segment's start value is used.
        u = n == 1 ? roots[0] : 0.0f;
    }
    const auto& y = c->m_segmentPolyY;
    return ((y[3] * u + y[2]) * u + y[1]) * u + y[0];
}

// Here u counts frames from the segment's start, unlike the 0..1 parameter in SampleBezier.
float QuellmarkAnimCurveSampler::SampleHermite(const QuellmarkAnimCurve* c, float t) {
    const float u = t - c->m_segmentStart;
    const auto& k = c->m_segmentPolyX;
    return ((k[0] * u + k[1]) * u + k[2]) * u + k[3];
}

}  // namespace tvk::quellmark::graphics::animation
