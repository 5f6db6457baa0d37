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
    cachegen::TransitionRecord t;
    t.from = from;
    t.to = to;
    t.variable = variable;
    t.value = value;
    t.timeNS = timeNS;
    return t;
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

}  // namespace tvk::test
