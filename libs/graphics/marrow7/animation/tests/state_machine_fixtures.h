#pragma once
// Test support for state systems: descriptions read from records our own
// encoder writes, and the entity side's resource manager standing in for
// the game's: it hands out parameters over ready animations, by sequence
// id, once a test lets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "cachegen/state_system_encoder.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"

namespace tvk::test {

class ReadyAnimations final : public graphics::AnimationResourceManager {
public:
    void Update() override {
        if (!m_ready) return;
        for (graphics::AnimationStateResourceList* list : m_lists) {
            for (graphics::AnimationResource& resource : list->GetResources()) {
                if (resource.Constructed()) continue;
                const graphics::AnimationDescriptor& d = resource.GetDescription();
                auto parameters = graphics::AnimationParameters::Pool::MakeUnique(
                    m_animations[d.GetSeqID()], d.GetLoopBehaviour(), 0, 0, false, d.GetLoopLength(), 99,
                    d.GetTweenLastFrameToFirst());
                parameters->SetOnFinishedCallback(d.GetOnFinishedCallback());
                resource.Construct(std::move(parameters));
            }
            list->SetAllConstructed();
        }
    }
    void RequestResources(graphics::AnimationStateResourceList& list) override {
        ++m_requests;
        if (std::find(m_lists.begin(), m_lists.end(), &list) == m_lists.end()) m_lists.push_back(&list);
    }

    std::map<int32_t, shared_ptr<graphics::Animation>> m_animations;
    bool m_ready = true;
    int m_requests = 0;
    std::vector<graphics::AnimationStateResourceList*> m_lists;
};

inline cachegen::StateRecord AnimationState(const std::string& name, int32_t seq) {
    cachegen::StateRecord s;
    s.name = name;
    s.animationType = 1;
    s.animation.seqId = seq;
    s.animation.loopBehaviour = 1;
    return s;
}

inline cachegen::StateRecord TreeState(const std::string& name, int32_t seq) {
    cachegen::StateRecord s;
    s.name = name;
    s.animationType = 2;
    s.tree.type = 0;
    s.tree.animation.seqId = seq;
    s.tree.animation.loopBehaviour = 1;
    return s;
}

inline cachegen::StateRecord EmptyState(const std::string& name) {
    cachegen::StateRecord s;
    s.name = name;
    return s;
}

// A condition "variable == value" with a cross-fade time.
inline cachegen::TransitionRecord When(const std::string& from, const std::string& to, const std::string& variable,
                                       uint32_t value, uint64_t timeNS) {
    return {.from = from, .to = to, .timeNS = timeNS, .variable = variable, .value = value};
}

inline shared_ptr<graphics::AnimationStateMachineProvider> Describe(const cachegen::StateSystemRecord& record) {
    const std::vector<uint8_t> bytes = cachegen::EncodeStateSystem(record);
    Packet packet(bytes);
    shared_ptr<graphics::AnimationStateMachineProvider> description =
        graphics::AnimationStateSystemDescriptor::FromPacket(packet);
    EXPECT_NE(description, nullptr);
    return description;
}

inline shared_ptr<graphics::AnimationStateMachineProvider> Describe(const cachegen::StateMachineRecord& machine) {
    cachegen::StateSystemRecord record;
    record.machine = machine;
    return Describe(record);
}

// A fixture for machines over slides of a one-joint chain: the animation
// manager made and the clock at 1 s, slide 1 standing at 0 and slide 2 at
// 10, and a "Mode" variable from 0 to 10. Machine is a state machine or a
// state system: the two tick and sample alike.
template <class Machine>
class SlideMachineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        graphics::AnimationManager::Create();
        SetClockNS(1000 * kMsNS);
        m_skeleton = ChainSkeleton(1);
        m_resources->m_animations[1] = SlideAnimation(m_skeleton, 100, 0, 0);
        m_resources->m_animations[2] = SlideAnimation(m_skeleton, 100, 10, 10);
        m_variables.AddUintVariable("Mode", 0, 10, 0);
    }
    void TearDown() override { SetClockNS(0); }

    // One tick: the machine, then the entity's manager builds what it can.
    void Tick(Machine& machine) {
        machine.Update(m_tick++);
        m_resources->Update();
    }
    // A frame at a time on the clock, sampled without labels at the origin.
    static void Frame(Machine& machine, uint64_t atNS) {
        SetClockNS(atNS);
        machine.UpdateFromCurrentTime(Array<graphics::LabelData>(), math::Matrix44T<float>::IDENTITY);
    }

    shared_ptr<graphics::AnimBase> m_skeleton;
    shared_ptr<ReadyAnimations> m_resources = tvk::make_shared<ReadyAnimations>();
    graphics::VariableList m_variables;
    unsigned m_tick = 0;
};

}  // namespace tvk::test
