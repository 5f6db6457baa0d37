#include "cachegen/camera_encoder.h"

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {
namespace {

void Vector(ConfigRecordWriter& w, const std::array<float, 3>& v) { w.PFloat(v[0]).PFloat(v[1]).PFloat(v[2]); }

}  // namespace

std::vector<uint8_t> EncodeCameraSpline(const CameraSplineRecord& spline) {
    ConfigRecordWriter w;
    const uint32_t count = spline.countOverride >= 0 ? uint32_t(spline.countOverride) : uint32_t(spline.joints.size());
    if (count < 128) w.P1(count);
    else w.P2(count | 0x8000u);
    for (const CameraSplineJoint& j : spline.joints) {
        Vector(w, j.position);
        Vector(w, j.control);
        w.PFloat(j.roll);
    }
    return w.Finish(false);
}

std::vector<uint8_t> EncodeCameraSplineSequence(const CameraSplineSequenceRecord& sequence) {
    ConfigRecordWriter w;
    w.P1(uint32_t(sequence.splines.size()));
    for (size_t i = 0; i < sequence.splines.size(); ++i) {
        w.Raw(EncodeCameraSpline(sequence.splines[i]));
        w.PFloat(i < sequence.delays.size() ? sequence.delays[i] : 0.0f);
    }
    if (sequence.profile == 2 || sequence.profile == 3) {
        for (const CameraSplineSpeeds& s : sequence.speeds) {
            w.PFloat(s.start).PFloat(s.end);
            if (sequence.profile == 2) w.PFloat(s.scale);
        }
    }
    return w.Finish(false);
}

CameraSplineRecord StraightCameraSpline(int segments, float step) {
    // A joint's outgoing control lies a third of a step ahead; the decoder
    // mirrors it into the incoming control of the segment before.
    CameraSplineRecord spline;
    for (int i = 0; i <= segments; ++i) {
        const float z = float(i) * step;
        spline.joints.push_back({{0, 0, z}, {0, 0, z + step / 3.0f}, 0.0f});
    }
    return spline;
}

}  // namespace tvk::cachegen
