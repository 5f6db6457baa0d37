// Layered state machines: an upper layer fading in by its blend variable and
// out showing the state it played, the runtime layer kinds, a playing
// single animation taking the frame, and walk merging by a layer's data.
#include "graphics/marrow7/animation/asm/layered_animation_state_machine.h"

#include <gtest/gtest.h>

#include "graphics/marrow7/animation/asm/variable_list.h"
#include "graphics/marrow7/animation/tests/keyframe_fixtures.h"
#include "graphics/marrow7/animation/tests/state_machine_fixtures.h"

namespace tvk::graphics {
namespace {

using test::kMsNS;
using BlendType = LayeredAnimationStateMachineBlendType;
// With an identity model matrix, the bone matrix read back holds the pose alone, so its x can be
// compared with plain numbers.
const math::Matrix44T<float> kModel = math::Matrix44T<float>::IDENTITY;

// Each test builds a record, makes a system from it, ticks it to move between states and then runs
// frames at chosen times, so that state changes and fade times can be stepped apart.
class LayeredStateMachineTest : public test::SlideMachineFixture<AnimationStateSystem> {
protected:
    // Layer 0 plays base; layer 1 is off until Mode is 1, then plays upper.
    static cachegen::StateSystemRecord TwoLayers(const cachegen::StateRecord& base, const cachegen::StateRecord& upper,
                                                 uint32_t upperType) {
        cachegen::StateSystemRecord r;
        // The tests cast the system made from this record to LayeredAnimationStateMachine without
        // a check, so the record has to go on describing a layered system.
        r.type = 1;
        cachegen::StateSystemLayerRecord bottom;
        bottom.machine.startState = base.name;
        bottom.machine.states = {base};
        cachegen::StateSystemLayerRecord top;
        // The upper layer rests in a state with nothing to play, so at first only layer 0 can
        // contribute to the pose.
        top.machine.startState = "Off";
        top.machine.states = {test::EmptyState("Off"), upper};
        top.machine.transitions = {test::When("Off", upper.name, "Mode", 1, 0),
                                   test::When(upper.name, "Off", "Mode", 0, 0)};
        top.blendType = upperType;
        // The variable scales the layer's faded weight: with Upper at 0.5 a finished fade gives
        // 0.5, not 1.
        top.blendVar = "Upper";
        top.transitionInNS = 100 * kMsNS;
        top.transitionOutNS = 100 * kMsNS;
        r.layers = {bottom, top};
        return r;
    }
    // The system is tied to the fixture's variable list, so tests steer it by setting Mode and
    // Upper there after it is made.
    shared_ptr<AnimationStateSystem> Make(const cachegen::StateSystemRecord& record) {
        return test::Describe(record)->CreateStateSystem(m_variables, m_resources);
    }
    // Reads the translation row of bone 0 after the last frame. Animation 1 holds x at 0 and
    // animation 2 at 10, so x is ten times the upper layer's weight in a two-layer blend.
    static float RootX(const AnimationStateSystem& system) {
        math::Matrix43T<float> out[1];
        WrapArray<math::Matrix43T<float>> view(out, 1);
        EXPECT_TRUE(system.GetBoneTransforms(view, {{0, 0}}, {{0, 0}}, kModel));
        return out[0].m[3].x;
    }
};

TEST_F(LayeredStateMachineTest, AnUpperLayerFadesInByItsVariableAndOutShowingWhatItPlayed) {
    const auto system = Make(TwoLayers(test::TreeState("Base", 1), test::TreeState("On", 2), 1));
    auto& layered = static_cast<LayeredAnimationStateMachine&>(*system);
    // The blend variable must exist as soon as the system is made, because the next line writes
    // through the pointer without a check.
    ASSERT_TRUE(m_variables.HasFloatVariable("Upper"));
    *m_variables.GetFloatVariable("Upper") = 0.5f;
    Tick(*system);
    Tick(*system);
    const uint64_t t = test::ClockNS();
    Frame(*system, t);
    EXPECT_EQ(layered.GetBlendTree().GetBlendTreeAsString(), "Anim");  // layer 0 alone
    EXPECT_NEAR(RootX(*system), 0, 1e-3f);

    m_variables.SetUintVariable("Mode", 1);
    Tick(*system);
    // `at` is in milliseconds after t, and `weight` is the layer weight expected at that frame.
    struct Step {
        uint64_t at;
        float weight;
    };
    // The first frame it plays it shows its old weight; it fades in from then.
    for (const Step& s : {Step{10, 0}, Step{60, 0.25f}, Step{200, 0.5f}}) {
        // Frames must run in rising time order, as the fade is measured from the first frame that
        // plays On, at 10 ms. At 60 ms, 50 of 100 ms have passed, so the weight is 0.5 * 0.5 =
        // 0.25; at 200 ms the fade is over and stays at the full 0.5.
        Frame(*system, t + s.at * kMsNS);
        EXPECT_FLOAT_EQ(layered.GetLayerBlendInfo(1).m_weight, s.weight) << s.at;
        EXPECT_NEAR(RootX(*system), 10 * s.weight, 1e-3f) << s.at;
    }
    EXPECT_EQ(layered.GetBlendTree().GetBlendTreeAsString(), "SimpleTwoNode(Anim, Anim)");

    // Mode 0 sends layer 1 back to Off, which has no pose of its own, yet the root must still
    // follow the fading weight.
    m_variables.SetUintVariable("Mode", 0);
    Tick(*system);
    Tick(*system);
    // The fade out also counts from its first frame: at 300 ms the weight is still 0.5, and at 350
    // ms half of the 100 ms is gone, which leaves 0.25.
    for (const Step& s : {Step{300, 0.5f}, Step{350, 0.25f}}) {
        Frame(*system, t + s.at * kMsNS);
        EXPECT_FLOAT_EQ(layered.GetLayerBlendInfo(1).m_weight, s.weight) << s.at;
        EXPECT_NEAR(RootX(*system), 10 * s.weight, 1e-3f) << s.at;
    }
    // At 150 ms into the 100 ms fade the layer has dropped out, and the tree is a single animation
    // again, not a blend with weight 0.
    Frame(*system, t + 450 * kMsNS);
    EXPECT_EQ(layered.GetBlendTree().GetBlendTreeAsString(), "Anim");
    EXPECT_NEAR(RootX(*system), 0, 1e-3f);

    AnimationStateSystem::DebugText text;
    system->DebugOutputToString(text);
    // Each entry starts with a newline and none ends with one, so the exact text fixes both the
    // layer order and the layout.
    EXPECT_STREQ(text.c_str(), "\nState machine layer: 0\nCurrent State: Base\nState machine layer: 1\nCurrent State: Off");
}

TEST_F(LayeredStateMachineTest, OnItsFirstFrameAPlayingUpperLayerCountsAsJustStarted) {
    cachegen::StateSystemRecord r = TwoLayers(test::TreeState("Base", 1), test::TreeState("On", 2), 1);
    // Starting in On means that no transition leads into the layer's first animation, so the fade
    // has to begin from the first frame itself.
    r.layers[1].machine.startState = "On";
    r.layers[1].blendVar.clear();  // a factor of 1
    const auto system = Make(r);
    // Mode has to be 1 before the first tick, since at 0 the transition from On to Off would take
    // the layer out of the state under test.
    m_variables.SetUintVariable("Mode", 1);
    auto& layered = static_cast<LayeredAnimationStateMachine&>(*system);
    Tick(*system);
    Tick(*system);
    const uint64_t t = test::ClockNS();
    Frame(*system, t);
    EXPECT_EQ(layered.GetLayerBlendInfo(1).m_weight, 0.0f);
    // After the whole 100 ms the weight is 1, as no variable scales it, and x is 0 * 0 + 10 * 1 =
    // 10.
    Frame(*system, t + 100 * kMsNS);
    EXPECT_NEAR(RootX(*system), 10, 1e-3f);
}

TEST_F(LayeredStateMachineTest, LerpAndAdditiveLayersAreOneRuntimeKind) {
    struct Case {
        uint32_t described;
        BlendType runtime;
    };
    // Described types 1 and 2 both arrive as LERP, so the runtime kind can't be used to tell which
    // of the two was described.
    for (const Case& c : {Case{0, BlendType::OVERRIDE}, Case{1, BlendType::LERP}, Case{2, BlendType::LERP}}) {
        const auto system = Make(TwoLayers(test::TreeState("Base", 1), test::TreeState("On", 2), c.described));
        EXPECT_EQ(static_cast<LayeredAnimationStateMachine&>(*system).GetLayerBlendInfo(1).m_blendType, c.runtime);
    }
    // A machine built without layers has nothing to ask about colour or transparency and must
    // still answer with these defaults.
    const LayeredAnimationStateMachine none({}, {}, m_resources);
    EXPECT_EQ(none.GetAnimatedColourType(), AnimatedColourType::ALPHA);
    EXPECT_FALSE(none.GetAnimatesTransparency());
}

TEST_F(LayeredStateMachineTest, APlayingSingleAnimationHandsTheFrameToTheOverrideLayer) {
    // These states play an animation directly, not through a blend tree; that is what makes the
    // machine choose a sampler below.
    const auto system = Make(TwoLayers(test::AnimationState("Base", 1), test::AnimationState("On", 2), 1));
    auto& layered = static_cast<LayeredAnimationStateMachine&>(*system);
    m_variables.SetUintVariable("Mode", 1);
    for (int i = 0; i < 3; ++i) Tick(*system);
    Frame(*system, test::ClockNS() + kMsNS);
    ASSERT_NE(layered.GetChosenSampler(), nullptr);
    EXPECT_NEAR(RootX(*system), 0, 1e-3f);  // layer 0's animation alone

    // Walk-merge data given to the layer merges the two by its joint weights.
    const auto description = test::Describe(TwoLayers(test::AnimationState("Base", 1), test::AnimationState("On", 2), 1));
    const auto& layers = static_cast<const LayeredAnimationStateMachineDescriptor&>(*description).GetLayers();
    // The machines are created by hand here because the merge data goes in through the
    // LayerBlendInfo constructor. Their order must match that of infos, bottom layer first.
    std::vector<AnimationStateMachine> machines;
    for (const auto& layer : layers) {
        machines.push_back(layer.GetAnimationStateMachineDescriptor().CreateStateMachine(m_variables, m_resources));
    }
    std::vector<LayeredAnimationStateMachine::LayerBlendInfo> infos;
    infos.emplace_back(BlendType::OVERRIDE, nullptr, 0, 0);
    infos.emplace_back(BlendType::LERP, nullptr, 0, 0,
                       tvk::make_shared<LayeredAnimationStateMachine::LayerBlendInfo::LayerWalkMergeData>(
                           Array<bool>(), Array<float>{1, 1}));
    // Both vectors are moved into the machine, so they must not be used after this line.
    LayeredAnimationStateMachine merged(std::move(machines), std::move(infos), m_resources);
    for (int i = 0; i < 3; ++i) Tick(merged);
    Frame(merged, test::ClockNS() + kMsNS);
    // A joint weight of 1 takes the upper animation fully, giving 10 where the same states without
    // merge data gave 0.
    EXPECT_NEAR(RootX(merged), 10, 1e-3f);
}

}  // namespace
}  // namespace tvk::graphics
