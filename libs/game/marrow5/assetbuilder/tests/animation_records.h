#pragma once
// Test support: config records decoded by their own decoders, and the
// animation sources a store serves for sequences to build from: a skeleton
// (bases group 1, an origin joint and a child), key-frame set 7 sliding its
// root over ten frames, and frame set 3 of two frames translating label 1.
#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "graphics/marrow7/animation/tests/animation_store.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"

namespace tvk::game::test {

template <class T>
shared_ptr<T> Decode(std::vector<uint8_t> bytes, int32_t id) {
    return DecodeRecord<T>(std::move(bytes), id);
}

// A frame of the skeleton below translating label 1 by x.
inline std::vector<uint8_t> LabelFrame(int x) {
    cachegen::SkeletonFrameRecord f;
    f.skeletonId = 1;
    f.flags = {0, 0x01};
    f.values = {x};
    return cachegen::EncodeSkeletonFrame(f);
}

inline void AddAnimationSources(tvk::test::AnimationStore& store) {
    cachegen::SkeletonRecord skeleton;
    skeleton.types = {0, 1};
    skeleton.labels = {{0}, {1}};
    skeleton.joints = {{-1, {cachegen::TranslatedBind(0, 0, 0)}}, {0, {cachegen::TranslatedBind(0, 1, 0)}}};
    skeleton.originJoints = {0};
    store.AddRecord(tvk::test::AnimationStore::kBases, 1, cachegen::EncodeSkeleton(skeleton));
    store.AddRecord(tvk::test::AnimationStore::kKeyFrames, 7, cachegen::EncodeKeyFrameFile(tvk::test::TenFrameSlide(1)));
    store.AddGroup(tvk::test::AnimationStore::kFrames, 3, {{0, LabelFrame(2)}, {1, LabelFrame(4)}});
}

}  // namespace tvk::game::test
