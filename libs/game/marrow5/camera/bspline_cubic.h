#pragma once
// Cubic Bezier splines for cinematic camera moves: segments joined with
// continuous tangents, a roll angle at every joint, and per-segment arc-length
// tables so that positions can be asked for by travelled distance. Tables and
// derivatives are measured lazily and dropped when a control point moves.
#include <array>
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "math/vector/vector3.h"

namespace tvk::game {

using SplineVector = math::Vector3T<double>;

// Three big-endian floats x, y, z, as the camera's server bytes send points.
inline SplineVector ReadSplineVector(PacketView& packet) {
    const float x = packet.gFloat();
    const float y = packet.gFloat();
    const float z = packet.gFloat();
    return {x, y, z};
}
inline SplineVector ToSplineVector(const math::Vector3T<float>& v) { return {v.x, v.y, v.z}; }

// The derivative of a cubic segment: a quadratic Bezier curve.
class BSplineQuadraticSegment {
public:
    void Reset() { m_controlPoints = {}; }
    bool IsValid() const;
    SplineVector GetWorldPosition(double t) const;
    std::array<SplineVector, 3>& ControlPoints() { return m_controlPoints; }

private:
    std::array<SplineVector, 3> m_controlPoints {};
};

class BSplineCubicSegment {
public:
    BSplineCubicSegment() = default;
    BSplineCubicSegment(const math::Vector3T<float>& p0, const math::Vector3T<float>& p1,
                        const math::Vector3T<float>& p2, const math::Vector3T<float>& p3);
    BSplineCubicSegment(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2, const SplineVector& p3);
    // Four points of three big-endian floats; a short packet leaves it failed.
    explicit BSplineCubicSegment(PacketView& packet);
    // A copy keeps the control points only: it is measured again when asked.
    BSplineCubicSegment(const BSplineCubicSegment& other) : m_controlPoints(other.m_controlPoints) {}
    BSplineCubicSegment& operator=(const BSplineCubicSegment& other);
    BSplineCubicSegment(BSplineCubicSegment&& other) noexcept : m_controlPoints(other.m_controlPoints) {}
    BSplineCubicSegment& operator=(BSplineCubicSegment&& other) noexcept { return *this = other; }

    const SplineVector& GetControlPoint(int i) const { return m_controlPoints[size_t(i)]; }
    void SetControlPoint(int i, const SplineVector& v);
    void Dirty();

    SplineVector GetWorldPosition(double t) const;
    SplineVector GetTangent(double t);
    void CalculateHodograph();
    double GetWorldLength();
    // Distance travelled from the start at local parameter t, and back.
    double GetPartialLength(double t);
    double GetSplineParameter(double distance);
    size_t GetSampleCount() { GetWorldLength(); return m_arcLengths.size(); }
    const std::vector<double>& GetArcLengthTable() { GetWorldLength(); return m_arcLengths; }

private:
    void CalculateWorldLength();

    std::array<SplineVector, 4> m_controlPoints {};
    std::vector<double> m_arcLengths;
    double m_worldLength = -1.0;
    BSplineQuadraticSegment m_hodograph;
};

class BSplineCubic {
public:
    BSplineCubic() = default;
    BSplineCubic(const math::Vector3T<float>& p0, const math::Vector3T<float>& p1, const math::Vector3T<float>& p2,
                 const math::Vector3T<float>& p3, double roll0, double roll1);
    BSplineCubic(const SplineVector& p0, const SplineVector& p1, const SplineVector& p2, const SplineVector& p3,
                 double roll0, double roll1);
    BSplineCubic(const std::array<SplineVector, 4>& points, double roll0, double roll1);
    // Decodes at once; Ok() tells whether the bytes were a whole spline.
    explicit BSplineCubic(PacketView& packet) { m_ok = Decode(packet); }

    // Joint count (1 or 2 bytes), then per joint its position, its outgoing
    // control (three floats each) and its roll. A count below 2 or more joints
    // than the bytes hold is refused before a joint is read: the spline is
    // left empty and false returned.
    bool Decode(PacketView& packet);
    bool Ok() const { return m_ok; }

    // Appends a segment from the last joint to `end`; its outgoing control
    // mirrors the last incoming one, so the tangent stays continuous.
    void AddSegment(const SplineVector& end, const SplineVector& incomingControl, double roll);
    void Clear();

    int GetSegmentCount() const { return int(m_segments.size()); }
    BSplineCubicSegment& GetSegment(int i) { return m_segments[size_t(i)]; }
    const std::vector<double>& GetRolls() const { return m_rolls; }
    SplineVector GetControlPoint(int joint, bool isPosition) const;
    // Moving a joint's position moves its handles with it; moving a control
    // mirrors the opposite handle.
    void SetControlPoint(int joint, bool isPosition, const SplineVector& v);

    SplineVector GetWorldPositionFromParameter(double u) const;
    double GetWorldLength();
    double GetPartialWorldLength(int segments);
    double GetWorldDistanceFromParameter(double u);
    double GetParameterFromWorldDistance(double distance);
    SplineVector GetWorldPosition(double distance);
    SplineVector GetTangent(double distance);
    double GetWorldRollFromParameter(double u) const;
    double GetWorldRollFromDistance(double distance);
    // The joints from start to end (-1: the last) as a spline of their own.
    BSplineCubic GetSubSpline(int startJoint, int endJoint) const;
    // Debug-level dump of joints and samples while camera debugging is on.
    void DumpSpline(const char* name) const;

private:
    std::vector<BSplineCubicSegment> m_segments;
    std::vector<double> m_rolls;
    bool m_ok = true;
};

}  // namespace tvk::game
