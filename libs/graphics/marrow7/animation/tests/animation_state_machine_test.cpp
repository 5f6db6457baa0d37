// State machines made from records: nothing plays until every state's
// animations are built, transitions in order and not while one runs,
// cross-fades (of no length too), states with nothing to play, and what the
// description may get wrong.
#include "graphics/marrow7/animation/asm/animation_state_machine.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "graphics/marrow7/animation/tests/state_machine_fixtures.h"
#include "hal/http/json_response.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

using test::kMsNS;
// These two are passed to updates on the pool as well, and at namespace scope they outlast any
// update still running there.
const Array<LabelData> kNoLabels;
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

// Builds on the slide fixture, whose animations 1 and 2 hold the root at x = 0 and x = 10. Nearly
// every pose check below rests on that: a read of 0 or 10 names the animation playing, and 5 means
// a fade half way between them.
class StateMachineTest : public test::SlideMachineFixture<AnimationStateMachine> {
protected:
    void SetUp() override {
        // Has to come first, as the skeleton and the resources used on the next lines are set up
        // by the base fixture.
        SlideMachineFixture::SetUp();
        m_resources->m_animations[3] = test::SlideAnimation(m_skeleton, 100, 20, 20);
        // Only 2 long, so that it runs out within the few ticks of the on-finished test. Animation
        // 9 is of the older kind, for the pair that does not fade.
        m_resources->m_animations[4] = test::SlideAnimation(m_skeleton, 2, 0, 0);
        m_resources->m_animations[9] = test::OlderAnimation(3);
    }

    AnimationStateMachine Make(const cachegen::StateMachineRecord& record) {
        // The handle on the description goes when this function returns, while the machine made
        // from it goes on being ticked. The machine is tied to the fixture's own variables and
        // resources.
        const auto description = test::Describe(record);
        return static_cast<const AnimationStateMachineDescriptor&>(*description).CreateStateMachine(m_variables,
                                                                                                    m_resources);
    }
    // Reads bone 0 and returns whether there was a pose to read. The value in x means something
    // only when the result is true.
    static bool RootX(const AnimationStateMachine& machine, float& x) {
        math::Matrix43T<float> out[1];
        WrapArray<math::Matrix43T<float>> view(out, 1);
        const bool read = machine.GetBoneTransforms(view, {{0, 0}}, {{0, 0}}, kModel);
        x = out[0].m[3].x;
        return read;
    }
    static float RootX(const AnimationStateMachine& machine) {
        // A value no animation here gives, so a failed read is not mistaken for the pose at 0.
        float x = -99;
        EXPECT_TRUE(RootX(machine, x));
        return x;
    }
    // The variable list belongs to the fixture, so this reaches the conditions of every machine
    // that Make created in the test.
    void SetMode(uint32_t v) { m_variables.SetUintVariable("Mode", v); }
};

TEST_F(StateMachineTest, NothingPlaysUntilEveryStatesAnimationsAreBuilt) {
    cachegen::StateMachineRecord r;
    r.startState = "Idle";
    r.states = {test::AnimationState("Idle", 1), test::TreeState("Walk", 2)};
    AnimationStateMachine machine = Make(r);
    // Holds the animations back, so the machine asks for them again on each tick: 3 ticks with 2
    // lists, one per state, make the 6 requests counted below.
    m_resources->m_ready = false;
    for (int i = 0; i < 3; ++i) {
        Tick(machine);
        Frame(machine, test::ClockNS() + kMsNS);
        EXPECT_FALSE(machine.ResourcesLoaded());
        test::ExpectNothingToRead(machine, kModel);
    }
    EXPECT_EQ(m_resources->m_requests, 6);  // both lists, every tick
    m_resources->m_ready = true;
    // Setting the flag is not enough by itself: the resources are updated and the machine ticked
    // once more before it reports them as loaded.
    m_resources->Update();
    Tick(machine);
    EXPECT_TRUE(machine.ResourcesLoaded());
    Frame(machine, test::ClockNS() + kMsNS);
    EXPECT_EQ(machine.GetAnimationType(), uint32_t(AnimationStateMachine::SAMPLED_POSE));
    EXPECT_NEAR(RootX(machine), 0, 1e-3f);
}

TEST_F(StateMachineTest, TheLowerNumberedOfTwoTrueTransitionsFiresAndNothingIsAskedWhileOneRuns) {
    AnimationStateMachine::States states;
    for (int32_t seq : {1, 2, 3}) {
        AnimationDescriptor d;
        d.SetSeqID(seq);
        states.push_back(AnimState::Pool::MakeUnique(d));
    }
    int asked = 0;
    const auto yes = [&asked] {
        ++asked;
        return true;
    };
    // The transition to state 2 is listed first, yet the one to state 1 must fire, so it is the
    // state's number that decides and not the place in the list.
    AnimationStateMachine machine(std::move(states), {{0, 2, 100 * kMsNS, yes}, {0, 1, 100 * kMsNS, yes}}, 0,
                                  m_resources);
    machine.SetTransitionRule(1, 0, yes);
    machine.SetTransitionTime(1, 0, 0);
    Tick(machine);  // requests
    Tick(machine);  // fires
    // Both rules out of state 0 were asked in the tick that fired, although only one could win.
    // The first tick asked none.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(machine.GetCurrentState(), 1u);
    ASSERT_TRUE(machine.IsTransitioning());
    EXPECT_EQ(machine.GetFromState(), 0u);
    EXPECT_EQ(machine.GetToState(), 1u);
    Frame(machine, test::ClockNS() + 50 * kMsNS);
    EXPECT_NEAR(RootX(machine), 5, 1e-3f);  // linear cross-fade half way
    Tick(machine);
    EXPECT_EQ(asked, 2);  // 1 -> 0 is true already, but a transition runs
    // 50 ms and another 60 ms make 110, past the fade's 100 ms. State 1 has a single rule, so the
    // count rises by one only.
    test::SetClockNS(test::ClockNS() + 60 * kMsNS);
    Tick(machine);  // the fade is over: asked at once, and 1 -> 0 fires
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(machine.GetCurrentState(), 0u);
    // A fade of no length shows the new state at once.
    Frame(machine, test::ClockNS());
    EXPECT_NEAR(RootX(machine), 0, 1e-3f);
}

TEST_F(StateMachineTest, ConditionsOverVariablesFromTheRecordAndTheLaterDescriptionOfAPairWins) {
    cachegen::StateMachineRecord r;
    r.startState = "Idle";
    r.states = {test::AnimationState("Idle", 1), test::AnimationState("Run", 2)};
    // Both entries describe the same pair. The second replaces the condition as well as the time,
    // so a Mode of 3 no longer does anything and a Mode of 2 switches without a fade.
    r.transitions = {test::When("Idle", "Run", "Mode", 3, 500 * kMsNS), test::When("Idle", "Run", "Mode", 2, 0)};
    AnimationStateMachine machine = Make(r);
    Tick(machine);
    SetMode(3);
    Tick(machine);
    EXPECT_EQ(machine.GetCurrentState(), 0u);
    SetMode(2);
    Tick(machine);
    EXPECT_EQ(machine.GetCurrentState(), 1u);
    Frame(machine, test::ClockNS());
    EXPECT_NEAR(RootX(machine), 10, 1e-3f);
    AnimationStateSystem::DebugText text;
    machine.DebugOutputToString(text);
    // Sampling a frame does not close the transition: even one of no length is still named here,
    // as no tick has followed.
    EXPECT_STREQ(text.c_str(), "\nCurrent State: Run\nTransitioning: Idle to Run");
}

TEST_F(StateMachineTest, AStateWithNothingToPlayKeepsTheLastPose) {
    cachegen::StateMachineRecord r;
    r.startState = "Walk";
    r.states = {test::TreeState("Walk", 2), test::EmptyState("Gone")};
    r.transitions = {test::When("Walk", "Gone", "Mode", 1, 0)};
    AnimationStateMachine machine = Make(r);
    Tick(machine);
    Tick(machine);
    Frame(machine, test::ClockNS() + kMsNS);
    EXPECT_NEAR(RootX(machine), 10, 1e-3f);
    SetMode(1);
    Tick(machine);
    ASSERT_EQ(machine.GetCurrentState(), 1u);
    // Captured from here on, since an empty state is allowed and must not raise an assertion on
    // any later frame or tick.
    test::AssertCapture asserts;
    // The second round samples again after a tick in the empty state, so the pose has to last
    // beyond the frame on which the state was entered.
    for (int i = 0; i < 2; ++i) {
        Frame(machine, test::ClockNS() + kMsNS);
        Tick(machine);
        EXPECT_NEAR(RootX(machine), 10, 1e-3f);
    }
    EXPECT_EQ(asserts.Count(), 0u);
    // With nothing playing the machine still has to answer questions about colour, and falls back
    // to plain values.
    EXPECT_EQ(machine.GetAnimatedColourType(), AnimatedColourType::ALPHA);
    EXPECT_FALSE(machine.GetAnimatesTransparency());
}

TEST_F(StateMachineTest, TreesAndSingleAnimationsCrossFadeAndOlderAnimationsDoNot) {
    struct Case {
        const char* name;
        cachegen::StateRecord from, to;
        // The expected animation type. Type 2 is the one with a blend tree to look at, so the tree
        // and the half-way pose are checked only for it.
        uint32_t type;
        std::string tree;
    };
    const Case cases[] = {
        {"tree to tree", test::TreeState("A", 1), test::TreeState("B", 2), 2, "SimpleTwoNode(Anim, Anim)"},
        {"tree to key frames", test::TreeState("A", 1), test::AnimationState("B", 2), 2, "SimpleTwoNode(Anim, Anim)"},
        {"key frames to tree", test::AnimationState("A", 1), test::TreeState("B", 2), 2, "SimpleTwoNode(Anim, Anim)"},
        {"tree to older frames", test::TreeState("A", 1), test::AnimationState("B", 9), 0, ""},
    };
    for (const Case& c : cases) {
        cachegen::StateMachineRecord r;
        r.startState = "A";
        r.states = {c.from, c.to};
        r.transitions = {test::When("A", "B", "Mode", 1, 200 * kMsNS)};
        // The variables are shared by all cases and the previous one left Mode at 1, so each new
        // machine would otherwise start with its condition already true.
        SetMode(0);
        AnimationStateMachine machine = Make(r);
        Tick(machine);
        SetMode(1);
        Tick(machine);
        // The pair with the older animation is in transition too. What it lacks is the blend, not
        // the change of state.
        ASSERT_TRUE(machine.IsTransitioning()) << c.name;
        // 100 ms of a 200 ms fade, so a blended pair stands at 5, half way between 0 and 10.
        Frame(machine, test::ClockNS() + 100 * kMsNS);
        EXPECT_EQ(machine.GetAnimationType(), c.type) << c.name;
        if (c.type == 2) {
            EXPECT_EQ(machine.GetBlendTree()->GetTreeAsString(), c.tree) << c.name;
            EXPECT_NEAR(RootX(machine), 5, 1e-3f) << c.name;
        }
    }
}

TEST_F(StateMachineTest, WhatADescriptionGetsWrongIsReported) {
    cachegen::StateMachineRecord r;
    r.startState = "Nowhere";
    r.states = {test::AnimationState("A", 1), test::AnimationState("A", 2)};
    r.transitions = {test::When("A", "Missing", "Mode", 1, 0)};
    // Has to be in place before Make, because the faults are reported while the machine is being
    // made.
    test::AssertCapture asserts;
    AnimationStateMachine machine = Make(r);
    std::vector<std::string> messages;
    for (const auto& a : asserts.Asserts()) messages.push_back(a.message);
    // The exact list, in order: states are looked at before transitions, and the unknown start
    // state is not reported at all.
    EXPECT_EQ(messages, (std::vector<std::string>{"Cannot create a state machine with two states having the same name",
                                                  "Failed to find state: Missing"}));
    EXPECT_EQ(machine.GetCurrentState(), 0u);  // an unknown start state starts in state 0
    // The second state of the same name is reported but kept, so the numbers of the states match
    // the record.
    EXPECT_EQ(machine.GetStateCount(), 2u);
}

TEST_F(StateMachineTest, AJsonTransitionWithoutAUsableConditionNeverFires) {
    Json::Value value;
    std::string errors;
    const std::string text = R"({"StartState": "A", "States": [
        {"Name": "A", "Animation": {"SeqID": 1}}, {"Name": "B", "Animation": {"SeqID": 2}}],
        "Transitions": [{"From": "A", "To": "B", "Time": "0",
                         "Condition": {"Variable": "Mode", "Comparison": 7, "Value": 0}}]})";
    // Stops the test if the text does not parse, since a machine made from an empty value would
    // tell nothing about the condition.
    ASSERT_TRUE(http::ParseJSONText(text.data(), text.data() + text.size(), value, errors)) << errors;
    const AnimationStateMachineDescriptor description(value);
    AnimationStateMachine machine = description.CreateStateMachine(m_variables, m_resources);
    // The first tick asks for the animations, which leaves two more on which a working transition
    // could have fired.
    for (int i = 0; i < 3; ++i) Tick(machine);
    EXPECT_EQ(machine.GetCurrentState(), 0u);
    EXPECT_FALSE(machine.IsTransitioning());
}

TEST_F(StateMachineTest, AnOnFinishedActionSetsThisEntitysVariable) {
    cachegen::StateMachineRecord r;
    r.startState = "Once";
    cachegen::StateRecord once = test::AnimationState("Once", 4);
    once.animation.loopBehaviour = 2;
    once.animation.hasOnFinished = true;
    once.animation.onFinishedVariable = "Mode";
    once.animation.onFinishedValue = 4;
    r.states = {once};
    const auto description = test::Describe(r);
    VariableList other;
    other.AddUintVariable("Mode", 0, 10, 0);
    const auto& machines = static_cast<const AnimationStateMachineDescriptor&>(*description);
    // Made before the other entity's machine on purpose: an action bound to the variables of the
    // latest machine would then show up in the wrong list.
    AnimationStateMachine mine = machines.CreateStateMachine(m_variables, m_resources);
    AnimationStateMachine theirs = machines.CreateStateMachine(other, m_resources);
    // Only this entity's machine plays; the description's action must not
    // have been bound to the entity made last.
    for (int i = 0; i < 8; ++i) Tick(mine);
    // Checked first, so that the two variables are compared only after the animation has really
    // ended.
    EXPECT_TRUE(mine.GetState(0).GetSingleAnimation()->IsFinished());
    EXPECT_EQ(*m_variables.GetUintVariable("Mode"), 4u);
    EXPECT_EQ(*other.GetUintVariable("Mode"), 0u);
}

// Frames sampled on the pool while the logic thread ticks the machines and
// flips their variable: each tick waits for the machine's running update.
TEST_F(StateMachineTest, TicksWaitForTheUpdateRunningOnThePool) {
    cachegen::StateMachineRecord r;
    r.startState = "Idle";
    r.states = {test::TreeState("Idle", 1), test::AnimationState("Run", 2)};
    // Frames are 20 ms apart, so the 40 ms fade to Run spans two of them, while the way back has
    // no length. The pool thus meets both kinds of change.
    r.transitions = {test::When("Idle", "Run", "Mode", 1, 40 * kMsNS), test::When("Run", "Idle", "Mode", 0, 0)};
    std::vector<std::unique_ptr<AnimationStateMachine>> machines;
    for (int i = 0; i < 8; ++i) machines.push_back(std::make_unique<AnimationStateMachine>(Make(r)));
    ThreadPool& pool = ThreadPoolSingleton::Instance();
    const uint64_t t0 = test::ClockNS();
    for (uint32_t frame = 0; frame < 60; ++frame) {
        for (auto& machine : machines) machine->BeginAsyncTasks(pool, frame, kNoLabels, kModel);
        // Mode flips every 7 frames: 0 for frames 0 to 6, 1 for 7 to 13 and so on. It changes
        // while updates may still be running, and the ticks that read it come afterwards.
        SetMode(frame / 7 % 2);
        for (auto& machine : machines) Tick(*machine);
        for (auto& machine : machines) {
            // The pose is read only after the machine's update has ended, otherwise it could be
            // read while still being written.
            machine->WaitForAsyncTasks();
            float x = 0;
            // The variant that may fail is used, because there is no pose in the first frames,
            // before the animations are loaded.
            if (RootX(*machine, x)) {
                // What can be seen is animation 1 at 0, animation 2 at 10 or a blend of the two. A
                // value outside that range would point to a pose mixed up between threads.
                EXPECT_TRUE(x >= -1e-3f && x <= 10.001f) << x;
            }
        }
        // Moved only once every machine has been waited for, and worked out from t0, so each frame
        // falls on an exact multiple of 20 ms.
        test::SetClockNS(t0 + (frame + 1) * 20 * kMsNS);
    }
}

}  // namespace
}  // namespace tvk::graphics
