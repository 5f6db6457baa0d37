/*
 * Evaluates a path built from cubic Bezier segments joined end to end, with one roll value per
 * joint. A position on it is given either as a parameter, whose whole part picks the segment and
 * whose fraction is the place inside it, or as a distance along the curve. Distance queries are
 * turned into a parameter first, using a table of chord lengths that each segment builds on first
 * use and drops when a control point changes. Joints are kept smooth by mirroring the control on
 * one side through the joint to get the other. While the spline is not empty, there is one more
 * roll than there are segments.
 */
#include "game/marrow5/camera/bspline_cubic.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/assert.h"
#include "game/marrow5/camera/game_camera.h"
#include "game/shared/coord.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

// Bytes of one joint as sent: position, outgoing control and roll.
constexpr uint64_t kJointBytes = 7 * 4;



}  // namespace

// All three points at zero stands for "not computed yet". A cubic whose four points coincide has a
// truly zero derivative, so it is recalculated on each call, which costs a little time but gives
// the same result.
bool BSplineQuadraticSegment::IsValid() const {
    const SplineVector zero {0.0, 0.0, 0.0};
    return std::any_of(m_controlPoints.begin(), m_controlPoints.end(), [&](const SplineVector& q) { return q != zero; });
}

SplineVector BSplineQuadraticSegment::GetWorldPosition(double t) const {
    const double s = 1.0 - t;
    return m_controlPoints[0] * (s * s) + m_controlPoints[1] * (2.0 * t * s) + m_controlPoints[2] * (t * t);
}

BSplineCubicSegment::BSplineCubicSegment(const math::Vector3T<float>& p0, const math::Vector3T<float>& p1,
                                         const math::Vector3T<float>& p2, const math::Vector3T<float>& p3)
    : m_controlPoints {ToSplineVector(p0), ToSplineVector(p1), ToSplineVector(p2), ToSplineVector(p3)} {}

BSplineCubicSegment::BSplineCubicSegment(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2,
                                         const SplineVector& p3)
    : m_controlPoints {p0, p1, p2, p3} {}

BSplineCubicSegment::BSplineCubicSegment(PacketView& packet) {
    for (SplineVector& p : m_controlPoints) p = ReadSplineVector(packet);
}

// Copies the control points alone and drops this segment's caches, so the length table and
// derivative are rebuilt from the new points when next asked for.
BSplineCubicSegment& BSplineCubicSegment::operator=(const BSplineCubicSegment& other) {
    m_controlPoints = other.m_controlPoints;
    Dirty();
    return *this;
}

void BSplineCubicSegment::SetControlPoint(int i, const SplineVector& v) {
    TVK_ASSERT(i >= 0 && i < 4);
    m_controlPoints[size_t(i)] = v;
    Dirty();
}

// Must run after any change to m_controlPoints. A negative length is the mark that makes
// GetWorldLength rebuild the table, and the reset hodograph makes GetTangent recompute.
void BSplineCubicSegment::Dirty() {
    m_worldLength = -1.0;
    m_arcLengths.clear();
    m_hodograph.Reset();
}

// Expands the Bezier form into a*t^3 + b*t^2 + c*t + p0 and evaluates it by nested multiplication.
// t is not clamped here, so callers keep it within 0 to 1.
SplineVector BSplineCubicSegment::GetWorldPosition(double t) const {
    const SplineVector& p0 = m_controlPoints[0];
    const SplineVector c = (m_controlPoints[1] - p0) * 3.0;
    const SplineVector b = (m_controlPoints[2] - m_controlPoints[1]) * 3.0 - c;
    const SplineVector a = m_controlPoints[3] - p0 - (m_controlPoints[2] - m_controlPoints[1]) * 3.0;
    return ((a * t + b) * t + c) * t + p0;
}

// Returns the derivative with respect to t, so its length varies with the spacing of the control
// points. Normalize it if a pure direction is needed.
SplineVector BSplineCubicSegment::GetTangent(double t) {
    if (!m_hodograph.IsValid()) CalculateHodograph();
    return m_hodograph.GetWorldPosition(t);
}

// The derivative of a cubic Bezier is a quadratic one whose points are three times the differences
// of neighbouring control points.
void BSplineCubicSegment::CalculateHodograph() {
    for (size_t i = 0; i < 3; ++i) m_hodograph.ControlPoints()[i] = (m_controlPoints[i + 1] - m_controlPoints[i]) * 3.0;
}

double BSplineCubicSegment::GetWorldLength() {
    if (m_worldLength < 0.0) CalculateWorldLength();
    return m_worldLength;
}

// Works in two passes: 20 coarse chords estimate the length, and that estimate sets how many equal
// steps of t go into the final table. Entry i holds the chord from i/n to (i+1)/n.
void BSplineCubicSegment::CalculateWorldLength() {
    double rough = 0.0;
    SplineVector previous = GetWorldPosition(0.0);
    for (int k = 1; k <= 20; ++k) {
        const SplineVector next = GetWorldPosition(0.05 * k);
        rough += (next - previous).Length();
        previous = next;
    }
    // One sample per 20 fine units, never fewer than 20; a huge or broken
    // curve is held to a table that still fits comfortably in memory.
    constexpr double kMaxSamples = 1 << 16;
    // A rough length of 1000 gives 50 samples, and anything under 420 gives 20. NaN and infinity
    // are caught here because converting them to size_t below would be undefined.
    const double wanted = std::isfinite(rough) ? std::min(std::trunc(rough * 0.05), kMaxSamples) : 20.0;
    const size_t n = size_t(std::max(wanted, 20.0));
    m_arcLengths.resize(n);
    // Starts from zero to replace the -1 mark. The total is summed from the same chords as the
    // table, so both agree.
    m_worldLength = 0.0;
    previous = GetWorldPosition(0.0);
    for (size_t i = 1; i <= n; ++i) {
        const SplineVector next = GetWorldPosition(double(i) / double(n));
        m_arcLengths[i - 1] = (next - previous).Length();
        m_worldLength += m_arcLengths[i - 1];
        previous = next;
    }
}

// Maps t to the distance from the segment's start. GetWorldLength has to come before m_arcLengths
// is used, since it fills the table. With 20 entries, t = 0.33 gives nt = 6.6: the first six
// chords plus 0.6 of the seventh.
double BSplineCubicSegment::GetPartialLength(double t) {
    if (t <= 0.0) return 0.0;
    const double length = GetWorldLength();
    if (t >= 1.0) return length;
    const double nt = double(m_arcLengths.size()) * t;
    const size_t k = size_t(nt);
    double sum = 0.0;
    for (size_t i = 0; i < k; ++i) sum += m_arcLengths[i];
    return sum + (nt - double(k)) * m_arcLengths[k];
}

// Inverse of GetPartialLength: walks the table to the chord containing the distance, then
// interpolates within it.
double BSplineCubicSegment::GetSplineParameter(double distance) {
    if (distance <= 0.0) return 0.0;
    const double length = GetWorldLength();
    if (distance >= length) return 1.0;
    const double n = double(m_arcLengths.size());
    double before = 0.0;
    for (size_t i = 0; i < m_arcLengths.size(); ++i) {
        const double after = before + m_arcLengths[i];
        // Here before <= distance < after, so the divisor is never zero. With 20 entries, a
        // distance halfway through entry 6 gives 6/20 + 0.5/20 = 0.325.
        if (after > distance) return double(i) / n + (distance - before) / (after - before) * (1.0 / n);
        before = after;
    }
    return 1.0;  // rounding left the running sum just short of the length
}

BSplineCubic::BSplineCubic(const math::Vector3T<float>& p0, const math::Vector3T<float>& p1,
                           const math::Vector3T<float>& p2, const math::Vector3T<float>& p3, double roll0, double roll1)
    : m_segments {BSplineCubicSegment(p0, p1, p2, p3)}, m_rolls {roll0, roll1} {}

BSplineCubic::BSplineCubic(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2,
                           const SplineVector& p3, double roll0, double roll1)
    : m_segments {BSplineCubicSegment(p0, p1, p2, p3)}, m_rolls {roll0, roll1} {}

BSplineCubic::BSplineCubic(const std::array<SplineVector, 4>& points, double roll0, double roll1)
    : BSplineCubic(points[0], points[1], points[2], points[3], roll0, roll1) {}

void BSplineCubic::Clear() {
    m_segments.clear();
    m_rolls.clear();
}

// Replaces the spline with one read from the packet. The old contents are cleared first, so a
// false return leaves the spline empty.
bool BSplineCubic::Decode(PacketView& packet) {
    Clear();
    const uint16_t count = packet.gSmart1or2();
    if (!packet.Ok()) return false;
    if (count < 2) {
        LOG_WARN("BSplineCubic: a spline needs at least 2 joints, %d sent", int(count));
        return false;
    }
    // Checked before any joint is read, so a large count cannot drive the loop past the data.
    // Three joints need 84 bytes; bytes left over afterwards are allowed.
    if (uint64_t(count) * kJointBytes > packet.GetSize() - packet.GetPos()) {
        LOG_WARN("BSplineCubic: %d joints sent in %d bytes", int(count), int(packet.GetSize() - packet.GetPos()));
        return false;
    }
    const SplineVector a = ReadSplineVector(packet);
    const SplineVector t = ReadSplineVector(packet);
    const double rollA = packet.gFloat();
    const SplineVector b = ReadSplineVector(packet);
    const SplineVector h = ReadSplineVector(packet);
    const double rollB = packet.gFloat();
    // The first joint's control is used as sent, but the second's points out of its joint, so it
    // is mirrored to become the incoming one. With b = 10 and h = 13 the incoming control is 7,
    // and AddSegment later mirrors 7 back to 13.
    m_segments.emplace_back(a, t, b * 2.0 - h, b);
    m_rolls = {rollA, rollB};
    for (int joint = 2; joint < count; ++joint) {
        const SplineVector p = ReadSplineVector(packet);
        const SplineVector c = ReadSplineVector(packet);
        const double roll = packet.gFloat();
        AddSegment(p, p * 2.0 - c, roll);
    }
    TVK_ASSERT(packet.Ok());  // the count was checked against the bytes
    return true;
}

// Appends a segment that starts where the last one ends. Its first control is the last segment's
// incoming control mirrored through the joint, so the tangent is continuous there.
void BSplineCubic::AddSegment(const SplineVector& end, const SplineVector& incomingControl, double roll) {
    TVK_ASSERT_MSG(!m_segments.empty(), "AddSegment: the spline has no first segment");
    if (m_segments.empty()) return;
    const BSplineCubicSegment& last = m_segments.back();
    // The start and outgoing control are held as values because emplace_back may reallocate and
    // leave the reference to the last segment dangling.
    const SplineVector start = last.GetControlPoint(3);
    const SplineVector outgoing = start * 2.0 - last.GetControlPoint(2);
    m_segments.emplace_back(start, outgoing, incomingControl, end);
    m_rolls.push_back(roll);
}

// Joint i is the start of segment i, except the final joint, which has no segment of its own and
// is read from the end of the last one. There the control returned is the incoming one, while for
// every other joint it is the outgoing one.
SplineVector BSplineCubic::GetControlPoint(int joint, bool isPosition) const {
    TVK_ASSERT(joint >= 0 && joint <= GetSegmentCount() && !m_segments.empty());
    if (joint < GetSegmentCount()) return m_segments[size_t(joint)].GetControlPoint(isPosition ? 0 : 1);
    return m_segments.back().GetControlPoint(isPosition ? 3 : 2);
}

// Edits a joint while keeping the segments on both sides joined. Changes go through the segment's
// own setter so that its cached lengths and derivative are dropped.
void BSplineCubic::SetControlPoint(int joint, bool isPosition, const SplineVector& v) {
    TVK_ASSERT(joint >= 0 && joint <= GetSegmentCount() && !m_segments.empty());
    const int count = GetSegmentCount();
    if (joint == count) {
        BSplineCubicSegment& last = m_segments.back();
        if (isPosition) {
            // The offset is taken before the position is overwritten, then applied to the control
            // so the curve keeps its shape near the joint.
            const SplineVector d = v - last.GetControlPoint(3);
            last.SetControlPoint(3, v);
            last.SetControlPoint(2, last.GetControlPoint(2) + d);
        } else {
            last.SetControlPoint(2, v);
        }
        return;
    }
    BSplineCubicSegment& segment = m_segments[size_t(joint)];
    BSplineCubicSegment* previous = joint >= 1 ? &m_segments[size_t(joint - 1)] : nullptr;
    if (isPosition) {
        const SplineVector d = v - segment.GetControlPoint(0);
        segment.SetControlPoint(0, v);
        segment.SetControlPoint(1, segment.GetControlPoint(1) + d);
        if (previous) {
            previous->SetControlPoint(3, v);
            previous->SetControlPoint(2, previous->GetControlPoint(2) + d);
        }
    } else {
        // The incoming control moves by the opposite offset, which keeps the pair mirrored. For a
        // joint at 10 with controls 7 and 13, setting the outgoing one to 15 moves the incoming
        // one to 5.
        const SplineVector d = v - segment.GetControlPoint(1);
        segment.SetControlPoint(1, v);
        if (previous) previous->SetControlPoint(2, previous->GetControlPoint(2) - d);
    }
}

SplineVector BSplineCubic::GetWorldPositionFromParameter(double u) const {
    if (m_segments.empty()) return {0.0, 0.0, 0.0};
    const double k = std::trunc(u);
    // The range test is done on the double, before the cast, so a huge or NaN value never becomes
    // an index. A parameter of 2.25 means segment 2 at t = 0.25.
    if (k >= 0.0 && k < double(GetSegmentCount())) return m_segments[size_t(k)].GetWorldPosition(u - k);
    if (k < 0.0) return m_segments.front().GetWorldPosition(0.0);
    return m_segments.back().GetWorldPosition(1.0);
}

double BSplineCubic::GetWorldLength() {
    double sum = 0.0;
    for (BSplineCubicSegment& s : m_segments) sum += s.GetWorldLength();
    return sum;
}

double BSplineCubic::GetPartialWorldLength(int segments) {
    const int end = std::min(segments, GetSegmentCount() - 1);
    double sum = 0.0;
    for (int i = 0; i < end; ++i) sum += m_segments[size_t(i)].GetWorldLength();
    return sum;
}

double BSplineCubic::GetWorldDistanceFromParameter(double u) {
    if (u <= 0.0) return 0.0;
    if (u < double(GetSegmentCount())) {
        const int k = int(u);
        // For u = 2.5 this is the full lengths of segments 0 and 1 plus the length of segment 2 up
        // to t = 0.5.
        return GetPartialWorldLength(k) + m_segments[size_t(k)].GetPartialLength(u - k);
    }
    return GetWorldLength();
}

// Subtracts whole segments until one contains the distance. With lengths 100 and 50, a distance of
// 120 gives 1 plus the parameter found 20 units into segment 1. At or beyond the total length the
// result is the segment count.
double BSplineCubic::GetParameterFromWorldDistance(double distance) {
    double start = 0.0;
    for (int k = 0; k < GetSegmentCount(); ++k) {
        BSplineCubicSegment& segment = m_segments[size_t(k)];
        const double end = start + segment.GetWorldLength();
        // The strict comparison passes over zero-length segments and puts a distance exactly on a
        // joint at the start of the next segment.
        if (end > distance) return k + segment.GetSplineParameter(distance - start);
        start = end;
    }
    return double(GetSegmentCount());
}

SplineVector BSplineCubic::GetWorldPosition(double distance) {
    if (m_segments.empty()) return {0.0, 0.0, 0.0};
    const double u = GetParameterFromWorldDistance(distance);
    const int k = int(u);
    // k equals the segment count when the distance reaches the end, and there is no segment with
    // that index, so the last point is used instead.
    if (k < GetSegmentCount()) return m_segments[size_t(k)].GetWorldPosition(u - k);
    return m_segments.back().GetWorldPosition(1.0);
}

SplineVector BSplineCubic::GetTangent(double distance) {
    if (m_segments.empty()) return {0.0, 0.0, 0.0};
    const double u = GetParameterFromWorldDistance(distance);
    const int k = int(u);
    if (k < GetSegmentCount()) return m_segments[size_t(k)].GetTangent(u - k);
    return m_segments.back().GetTangent(1.0);
}

double BSplineCubic::GetWorldRollFromParameter(double u) const {
    if (m_rolls.empty()) return 0.0;
    const double k = std::trunc(u);
    if (k >= 0.0 && k < double(GetSegmentCount())) {
        const double t = u - k;
        // Index k + 1 exists because there is one more roll than segments. Rolls are blended as
        // plain numbers with no angle wrapping: 10 and 30 at t = 0.25 give 15.
        return m_rolls[size_t(k)] * (1.0 - t) + m_rolls[size_t(k) + 1] * t;
    }
    return k < 0.0 ? m_rolls.front() : m_rolls.back();
}

double BSplineCubic::GetWorldRollFromDistance(double distance) {
    return GetWorldRollFromParameter(GetParameterFromWorldDistance(distance));
}

// Returns the part between two joints, in either order, as a new spline. For joints 1 to 3 it
// takes segments 1 and 2 with rolls 1, 2 and 3. The whole range, or a spline with fewer than two
// segments, gives a plain copy.
BSplineCubic BSplineCubic::GetSubSpline(int startJoint, int endJoint) const {
    const int count = GetSegmentCount();
    // The -1 has to be resolved before the swap, or it would be taken as the smaller joint and
    // become the start.
    if (endJoint == -1) endJoint = count;
    if (endJoint < startJoint) std::swap(startJoint, endJoint);
    if ((startJoint == 0 && endJoint == count) || count < 2) return *this;
    TVK_ASSERT_MSG(startJoint < count, "%s: startJoint may not be the end of the spline.", "GetSubSpline");
    TVK_ASSERT_MSG(startJoint != endJoint, "%s: startJoint may not equal endJoint.", "GetSubSpline");
    startJoint = std::clamp(startJoint, 0, count - 1);
    endJoint = std::clamp(endJoint, 0, count);
    BSplineCubic result;
    result.m_segments.push_back(m_segments[size_t(startJoint)]);
    result.m_rolls = {m_rolls[size_t(startJoint)], m_rolls[size_t(startJoint) + 1]};
    for (int i = startJoint + 1; i < endJoint; ++i) {
        const BSplineCubicSegment& s = m_segments[size_t(i)];
        // Only the end and incoming control are passed on. AddSegment derives the outgoing control
        // by mirroring, which matches the source as long as its joints are mirrored.
        result.AddSegment(s.GetControlPoint(3), s.GetControlPoint(2), m_rolls[size_t(i) + 1]);
    }
    return result;
}

void BSplineCubic::DumpSpline(const char* name) const {
    if (!Camera::m_debugCameraEffects) return;
    const auto fine = [](const SplineVector& p) { return CoordFine(0, p).ToString(); };
    LOG_DEBUG("=== START %s Spline Dump ===", name);
    std::string line = "Spline Dump 1.0 [" + std::string(name) + "]: ";
    for (int joint = 0; joint <= GetSegmentCount() && !m_segments.empty(); ++joint) {
        line += joint == 0 ? ": (" : ", (";
        line += std::to_string(joint) + "=" + fine(GetControlPoint(joint, true)) + ")";
    }
    LOG_DEBUG("%s", line.c_str());
    for (const double step : {0.25, 0.10}) {
        line = std::string(step == 0.25 ? "Spline Dump .25 [" : "Spline Dump .10 [") + name + "]: ";
        char text[32];
        // Rounds rather than truncates because 0.10 is not exact in binary and the quotient could
        // fall just under a whole number. Two segments give 8 steps at .25 and 20 at .10, each
        // with one extra sample for the end point.
        const int samples = int(std::lround(GetSegmentCount() / step));
        for (int i = 0; i <= samples; ++i) {
            // Multiplying by the index keeps rounding errors from building up as they would with
            // repeated addition.
            const double u = i * step;
            std::snprintf(text, sizeof(text), "%g", u);
            line += i == 0 ? ": (" : ", (";
            line += std::string(text) + "=" + fine(GetWorldPositionFromParameter(u)) + ")";
        }
        LOG_DEBUG("%s", line.c_str());
    }
    LOG_DEBUG("==== END %s Spline Dump ====", name);
}

}  // namespace tvk::game
