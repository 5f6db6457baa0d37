// Animation state providers updated once a frame: state machines whose state
// is a two-node blend of two key-frame animations, for 100 and 1000 entities
// of 50 to 100 joints, against a plain loop blending the same joint floats
// (rotation, translation and scale of every joint of both poses).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "cask/store/cask_empty_resource_provider.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_state_machine.h"
#include "support/baseline.h"

namespace {

using namespace tvk::graphics;
using tvk::shared_ptr;

// Serves as the record's end, the time of the second key and an argument of the animation
// parameters, so the three stay in step.
constexpr uint16_t kFrames = 60;

// Builds a single chain: joint j names j - 1 as its parent, which gives the first joint -1 for
// none. The first joint is bound with no offset and each later one with an offset of 1.
shared_ptr<AnimBase> Skeleton(uint32_t id, int joints) {
    tvk::cachegen::SkeletonRecord r;
    r.types = {0};
    r.labels = {{0}};
    for (int j = 0; j < joints; ++j) {
        r.joints.push_back({int16_t(j - 1), {tvk::cachegen::TranslatedBind(0, j == 0 ? 0.0f : 1.0f, 0)}});
    }
    r.originJoints = {0};
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSkeleton(r);
    tvk::Packet packet(bytes);
    return AnimBase::Pool::MakeShared(id, packet);
}

// Every joint turns and slides a little over the frames.
shared_ptr<Animation> Motion(const shared_ptr<AnimBase>& skeleton, int joints, float amount) {
    tvk::cachegen::KeyFrameRecord record;
    // The id is the joint count passed by the benchmark, 50 to 100, so narrowing it to 16 bits
    // loses nothing.
    record.baseId = uint16_t(skeleton->GetID());
    record.end = kFrames;
    for (int j = 0; j < joints; ++j) {
        // Two curves a joint, so a skeleton of 50 joints gets 100 curves.
        for (uint8_t sub : {1, 4}) {
            tvk::cachegen::AnimCurveRecord c;
            c.type = 1;
            c.index = j;
            c.subType = sub;
            // Two keys are enough: the value goes from 0 at frame 0 to amount at frame 60.
            // Different amounts therefore give different poses at the same frame.
            c.keys = {{0, 0, 1, 0, 1, 0}, {int16_t(kFrames), amount, 1, 0, 1, 0}};
            record.curves.push_back(c);
        }
    }
    // Static, so that the provider and the settings outlive every set constructed with them,
    // including sets that stay alive after this function returns.
    static tvk::CaskEmptyResourceProvider provider;
    static const tvk::CaskArchiveSettings archive(56, &tvk::Priority::HIGH, 0, false, &tvk::EncodeType::NONE, false,
                                                  tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED, "");
    const shared_ptr<AnimKeyFrameSet> set =
        AnimKeyFrameSet::Pool::MakeShared(skeleton->GetID(), provider, archive, archive);
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeKeyFrameFile(record);
    tvk::Packet packet(bytes);
    // A set that failed to parse would leave nothing valid to animate, so the run stops here.
    if (!set->ParseRecord(packet, skeleton)) std::abort();
    return Animation::Pool::MakeShared(Animation::MW5Frames(), tvk::Array<uint32_t>(), tvk::Array<LabelData>(), set);
}

// One skeleton size with its two motions. Entities of the same size share these animations and own
// only their machine and weight.
struct Kind {
    int joints;
    shared_ptr<Animation> walk, run;
};

// The blend node is given the address of blend, so an entity must not move once its machine is
// built. That is why the vector holds entities by pointer: growing it moves the pointers and
// leaves the floats where they are.
struct Entity {
    std::unique_ptr<AnimationStateMachine> machine;
    float blend = 0.5f;
};

void ProvidersThroughATwoNodeBlend(benchmark::State& state) {
    AnimationManager::Create();
    // Writing through this pointer is how the benchmark moves the manager's time; the machines are
    // later updated from the current time, with no time passed in.
    uint64_t* clock = AnimationManager::Instance().GetTimeNSPtr();
    *clock = 1000000000;
    std::vector<Kind> kinds;
    // Six sizes: 50, 60, 70, 80, 90 and 100 joints. Amounts 1 and 3 keep the two motions apart, so
    // blending them has a real difference to work on.
    for (int joints = 50; joints <= 100; joints += 10) {
        const shared_ptr<AnimBase> skeleton = Skeleton(uint32_t(joints), joints);
        kinds.push_back({joints, Motion(skeleton, joints, 1.0f), Motion(skeleton, joints, 3.0f)});
    }
    const size_t count = size_t(state.range(0));
    std::vector<std::unique_ptr<Entity>> entities;
    for (size_t i = 0; i < count; ++i) {
        // Sizes are dealt out in turn, so entities 0 and 6 both have 50 joints and the load is
        // nearly even across sizes.
        const Kind& kind = kinds[i % kinds.size()];
        auto entity = std::make_unique<Entity>();
        // Weights cycle through 0.0, 0.1 up to 0.9. This is set before the node below receives the
        // address.
        entity->blend = float(i % 10) / 10.0f;
        // Each call makes new parameters around a shared animation, so no two leaves share a
        // parameters object.
        const auto leaf = [](const shared_ptr<Animation>& animation) {
            return std::make_unique<OwnedAnimationBlendTreeNode>(AnimationParameters::Pool::MakeUnique(
                animation, AnimationLoopBehaviour::Always, 0, 0, false, kFrames, 99, false));
        };
        AnimationStateResourceList resources;
        resources.SetAllConstructed();
        AnimationStateMachine::States states;
        states.push_back(AnimState::Pool::MakeUnique(std::make_unique<TwoNodeBlendTreeNode<float>>(
                                                         0.0f, 1.0f, &entity->blend, leaf(kind.walk), leaf(kind.run)),
                                                     std::move(resources)));
        entity->machine = std::make_unique<AnimationStateMachine>(std::move(states),
                                                                  std::vector<AnimationStateMachine::TransitionInfo>(),
                                                                  0u, shared_ptr<AnimationResourceManager>());
        // The first update happens here, so its cost stays out of the measured rounds.
        entity->machine->Update(0);
        entities.push_back(std::move(entity));
    }
    // The same joint floats, blended by hand.
    struct Plain {
        std::vector<JointPose> a, b, out;
        float w;
    };
    std::vector<Plain> plain;
    for (size_t i = 0; i < count; ++i) {
        const Kind& kind = kinds[i % kinds.size()];
        // Copies sample 3 of both motions into vectors of the entity's own, so the baseline also
        // walks separate memory for every entity. The inner loop runs over the output's size, so
        // both poses must hold at least that many joints.
        plain.push_back({std::vector<JointPose>(kind.walk->GetKeyFrameSample(3).PoseView().begin(),
                                                kind.walk->GetKeyFrameSample(3).PoseView().end()),
                         std::vector<JointPose>(kind.run->GetKeyFrameSample(3).PoseView().begin(),
                                                kind.run->GetKeyFrameSample(3).PoseView().end()),
                         std::vector<JointPose>(size_t(kind.joints)), entities[i]->blend});
    }
    const tvk::Array<LabelData> labels;
    const tvk::math::Matrix44T<float> model = tvk::math::Matrix44T<float>::IDENTITY;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            *clock += 7000000;  // a frame, never on a sample
            // The clock is advanced once, before the loop, so all entities in a round are updated
            // at the same time.
            for (const auto& entity : entities) entity->machine->UpdateFromCurrentTime(labels, model);
            benchmark::DoNotOptimize(entities.front()->machine.get());
        },
        [&] {
            for (Plain& p : plain) {
                for (size_t j = 0; j < p.out.size(); ++j) {
                    const JointPose& a = p.a[j];
                    const JointPose& b = p.b[j];
                    JointPose& o = p.out[j];
                    o.m_translation = a.m_translation + (b.m_translation - a.m_translation) * p.w;
                    o.m_scale = a.m_scale + (b.m_scale - a.m_scale) * p.w;
                    // A quaternion and its negation are the same rotation. Flipping the second one
                    // when the dot product is negative makes the blend take the shorter way round.
                    const float sign = a.m_rotation.Dot(b.m_rotation) < 0 ? -1.0f : 1.0f;
                    o.m_rotation = a.m_rotation * (1 - p.w) + b.m_rotation * (sign * p.w);
                    // A weighted sum of two unit quaternions is generally shorter than unit
                    // length, so it must be scaled back to be a rotation again.
                    o.m_rotation.Normalise();
                }
                benchmark::DoNotOptimize(p.out.data());
            }
        });
    state.SetItemsProcessed(state.iterations() * int64_t(count));  // entities updated
}
BENCHMARK(ProvidersThroughATwoNodeBlend)->ArgName("entities")->Arg(100)->Arg(1000);

}  // namespace
