#pragma once
// Writers of the skeletal animation files: the animation base (transform
// types, their labels and an optional skeleton of full-form joints) and the
// key-frame file (header and curves with their keys), the frames of label
// animation, and the newer engine's skeleton and frame records.
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct AnimJointRecord {
    int16_t parent = -1;
    // Per bind pose: the local bind matrix in row order.
    std::vector<std::array<float, 16>> binds;
};

struct AnimBaseRecord {
    std::vector<uint8_t> types;
    std::vector<std::vector<uint8_t>> labels;
    // Written only when there are joints (the joint count, the format byte
    // = bind-pose count, then the joints).
    std::vector<AnimJointRecord> joints;
    uint8_t bindCount = 1;
};

struct AnimKeyRecord {
    int16_t time = 0;
    float value = 0, inX = 1, inY = 0, outX = 1, outY = 0;
};

struct AnimCurveRecord {
    uint8_t type = 1;
    int index = 0;
    // Two-byte form of the target index even when one byte would do.
    bool wideIndex = false;
    uint8_t subType = 1;
    uint8_t kind = 0, preInfinity = 0, postInfinity = 0, weighted = 0;
    std::vector<AnimKeyRecord> keys;
};

struct KeyFrameRecord {
    uint8_t version = 1;
    uint16_t baseId = 0;
    uint16_t start = 0, end = 0;
    uint8_t bind = 0;
    std::vector<AnimCurveRecord> curves;
};

// A label-animation frame: base id, one flag byte per transform (bits 1, 2
// and 4 name the x, y and z values present), then the values as signed
// smarts in order; `trailing` bytes are appended after them.
struct AnimFrameRecord {
    uint16_t baseId = 0;
    std::vector<uint8_t> flags;
    std::vector<int> values;
    std::vector<uint8_t> trailing;
};

// The newer engine's skeleton record (transforms with their labels, joints
// with one bind record per pose, the ORIGIN transforms' joints) and its
// frame record (version, skeleton id, one flag byte per transform, then the
// values); its key-frame records are EncodeKeyFrameFile's.
struct SkeletonJointRecord {
    int16_t parent = -1;
    // Per bind pose: the local bind matrix row by row (the identity when a
    // pose is not given) and the three further floats.
    std::vector<std::array<float, 16>> binds;
    std::array<float, 3> extra{0.0f, 0.0f, 0.0f};
};

struct SkeletonRecord {
    std::vector<uint8_t> types;
    std::vector<std::vector<uint16_t>> labels;  // one list per transform
    uint8_t skippedFill = 0;                   // the 3T bytes the reader skips
    uint8_t poseCount = 1;
    std::vector<SkeletonJointRecord> joints;
    std::vector<int16_t> originJoints;
};

struct SkeletonFrameRecord {
    uint8_t version = 1;
    uint16_t skeletonId = 0;
    std::vector<uint8_t> flags;  // one per transform: bits 0-2 name x, y, z; bits 3-4 the tween flags
    std::vector<int> values;     // signed smarts, in order
    std::vector<uint8_t> trailing;
};

std::vector<uint8_t> EncodeSkeleton(const SkeletonRecord& record);
std::vector<uint8_t> EncodeSkeletonFrame(const SkeletonFrameRecord& record);
// The identity bind matrix moved by (x, y, z).
std::array<float, 16> TranslatedBind(float x, float y, float z);

std::vector<uint8_t> EncodeAnimFrame(const AnimFrameRecord& record);
std::vector<uint8_t> EncodeAnimBase(const AnimBaseRecord& record);
std::vector<uint8_t> EncodeKeyFrameFile(const KeyFrameRecord& record);

}  // namespace tvk::cachegen
