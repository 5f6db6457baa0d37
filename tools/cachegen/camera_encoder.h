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

}  // namespace tvk::cachegen
