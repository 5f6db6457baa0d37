/*
 * Loads key-framed curves and samples them at a time. Keys come from a packet or from SetKeys, and
 * both end by storing one value for the time before the keys and one for the time after. A sample
 * finds the key at or before the time, turns that key and the next into a cubic and evaluates it
 * as a Bezier or Hermite segment; times outside the keys are folded back in or extended by the
 * infinity modes. The cubic is kept in the caller's cache entry and recognised by key index alone,
 * so an entry must stay with one curve and its current keys.
 */
#include "graphics/marrow7/animation/anim_curve.h"

#include <cmath>

#include "logger/logger.h"
#include "math/random/polynomial.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics {

namespace {
// A cubic's inner control points lie a third of a tangent from its ends. BezierCreate compares
// against these same constants exactly, so they must stay the floats they are.
constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;
}  // namespace

void AnimKey::LoadFromPacket(Packet& packet) {
    m_time = packet.g2s();
    m_value = packet.gFloat();
    m_inTanX = packet.gFloat();
    m_inTanY = packet.gFloat();
    m_outTanX = packet.gFloat();
    m_outTanY = packet.gFloat();
    // Written as a negation so that a NaN is reported too. The key is kept as read in either case.
    if (!(m_inTanX >= 0.0f)) {
        LOG_WARN("%s", "We expect in-tangents to have positive x values, because they are assumed as flipped to "
                       "negative later on");
    }
    if (!(m_outTanX >= 0.0f)) LOG_WARN("%s", "We never expect an out-tangent to point backwards along the x axis");
}

// Returns the number of keys, 0 for an empty curve or one the packet cannot hold, and -1 for keys
// out of order. With -1 the keys have been read in full, so the packet stands behind them and what
// follows can still be read.
int AnimCurve::LoadFromPacket(Packet& packet) {
    const uint16_t n = packet.g2();
    m_unused = packet.g1();
    m_preInfinity = packet.g1();
    m_postInfinity = packet.g1();
    m_weighted = packet.g1() != 0;
    // The position may lie past the end after a failed read, and the unsigned subtraction would
    // then wrap to a huge size.
    const uint64_t left = packet.GetPos() <= packet.GetSize() ? packet.GetSize() - packet.GetPos() : 0;
    if (!packet.Ok() || uint64_t(n) * AnimKey::RECORD_BYTES > left) {
        // Keys the record cannot hold: fail the packet rather than size for them.
        packet.Skip(left + 1);
        m_keys = Array<AnimKey>();
        return 0;
    }
    m_keys = Array<AnimKey>(n);
    for (uint64_t i = 0; i < n; ++i) m_keys[i].LoadFromPacket(packet);
    for (uint64_t i = 1; i < n; ++i) {
        // Equal times pass; the lookup then settles on the last key of such a group.
        if (m_keys[i].m_time < m_keys[i - 1].m_time) {
            // Every lookup assumes ascending keys: such a curve is refused.
            LOG_WARN("AnimCurve: key %u at frame %d comes before the key ahead of it", unsigned(i),
                     int(m_keys[i].m_time));
            m_keys = Array<AnimKey>();
            return -1;
        }
    }
    // Has to come after the keys and both infinity modes, since it samples with them.
    ComputePrePostValues();
    return n;
}

// Takes the keys as given, without the order check of LoadFromPacket: the caller must pass them in
// ascending time.
void AnimCurve::SetKeys(const std::vector<AnimKey>& keys, bool weighted, uint8_t preInfinity, uint8_t postInfinity) {
    m_keys = Array<AnimKey>(keys.begin(), keys.end());
    m_weighted = weighted;
    m_preInfinity = preInfinity;
    m_postInfinity = postInfinity;
    ComputePrePostValues();
}

// Samples one frame outside each end, for keys from 0 to 10 at -1 and 11, so the infinity modes
// take part. GetValue returns these two constants for times outside the keys. Sharing one entry
// between the calls works because both sample the same curve.
void AnimCurve::ComputePrePostValues() {
    AnimCurveSegmentCacheData entry;
    m_preValue = AnimCurveSampler::SampleCurve(this, float(GetStart()) - 1.0f, entry);
    m_postValue = AnimCurveSampler::SampleCurve(this, float(GetEnd()) + 1.0f, entry);
}

float AnimCurve::GetValue(float t, AnimCurveSegmentCacheData& entry) const {
    if (m_keys.empty()) return 0.0f;
    if (t < float(m_keys[0].m_time)) return m_preValue;
    // Both end keys count as inside. A NaN fails both comparisons and gets m_postValue.
    if (t <= float(m_keys[m_keys.size() - 1].m_time)) return AnimCurveSampler::SampleCurve(this, t, entry);
    return m_postValue;
}

// Null for an index outside the keys; SampleCurve relies on this when it asks for the key after
// the last one.
const AnimKey* AnimCurve::GetKeyFromIndex(int index) const {
    if (index < 0 || uint64_t(index) >= m_keys.size()) return nullptr;
    return &m_keys[uint64_t(index)];
}

// Tries the cached key first, which spares the search while time moves within a segment. The entry
// is read here but not updated; SampleCurve does that once it has the index.
int AnimCurve::GetKeyIndexAtTime(float t, const AnimCurveSegmentCacheData& entry) const {
    const int n = int(m_keys.size());
    const int c = entry.m_keyIndex;
    if (c >= 0 && c < n && float(m_keys[uint64_t(c)].m_time) <= t &&
        (c == n - 1 || float(m_keys[uint64_t(c) + 1].m_time) > t)) {
        return c;
    }
    // Key times are 16-bit: a time beyond them (or not a number) probes the end.
    const float bounded = t > 32767.0f ? 32767.0f : (t >= -32768.0f ? t : -32768.0f);
    // Key times are whole numbers, so the fraction can go: at 12.5 the keys later than 12 are the
    // ones wanted.
    const int16_t probe = int16_t(int32_t(bounded));
    int lo = 0;
    int hi = n;
    while (lo < hi) {  // first key later than the probe
        const int mid = (lo + hi) / 2;
        if (m_keys[uint64_t(mid)].m_time > probe) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    // The key before the first later one governs the time. With keys at 0, 10 and 20 and a time of
    // 12, lo ends at 2 and the result is 1. The floor of 0 also applies to an empty curve, so the
    // index still needs its check.
    return lo - 1 < 0 ? 0 : lo - 1;
}

const AnimKey* AnimCurve::GetKeyAtTime(float t, AnimCurveSegmentCacheData& entry) const {
    return GetKeyFromIndex(GetKeyIndexAtTime(t, entry));
}

const AnimKey* AnimCurve::GetNextKey(float t, AnimCurveSegmentCacheData& entry) const {
    return GetKeyFromIndex(GetKeyIndexAtTime(t, entry) + 1);
}

float AnimCurveSampler::SampleCurve(const AnimCurve* curve, float t, AnimCurveSegmentCacheData& entry) {
    if (curve == nullptr || curve->GetNumKeys() == 0) return 0.0f;
    const Array<AnimKey>& keys = curve->GetKeyList();
    const AnimKey& first = keys[0];
    const AnimKey& last = keys[keys.size() - 1];
    if (t < float(first.m_time)) {
        // Mode 0 holds the end key's value; other modes go through SampleInfinities, which comes
        // back with a time inside the keys.
        return curve->GetPreInfinity() != 0 ? SampleInfinities(curve, t, true, entry) : first.m_value;
    }
    if (t > float(last.m_time)) {
        return curve->GetPostInfinity() != 0 ? SampleInfinities(curve, t, false, entry) : last.m_value;
    }
    const int i = curve->GetKeyIndexAtTime(t, entry);
    const AnimKey& k = keys[uint64_t(i)];
    const AnimKey* n = curve->GetKeyFromIndex(i + 1);
    // The old index is saved before it is overwritten, as it tells whether the coefficients belong
    // to this segment. The returns below may leave an index without coefficients, but they depend
    // on the key and its neighbour, so the same segment takes them again.
    const int previous = entry.m_keyIndex;
    entry.m_keyIndex = i;
    // A zero out-tangent holds this key's value until the next key.
    if (k.m_outTanX == 0.0f && k.m_outTanY == 0.0f) return k.m_value;
    // A stepped tangent is the opposite: just after the key's own time, the next key's value
    // applies already.
    if (k.m_outTanX == AnimKey::STEPPED && k.m_outTanY == AnimKey::STEPPED) {
        if (t == float(k.m_time) || n == nullptr) return k.m_value;
        return n->m_value;
    }
    if (n == nullptr) return k.m_value;
    if (i != previous) {
        float x[4], y[4];
        x[0] = float(k.m_time);
        y[0] = k.m_value;
        // Control points 1 and 2 are a third of a tangent inwards. In-tangents are stored with
        // positive x, so they are subtracted from the later key.
        x[1] = x[0] + k.m_outTanX * kThird;
        y[1] = y[0] + k.m_outTanY * kThird;
        x[3] = float(n->m_time);
        y[3] = n->m_value;
        x[2] = x[3] - n->m_inTanX * kThird;
        y[2] = y[3] - n->m_inTanY * kThird;
        if (curve->IsWeighted()) {
            BezierCreate(curve, x, y, entry);
        } else {
            HermiteCreate(curve, x, y, entry);
        }
    }
    // The create and sample functions must match, because the coefficient order differs: Bezier
    // stores the lowest power first, Hermite the highest.
    return curve->IsWeighted() ? SampleBezier(&entry, t) : SampleHermite(&entry, t);
}

// Maps a time outside the keys to one inside, samples there and adds the drift of CYCLE_OFFSET.
// LINEAR extends the end key's tangent instead.
float AnimCurveSampler::SampleInfinities(const AnimCurve* curve, float t, bool pre, AnimCurveSegmentCacheData& entry) {
    const Array<AnimKey>& keys = curve->GetKeyList();
    const AnimKey& k0 = keys[0];
    const AnimKey& k1 = keys[keys.size() - 1];
    const float t0 = float(k0.m_time);
    const float t1 = float(k1.m_time);
    const float range = t1 - t0;
    // A single key, or keys all at one time, has no length to repeat or to divide by.
    if (!(range > 0.0f)) return k0.m_value;
    const float ref = t1 < t ? t1 : t0;
    // For keys from 0 to 10 and time 23, the ratio is 1.3, the offset 3 and cycles 2. CYCLE
    // samples at 3. OSCILLATE does too, as the second repeat runs forwards; at 13, in the first,
    // it samples at 10 - 3 = 7.
    const float ratio = (t - ref) / range;
    double ip = 0.0;
    const double f = std::modf(double(ratio), &ip);
    const float offset = float(std::fabs(f)) * range;
    const double cycles = std::fabs(ip) + 1.0;
    double unusedWhole = 0.0;
    const bool oddCycle = std::modf(0.5 * cycles, &unusedWhole) != 0.0;
    const uint8_t behaviour = pre ? curve->GetPreInfinity() : curve->GetPostInfinity();
    float tau = offset;
    if (pre) {
        switch (behaviour) {
            case AnimCurve::OSCILLATE: tau = oddCycle ? t0 + offset : t1 - offset; break;
            case AnimCurve::CYCLE:
            case AnimCurve::CYCLE_OFFSET: tau = t1 - offset; break;
            case AnimCurve::LINEAR:
                // The tangent's y over its x is the slope; without an x there is none, and the
                // value is held.
                return k0.m_inTanX == 0.0f ? k0.m_value : k0.m_value + k0.m_inTanY * (t - t0) / k0.m_inTanX;
            default: break;
        }
    } else {
        switch (behaviour) {
            case AnimCurve::OSCILLATE: tau = oddCycle ? t1 - offset : t0 + offset; break;
            case AnimCurve::CYCLE:
            case AnimCurve::CYCLE_OFFSET: tau = t0 + offset; break;
            case AnimCurve::LINEAR:
                return k1.m_outTanX == 0.0f ? k1.m_value : k1.m_value + k1.m_outTanY * (t - t1) / k1.m_outTanX;
            default: break;
        }
    }
    // The repeats land inside the keys but for rounding; a behaviour without a
    // repeat samples the bare offset, which may lie outside them. Either way
    // the sample must not come back here, or a record could recurse without end.
    if (!(tau >= t0)) tau = t0;
    if (tau > t1) tau = t1;
    const float v = SampleCurve(curve, tau, entry);
    if (behaviour == AnimCurve::CYCLE_OFFSET) {
        // Moves the sample by the curve's whole rise once per cycle: if the values rise from 0 to
        // 5, time 23 in the example adds 2 * 5.
        const double delta = double(k1.m_value) - double(k0.m_value);
        return pre ? float(double(v) - cycles * delta) : float(double(v) + cycles * delta);
    }
    return v;
}

void AnimCurveSampler::BezierCreate(const AnimCurve* curve, float x[4], float y[4], AnimCurveSegmentCacheData& entry) {
    if (curve == nullptr) return;
    const float range = x[3] - x[0];
    if (range == 0.0f) return;
    const float inv = 1.0f / range;
    const float u1 = (x[1] - x[0]) * inv;
    const float u2 = (x[2] - x[0]) * inv;
    // With x control points at exact thirds, x equals the parameter and SampleBezier can skip the
    // root search. Near misses just take the longer way.
    entry.m_linear = u1 == kThird && u2 == kTwoThirds;
    float c1 = u1;
    float c2 = u2;
    if (c1 < 0.0f) c1 = 0.0f;
    if (c2 > 1.0f) c2 = 1.0f;
    if (c1 > 1.0f || c2 < -1.0f) CheckMonotonic(c1, c2);
    if (c1 != u1) {
        x[1] = c1 * range + x[0];
        // y shrinks in the same ratio as x, so a shortened tangent keeps its slope. The test
        // avoids dividing by zero.
        if (u1 != 0.0f) y[1] = (y[1] - y[0]) * c1 / u1 + y[0];
    }
    if (c2 != u2) {
        x[2] = range * c2 + x[0];
        if (u2 != 1.0f) y[2] = (1.0f - c2) * (y[2] - y[3]) / (1.0f - u2) + y[3];
    }
    entry.m_xStart = x[0];
    entry.m_xEnd = x[3];
    // x is converted on a 0 to 1 scale, y in real values. The pointers run from the highest power
    // down, so that a coefficient's index is its power.
    BezierToPower(0.0f, c1, c2, 1.0f, &entry.m_xCoefficients[3], &entry.m_xCoefficients[2],
                  &entry.m_xCoefficients[1], &entry.m_xCoefficients[0]);
    BezierToPower(y[0], y[1], y[2], y[3], &entry.m_yCoefficients[3], &entry.m_yCoefficients[2],
                  &entry.m_yCoefficients[1], &entry.m_yCoefficients[0]);
}

// Expands the four control values into powers of the parameter: 0, 1/3, 2/3 and 1 give the
// coefficients 0, 1, 0 and 0, which is x = s.
void AnimCurveSampler::BezierToPower(float a, float b, float c, float d, float* p3, float* p2, float* p1, float* p0) {
    const float ba = b - a;
    const float cb = c - b;
    *p0 = a;
    *p1 = 3.0f * ba;
    *p2 = 3.0f * (cb - ba);
    *p3 = d - (cb + c + (cb - ba));
}

void AnimCurveSampler::CheckMonotonic(float& u1, float& u2) {
    u2 = 1.0f - u2;
    if (u1 < 0.0f) u1 = 0.0f;
    if (u2 < 0.0f) u2 = 0.0f;
    // u2 is now the distance from the end, so both tangents are treated alike. The expression is
    // positive where x would turn back within the segment and one time could have several values:
    // 1.2 and 1 give about 0.24 and are constrained.
    if ((u1 > 1.0f || u2 > 1.0f) && ((u2 - 2.0f) + u1) * u1 + ((u2 - 2.0f) * u2 + 1.0000001f) > 0.0f) {
        ConstrainInsideBounds(u1, u2);
    }
    u2 = 1.0f - u2;
}

void AnimCurveSampler::ConstrainInsideBounds(float& a, float& b) {
    constexpr float kEpsilon = 1.1920929e-7f;
    // 4/3 is the largest distance that still keeps x from turning back, and the other one must
    // then be 1/3.
    if (a + kEpsilon >= 1.3333334f) {
        a = 1.3333333f;
        b = 0.33333322f;
        return;
    }
    const float d = a - 2.0f;
    // For a given a, the permitted b lies between the two roots of a quadratic. With a = 1.2 these
    // are about 0.054 and 0.746, so a b of 1 comes down to 0.746, less the epsilon.
    const float s = math::sqrt(d * d - 4.0f * (a - 1.0f) * (a - 1.0f));
    const float hi = (s - d) * 0.5f;
    if (b + kEpsilon > hi) {
        b = hi - kEpsilon;
    } else {
        const float lo = -(s + d) * 0.5f + kEpsilon;
        if (b < lo) b = lo;
    }
}

float AnimCurveSampler::SampleBezier(const AnimCurveSegmentCacheData* entry, float t) {
    if (entry == nullptr) return 0.0f;
    float s;
    // The ends are matched exactly, so rounding in the division cannot move them off 0 and 1.
    if (t == entry->m_xStart) {
        s = 0.0f;
    } else if (t == entry->m_xEnd) {
        s = 1.0f;
    } else {
        s = (t - entry->m_xStart) / (entry->m_xEnd - entry->m_xStart);
    }
    if (!entry->m_linear) {
        // Subtracting the wanted x from the constant term makes the parameter a root between 0 and
        // 1. Any count other than one root falls back to 0, the segment's start.
        const float coefficients[4] = {entry->m_xCoefficients[0] - s, entry->m_xCoefficients[1],
                                       entry->m_xCoefficients[2], entry->m_xCoefficients[3]};
        float roots[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        const int found = math::polynomial::FindPolynomialRoots(roots, coefficients, 3, 0.0f, true, 1.0f, true);
        s = found == 1 ? roots[0] : 0.0f;
    }
    const float* y = entry->m_yCoefficients;
    return ((y[3] * s + y[2]) * s + y[1]) * s + y[0];
}

// Keeps the slopes of the tangents but not their lengths, and uses m_xCoefficients for the values,
// as a cubic in frames since the segment's start. A rise of 10 over 10 frames with flat ends gives
// -0.02, 0.3, 0 and the start value; after 5 frames that is 5 above the start.
void AnimCurveSampler::HermiteCreate(const AnimCurve* curve, float x[4], float y[4], AnimCurveSegmentCacheData& entry) {
    if (curve == nullptr) return;
    entry.m_xStart = x[0];
    // A tangent without x extent counts as flat, which avoids a division by zero.
    const float m1 = x[1] == x[0] ? 0.0f : (y[1] - y[0]) / (x[1] - x[0]);
    const float m2 = x[3] == x[2] ? 0.0f : (y[3] - y[2]) / (x[3] - x[2]);
    const float dx = x[3] - x[0];
    const float dy = y[3] - y[0];
    const float inv = 1.0f / (dx * dx);
    entry.m_xCoefficients[0] = (m2 * dx + m1 * dx - 2.0f * dy) * inv / dx;
    entry.m_xCoefficients[1] = (3.0f * dy - 2.0f * m1 * dx - m2 * dx) * inv;
    entry.m_xCoefficients[2] = m1;
    entry.m_xCoefficients[3] = y[0];
}

float AnimCurveSampler::SampleHermite(const AnimCurveSegmentCacheData* entry, float t) {
    if (entry == nullptr) return 0.0f;
    // Measured from the segment's start in frames, not scaled to 0 to 1 as in SampleBezier.
    const float d = t - entry->m_xStart;
    const float* c = entry->m_xCoefficients;
    return ((c[0] * d + c[1]) * d + c[2]) * d + c[3];
}

}  // namespace tvk::graphics
