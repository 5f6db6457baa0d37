/*
 * Builds the byte forms of camera splines, spline sequences, camera updates and a few small float
 * records. The spline encoders write straight from their records, and a sequence embeds the bytes
 * of each spline. CameraUpdateWriter instead collects its parts: each chained setter stores its
 * encoded bytes and raises a presence flag where it has one, and Finish then puts everything in
 * the stream's order. Setters can therefore be called in any order, and only the effects keep the
 * order of their calls.
 */
#include "cachegen/camera_encoder.h"

#include "cachegen/config_record_encoder.h"

#include <initializer_list>
#include <utility>

namespace tvk::cachegen {
namespace {

void Vector(ConfigRecordWriter& w, const std::array<float, 3>& v) { w.PFloat(v[0]).PFloat(v[1]).PFloat(v[2]); }

}  // namespace

std::vector<uint8_t> EncodeCameraSpline(const CameraSplineRecord& spline) {
    ConfigRecordWriter w;
    // An override of 0 or more replaces only the written count; the loop below still writes every
    // joint, so the two can be made to disagree.
    const uint32_t count = spline.countOverride >= 0 ? uint32_t(spline.countOverride) : uint32_t(spline.joints.size());
    // Counts below 128 take one byte and larger ones two with the top bit set, so 300 is written
    // as 0x812C.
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
        // A spline without a delay of its own gets 0, which keeps one delay after each spline.
        w.PFloat(i < sequence.delays.size() ? sequence.delays[i] : 0.0f);
    }
    // The profile itself is not written, so the reader has to know it already to expect these
    // speeds. Profile 2 has three floats per entry and profile 3 has two; other profiles have
    // none.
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
    // The inclusive bound gives one joint more than there are segments: 2 segments with step 3 put
    // joints at z 0, 3 and 6, with controls at 1, 4 and 7.
    for (int i = 0; i <= segments; ++i) {
        const float z = float(i) * step;
        spline.joints.push_back({{0, 0, z}, {0, 0, z + step / 3.0f}, 0.0f});
    }
    return spline;
}

namespace {
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    ConfigRecordWriter w;
    for (const float v : values) w.PFloat(v);
    return w.Finish(false);
}
}  // namespace

CameraUpdateWriter& CameraUpdateWriter::LookatMode(uint8_t mode) {
    m_flags1 |= 0x08;
    m_lookatMode = mode;
    return *this;
}
CameraUpdateWriter& CameraUpdateWriter::PositionMode(uint8_t mode) {
    m_flags1 |= 0x10;
    m_positionMode = mode;
    return *this;
}

// Stores a field under its flag bit, so setting the same field twice keeps the last bytes. The
// expansion is several statements ending in a return, so it must be the last thing in a setter and
// cannot be the body of an unbraced if. Commas in the bytes argument need round parentheses around
// them; braces alone would split it into more macro arguments.
#define TVK_CAMERA_FIELD(bit, bytes)            \
    m_flags2 |= uint16_t(1u << (bit));          \
    m_fields2[bit] = bytes;                     \
    return *this

CameraUpdateWriter& CameraUpdateWriter::LookatMaxSpeed(std::array<float, 3> v) { TVK_CAMERA_FIELD(0, Floats({v[0], v[1], v[2]})); }
CameraUpdateWriter& CameraUpdateWriter::PositionMaxSpeed(std::array<float, 3> v) { TVK_CAMERA_FIELD(1, Floats({v[0], v[1], v[2]})); }
CameraUpdateWriter& CameraUpdateWriter::LookatAcceleration(std::array<float, 3> v) { TVK_CAMERA_FIELD(2, Floats({v[0], v[1], v[2]})); }
CameraUpdateWriter& CameraUpdateWriter::PositionAcceleration(std::array<float, 3> v) { TVK_CAMERA_FIELD(3, Floats({v[0], v[1], v[2]})); }
CameraUpdateWriter& CameraUpdateWriter::Planes(float nearPlane, float farPlane) { TVK_CAMERA_FIELD(4, Floats({nearPlane, farPlane})); }
CameraUpdateWriter& CameraUpdateWriter::FieldOfView(float horizontal, float vertical) { TVK_CAMERA_FIELD(5, Floats({horizontal, vertical})); }
CameraUpdateWriter& CameraUpdateWriter::ProjectionMode(uint8_t mode) { TVK_CAMERA_FIELD(6, std::vector<uint8_t>{mode}); }
CameraUpdateWriter& CameraUpdateWriter::Skipped(uint32_t v) { TVK_CAMERA_FIELD(7, ConfigRecordWriter().P4(v).Finish(false)); }
CameraUpdateWriter& CameraUpdateWriter::CollisionFlags(uint8_t flags) { TVK_CAMERA_FIELD(8, std::vector<uint8_t>{flags}); }
// Bit 9 is passed over between this field and the one before because it belongs to the effect
// list.
CameraUpdateWriter& CameraUpdateWriter::AccelerationDistance(uint16_t scale, float factor) {
    TVK_CAMERA_FIELD(10, ConfigRecordWriter().P2(scale).PFloat(factor).Finish(false));
}
CameraUpdateWriter& CameraUpdateWriter::LinearMovementMode(uint8_t mode) { TVK_CAMERA_FIELD(11, std::vector<uint8_t>{mode}); }
CameraUpdateWriter& CameraUpdateWriter::Springs(std::array<float, 3> l, std::array<float, 3> p, float ld, float pd) {
    TVK_CAMERA_FIELD(12, Floats({l[0], l[1], l[2], p[0], p[1], p[2], ld, pd}));
}
CameraUpdateWriter& CameraUpdateWriter::AngularLookatInterpolant(float v) { TVK_CAMERA_FIELD(13, Floats({v})); }
CameraUpdateWriter& CameraUpdateWriter::AngularPositionInterpolant(float v) { TVK_CAMERA_FIELD(14, Floats({v})); }
#undef TVK_CAMERA_FIELD

CameraUpdateWriter& CameraUpdateWriter::Effect(uint8_t operation, uint8_t id, uint8_t kind, std::vector<uint8_t> data) {
    // 0x0200 is bit 9. Unlike the other fields, effects pile up, one entry for each call.
    m_flags2 |= 0x0200;
    std::vector<uint8_t> entry {operation, id};
    // Operation 0 is written as just the operation and id, and the kind and data given with it are
    // dropped: operation 0 with id 7 stores the bytes 0, 7.
    if (operation != 0) {
        entry.push_back(kind);
        entry.insert(entry.end(), data.begin(), data.end());
    }
    m_effects.push_back(std::move(entry));
    return *this;
}
CameraUpdateWriter& CameraUpdateWriter::LookatData(std::vector<uint8_t> bytes) {
    // The flag is raised even for empty bytes, and no length is written, so the reader must know
    // from elsewhere where this block ends.
    m_flags1 |= 0x20;
    m_lookatData = std::move(bytes);
    return *this;
}
CameraUpdateWriter& CameraUpdateWriter::PositionData(std::vector<uint8_t> bytes) {
    m_flags1 |= 0x40;
    m_positionData = std::move(bytes);
    return *this;
}
CameraUpdateWriter& CameraUpdateWriter::Trailing(std::vector<uint8_t> bytes) {
    m_trailing = std::move(bytes);
    return *this;
}

std::vector<uint8_t> CameraUpdateWriter::Finish() const {
    ConfigRecordWriter w;
    // Bit 0x80 announces the second flag word and is worked out here rather than stored. With only
    // FieldOfView set, the first byte is 0x80, the word is 0x0020 and the two floats follow.
    w.P1(uint32_t(m_flags1 | (m_flags2 != 0 ? 0x80 : 0)));
    if (m_flags1 & 0x08) w.P1(m_lookatMode);
    if (m_flags1 & 0x10) w.P1(m_positionMode);
    if (m_flags2 != 0) w.P2(m_flags2);
    // Fields go out by rising bit number, whatever order the setters ran in, with the counted
    // effect list in the place of bit 9.
    for (int bit = 0; bit < 15; ++bit) {
        if (bit == 9) {
            if (m_flags2 & 0x0200) {
                w.P1(uint32_t(m_effects.size()));
                for (const std::vector<uint8_t>& e : m_effects) w.Raw(e);
            }
            continue;
        }
        if (m_flags2 & (1u << bit)) w.Raw(m_fields2[size_t(bit)]);
    }
    if (m_flags1 & 0x20) w.Raw(m_lookatData);
    if (m_flags1 & 0x40) w.Raw(m_positionData);
    // No flag announces the trailing bytes; they simply follow whatever came before.
    w.Raw(m_trailing);
    return w.Finish(false);
}

std::vector<uint8_t> EncodeCameraShake(uint8_t mode, float amplitude, float rate) {
    return ConfigRecordWriter().P1(mode).PFloat(amplitude).PFloat(rate).Finish(false);
}
std::vector<uint8_t> EncodeCameraTilt(float angle) { return Floats({angle}); }
std::vector<uint8_t> EncodeCameraPoint(float x, float y, float z) { return Floats({x, y, z}); }

}  // namespace tvk::cachegen
