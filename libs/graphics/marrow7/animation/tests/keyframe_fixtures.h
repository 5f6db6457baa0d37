#pragma once
// Test support: key-frame animations made from our own encoder's records,
// on small skeletons whose root joint (identity bind) slides along x, so a
// pose and the root's bone matrix both read as one number; the animation
// clock set in ticks; parameters or infos playing them from a time; and
// the check that a provider has nothing to read yet.
#include <gtest/gtest.h>

#include <vector>

#include "cachegen/anim_encoder.h"
#include "graphics/marrow7/animation/animation.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/tests/animation_fixtures.h"
#include "math/matrix/matrix43.h"

namespace tvk::test {

constexpr int64_t kTickNS = graphics::Animation::GetAnimationSampleIntervalNS();
constexpr uint64_t kMsNS = 1000000;

// Skeleton `id` of `joints` chained joints (the root at the origin, each
// child one up from its parent) and one ORIGIN transform on the root.
inline shared_ptr<graphics::AnimBase> ChainSkeleton(uint32_t id, int joints = 2) {
    cachegen::SkeletonRecord r;
    r.types = {0};
    r.labels = {{0}};
    for (int j = 0; j < joints; ++j) {
        r.joints.push_back({int16_t(j - 1), {cachegen::TranslatedBind(0, j == 0 ? 0.0f : 1.0f, 0)}});
    }
    r.originJoints = {0};
    return MakeSkeleton(r, id);
}

// Ten frames over skeleton `baseId` whose root's translation x runs from 0
// to 10, a unit a frame.
inline cachegen::KeyFrameRecord TenFrameSlide(uint16_t baseId) {
    cachegen::KeyFrameRecord keys;
    keys.baseId = baseId;
    keys.end = 10;
    cachegen::AnimCurveRecord c;
    c.type = 1;
    c.subType = 4;  // translation x
    c.keys = {{0, 0, 1, 1, 1, 1}, {10, 10, 1, 1, 1, 1}};
    keys.curves = {c};
    return keys;
}

// The root's translation x runs linearly from x0 at frame 0 to x1 at the
// last frame; sampled once a frame.
inline shared_ptr<graphics::Animation> SlideAnimation(const shared_ptr<graphics::AnimBase>& skeleton, uint16_t frames,
                                                      float x0, float x1) {
    cachegen::KeyFrameRecord r;
    r.baseId = uint16_t(skeleton->GetID());
    r.end = frames;
    cachegen::AnimCurveRecord c;
    c.type = 1;
    c.index = 0;
    c.subType = 4;  // translation x
    const float slope = (x1 - x0) / float(frames);
    c.keys = {{0, x0, 1, slope, 1, slope}, {int16_t(frames), x1, 1, slope, 1, slope}};
    r.curves = {c};
    return graphics::Animation::Pool::MakeShared(graphics::Animation::MW5Frames(), Array<uint32_t>(),
                                                 Array<graphics::LabelData>(), MakeKeyFrameSet(r, skeleton));
}

// An older-frame animation of one frame over a skeleton that translates
// one label: the animation's highest used bone is that label.
inline shared_ptr<graphics::Animation> OlderAnimation(uint16_t label) {
    cachegen::SkeletonRecord r;
    r.types = {1};
    r.labels = {{label}};
    const shared_ptr<graphics::AnimBase> base = MakeSkeleton(r, 90);
    cachegen::SkeletonFrameRecord f;
    f.flags = {0x01};
    f.values = {5};
    graphics::Animation::MW5Frames frames(1);
    frames[0] = MakeFrame(base, f);
    return graphics::Animation::Pool::MakeShared(frames, Array<uint32_t>{4}, MakeLabels(size_t(label) + 1), nullptr);
}

inline void SetClockNS(uint64_t ns) { *graphics::AnimationManager::Instance().GetTimeNSPtr() = ns; }
inline uint64_t ClockNS() { return graphics::AnimationManager::Instance().GetTimeNS(); }

inline graphics::AnimationInfo InfoFrom(const shared_ptr<graphics::Animation>& animation, int64_t startNS,
                                        int32_t loopLength = -1,
                                        graphics::AnimationLoopBehaviour loop = graphics::AnimationLoopBehaviour::Never) {
    graphics::AnimationInfo info;
    info.m_animation = animation;
    info.m_startTimeNS = startNS;
    info.m_lastUpdateTimeNS = startNS;
    info.m_loopLength = loopLength;
    info.m_loopBehaviour = loop;
    info.m_tweenLastFrameToFirst = false;
    return info;
}

// A provider with nothing to play yet reads no bone transform, moves no
// point and gives no labels.
template <class Provider>
void ExpectNothingToRead(Provider& provider, const math::Matrix44T<float>& model) {
    math::Matrix43T<float> bone;
    math::Vector3T<float> point;
    float labels[8];
    WrapArray<float> view(labels, 8);
    EXPECT_FALSE(provider.GetBoneTransforms(bone, {{0, 0}}, {}, model));
    EXPECT_FALSE(provider.ApplyBoneTransforms(point, {{0, 0}}, {}, model));
    EXPECT_FALSE(provider.GetLabelData(view, {}, graphics::AnimationLabelType::COLOUR_DELTA));
}

}  // namespace tvk::test
