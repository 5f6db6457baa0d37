#pragma once
// The camera's server bytes: splines joint by joint, spline sequences with
// their delays and speeds, and (with the camera) whole camera updates.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct CameraSplineJoint {
    std::array<float, 3> position {0, 0, 0};
    std::array<float, 3> control {0, 0, 0};  // the outgoing control
    float roll = 0;
};

struct CameraSplineRecord {
    std::vector<CameraSplineJoint> joints;
    // When set, written as the joint count instead of joints.size().
    int countOverride = -1;
};

struct CameraSplineSpeeds {
    float start = 0;
    float end = 0;
    float scale = 0;  // written only for the gradient profile
};

struct CameraSplineSequenceRecord {
    std::vector<CameraSplineRecord> splines;
    std::vector<float> delays;  // one per spline
    // 2 writes start, end and scale per spline, 3 start and end, others none.
    int profile = 2;
    std::vector<CameraSplineSpeeds> speeds;
};

// The joint count (1 byte below 128, else 2 with the top bit), then per joint
// position, outgoing control and roll as big-endian floats.
std::vector<uint8_t> EncodeCameraSpline(const CameraSplineRecord& spline);
// Count byte, each spline followed by its delay, then the profile's speeds.
std::vector<uint8_t> EncodeCameraSplineSequence(const CameraSplineSequenceRecord& sequence);

// A straight spline of `segments` segments along z, `step` fine units each,
// with controls at a third and two thirds of every step.
CameraSplineRecord StraightCameraSpline(int segments, float step);

// One camera update: flags1, the fields its bits and flags2 name, in the
// order the camera reads them, then the look-at and position managers' data.
class CameraUpdateWriter {
public:
    explicit CameraUpdateWriter(bool clientControlled) : m_flags1(clientControlled ? 1 : 0) {}
    CameraUpdateWriter& LookatMode(uint8_t mode);
    CameraUpdateWriter& PositionMode(uint8_t mode);
    CameraUpdateWriter& LookatMaxSpeed(std::array<float, 3> v);
    CameraUpdateWriter& PositionMaxSpeed(std::array<float, 3> v);
    CameraUpdateWriter& LookatAcceleration(std::array<float, 3> v);
    CameraUpdateWriter& PositionAcceleration(std::array<float, 3> v);
    CameraUpdateWriter& Planes(float nearPlane, float farPlane);
    CameraUpdateWriter& FieldOfView(float horizontal, float vertical);
    CameraUpdateWriter& ProjectionMode(uint8_t mode);
    CameraUpdateWriter& Skipped(uint32_t fourBytes);
    CameraUpdateWriter& CollisionFlags(uint8_t flags);
    // An effect entry: operation 0 removes (no kind or data follow).
    CameraUpdateWriter& Effect(uint8_t operation, uint8_t id, uint8_t kind = 0, std::vector<uint8_t> data = {});
    CameraUpdateWriter& AccelerationDistance(uint16_t scale, float factor);
    CameraUpdateWriter& LinearMovementMode(uint8_t mode);
    CameraUpdateWriter& Springs(std::array<float, 3> lookat, std::array<float, 3> position, float lookatDamping,
                                float positionDamping);
    CameraUpdateWriter& AngularLookatInterpolant(float v);
    CameraUpdateWriter& AngularPositionInterpolant(float v);
    CameraUpdateWriter& LookatData(std::vector<uint8_t> bytes);
    CameraUpdateWriter& PositionData(std::vector<uint8_t> bytes);
    // Raw bytes appended after everything (a trailing fault).
    CameraUpdateWriter& Trailing(std::vector<uint8_t> bytes);
    std::vector<uint8_t> Finish() const;

private:
    uint8_t m_flags1;
    uint16_t m_flags2 = 0;
    uint8_t m_lookatMode = 0, m_positionMode = 0;
    std::vector<std::vector<uint8_t>> m_fields2 = std::vector<std::vector<uint8_t>>(15);  // by flags2 bit
    std::vector<std::vector<uint8_t>> m_effects;
    std::vector<uint8_t> m_lookatData, m_positionData, m_trailing;
};

// The shake (mode, amplitude, rate) and tilt (angle) forms of an effect.
std::vector<uint8_t> EncodeCameraShake(uint8_t mode, float amplitude, float rate);
std::vector<uint8_t> EncodeCameraTilt(float angle);
// The point managers' form (three floats).
std::vector<uint8_t> EncodeCameraPoint(float x, float y, float z);

}  // namespace tvk::cachegen
