#pragma once
// Writers of the newer engine's older-format animation records: the skeleton
// record (transforms with their labels, joints with one bind record per
// pose, the ORIGIN transforms' joints) and the frame record (version,
// skeleton id, one flag byte per transform, then the values). Key-frame
// records are EncodeKeyFrameFile's (anim_encoder.h).
#include <array>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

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

}  // namespace tvk::cachegen
