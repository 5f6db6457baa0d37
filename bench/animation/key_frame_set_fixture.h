#pragma once
// Key-frame sets ending at frame 300 for the sampling benchmarks, a key every
// 15 frames on every curve: one of 40 joints with six curves a joint, which
// the newer engine's animations sample, and one of 40 groups of translate,
// rotate and scale transforms with three curves each, which the sequences
// sample into older-style frames.
#include <cstdlib>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "tvl/shared_ptr.h"

namespace tvk::bench {

constexpr int kSampledJoints = 40;
constexpr int kSampledEnd = 300;

inline shared_ptr<graphics::AnimBase> ChainSkeleton(int joints) {
    cachegen::SkeletonRecord r;
    r.types = {0, 7, 5};
    r.labels = {{0}, {1, 2}, {3}};
    for (int j = 0; j < joints; ++j) {
        r.joints.push_back({int16_t(j - 1), {cachegen::TranslatedBind(0, float(j), 0)}});
    }
    r.originJoints = {0};
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeleton(r);
    Packet packet(bytes);
    return graphics::AnimBase::Pool::MakeShared(1u, packet);
}

// An origin and its translate, rotate and scale transforms a joint.
inline shared_ptr<graphics::AnimBase> TransformSkeleton(int joints) {
    cachegen::SkeletonRecord r;
    for (int j = 0; j < joints; ++j) {
        for (uint8_t type : {0, 1, 2, 3}) {
            r.types.push_back(type);
            r.labels.push_back({uint16_t(j)});
        }
        r.joints.push_back({int16_t(j - 1), {cachegen::TranslatedBind(0, float(j), 0)}});
        r.originJoints.push_back(int16_t(j));
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeSkeleton(r);
    Packet packet(bytes);
    return graphics::AnimBase::Pool::MakeShared(2u, packet);
}

// A curve of `index` in slot `sub`, keyed every 15 frames to the end.
inline cachegen::AnimCurveRecord SampledCurve(uint8_t type, int index, uint8_t sub) {
    cachegen::AnimCurveRecord c;
    c.type = type;
    c.index = int16_t(index);
    c.subType = sub;
    c.weighted = sub % 2;
    for (int k = 0; k <= kSampledEnd; k += 15) c.keys.push_back({int16_t(k), float((k * sub + index) % 17), 3, 1, 4, -1});
    return c;
}

inline shared_ptr<graphics::AnimKeyFrameSet> ParseSampledSet(const cachegen::KeyFrameRecord& record,
                                                             const shared_ptr<graphics::AnimBase>& skeleton) {
    static CaskEmptyResourceProvider provider;
    static const CaskArchiveSettings archive(56, &Priority::HIGH, 0, false, &EncodeType::NONE, false,
                                             CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    const shared_ptr<graphics::AnimKeyFrameSet> set =
        graphics::AnimKeyFrameSet::Pool::MakeShared(1u, provider, archive, archive);
    const std::vector<uint8_t> bytes = cachegen::EncodeKeyFrameFile(record);
    Packet packet(bytes);
    if (!set->ParseRecord(packet, skeleton)) std::abort();
    return set;
}

inline shared_ptr<graphics::AnimKeyFrameSet> MakeSampledKeyFrameSet() {
    cachegen::KeyFrameRecord record;
    record.end = kSampledEnd;
    for (int j = 0; j < kSampledJoints; ++j) {
        for (uint8_t sub : {1, 2, 3, 4, 5, 6}) record.curves.push_back(SampledCurve(1, j, sub));
    }
    return ParseSampledSet(record, ChainSkeleton(kSampledJoints));
}

inline shared_ptr<graphics::AnimKeyFrameSet> MakeSampledTransformKeyFrameSet() {
    constexpr uint8_t kOther = 5;  // a transform's own curves, three components
    cachegen::KeyFrameRecord record;
    record.end = kSampledEnd;
    for (int t = 0; t < kSampledJoints * 4; ++t) {
        if (t % 4 == 0) continue;  // origins carry no curves
        for (uint8_t sub : {1, 2, 3}) record.curves.push_back(SampledCurve(kOther, t, sub));
    }
    return ParseSampledSet(record, TransformSkeleton(kSampledJoints));
}

}  // namespace tvk::bench
