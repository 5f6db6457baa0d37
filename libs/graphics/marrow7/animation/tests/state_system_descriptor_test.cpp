// State system descriptions from records written by cachegen's encoder and
// from JSON texts: the two kinds, field widths, defaults, conditions, the
// debug text, and records and documents that are damaged.
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"

#include <gtest/gtest.h>

#include "cachegen/state_system_encoder.h"
#include "graphics/marrow7/animation/asm/blend_space_descriptor.h"
#include "graphics/marrow7/animation/asm/state_system_json.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "hal/http/json_response.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using Kind = AnimationStateSystemDescriptor::Kind;

// Builds the machine the record tests share. Tests rely on the order of its states: 0 plays an
// animation, 1 plays nothing and 2 holds a two-child blend. The debug text test takes state 2 by
// index, and the damaged record test cuts its encoding at fixed distances, so longer names or more
// fields here can move those cuts.
cachegen::StateMachineRecord WalkMachine() {
    cachegen::StateMachineRecord m;
    m.startState = "Idle";
    cachegen::StateRecord idle;
    idle.name = "Idle";
    // Type 1 makes the animation the state's content and type 2 the tree. The default of 0 leaves
    // a state with neither.
    idle.animationType = 1;
    idle.animation.seqId = 808;
    // Code 1 reads back as Always. The debug text test sets 2, which prints as Never, and an
    // untouched record prints Default.
    idle.animation.loopBehaviour = 1;
    cachegen::StateRecord still;  // plays nothing, reads no more bytes
    still.name = "Still";
    cachegen::StateRecord walk;
    walk.name = "Walk";
    walk.animationType = 2;
    walk.tree.type = 1;
    walk.tree.min = 0;
    walk.tree.max = 2;
    walk.tree.variable = "Speed";
    walk.tree.children.resize(2);
    // The children are left then right: 3 prints as WalkForward, and 9 on the right is the
    // RunForward checked through GetRight().
    walk.tree.children[0].animation.basAnimType = 3;
    walk.tree.children[1].animation.basAnimType = 9;
    m.states = {idle, still, walk};
    // The fields run from, to, time in nanoseconds, blend function, condition code, variable,
    // value. Code 1 is "not equal", so Idle goes to Walk whenever AnimMode is not 0. The second
    // transition names no variable on purpose, to show that the record is still read as a
    // comparison.
    m.transitions = {{"Idle", "Walk", 250000000, 0, 1, "AnimMode", 0},
                     {"Walk", "Idle", 0, 2, 0, "", 7}};
    return m;
}

// Callers pass the encoded bytes as a temporary and use the description after it has gone, so the
// tests need a description that doesn't point into the record. The kind is written by FromPacket,
// on failure too.
shared_ptr<AnimationStateMachineProvider> Read(const std::vector<uint8_t>& bytes, Kind& kind) {
    Packet packet(bytes);
    return AnimationStateSystemDescriptor::FromPacket(packet, &kind);
}

// A parse error is reported with the parser's own message but does not stop the test: the caller
// goes on with whatever the value holds.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(http::ParseJSONText(text.data(), text.data() + text.size(), value, errors)) << errors;
    return value;
}

TEST(StateSystemRecordTest, TheSecondByteChoosesTheKindAndTheFirstIsIgnored) {
    cachegen::StateSystemRecord single;
    // A value unlike any known kind, so a reader that chose by this byte would not arrive at a
    // state machine. The type byte keeps its default.
    single.first = 0xEE;
    single.machine = WalkMachine();
    Kind kind;
    const auto machine = Read(cachegen::EncodeStateSystem(single), kind);
    ASSERT_NE(machine, nullptr);
    // The cast below is unchecked, so the kind has to be asserted first; a mere EXPECT would go on
    // into a cast to the wrong class.
    ASSERT_EQ(kind, Kind::StateMachine);
    const auto& m = static_cast<const AnimationStateMachineDescriptor&>(*machine);
    EXPECT_EQ(m.GetStartState(), "Idle");
    ASSERT_EQ(m.GetStates().size(), 3u);
    EXPECT_EQ(m.GetStates()[0].GetAnimation().GetSeqID(), 808);
    EXPECT_EQ(m.GetStates()[0].GetAnimation().GetLoopBehaviour(), AnimationLoopBehaviour::Always);
    EXPECT_EQ(m.GetStates()[1].GetName(), "Still");
    EXPECT_EQ(m.GetStates()[1].GetAnimationType(), 0u);
    ASSERT_NE(m.GetStates()[2].GetBlendTree(), nullptr);
    const auto& blend = static_cast<const TwoNodeBlendDescriptor<float>&>(*m.GetStates()[2].GetBlendTree());
    EXPECT_EQ(blend.GetVariable(), "Speed");
    EXPECT_EQ(blend.GetMax(), 2.0f);
    // The right child comes last in the tree, so its value is right only if the left child's
    // record was read to its exact end.
    EXPECT_EQ(static_cast<const AnimationNodeDescriptor*>(blend.GetRight())->GetAnimation().GetBasAnimType(),
              BasAnimType::RunForward);
    ASSERT_EQ(m.GetTransitions().size(), 2u);
    EXPECT_EQ(m.GetTransitions()[0].GetTimeNS(), 250000000u);
    EXPECT_TRUE(m.GetTransitions()[1].UsesSimpleFunc());  // even with no variable name

    cachegen::StateSystemRecord layered;
    layered.type = 1;
    // Each layer gives its machine, blend type, blend variable, and the times in and out. The two
    // layers differ in all but the machine, so mixed-up layers show.
    layered.layers = {{WalkMachine(), 1, "UpperBody", 100, 200}, {WalkMachine(), 2, "", 0, 0}};
    const auto layers = Read(cachegen::EncodeStateSystem(layered), kind);
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(kind, Kind::Layered);
    const auto& l = static_cast<const LayeredAnimationStateMachineDescriptor&>(*layers);
    ASSERT_EQ(l.GetLayers().size(), 2u);
    EXPECT_EQ(l.GetLayers()[0].GetBlendType(), 1u);
    EXPECT_EQ(l.GetLayers()[0].GetBlendVar(), "UpperBody");
    EXPECT_EQ(l.GetLayers()[0].GetTransitionInTime(), 100u);
    EXPECT_EQ(l.GetLayers()[0].GetTransitionOutTime(), 200u);
    EXPECT_EQ(l.GetLayers()[1].GetBlendType(), 2u);
    // The second machine starts where the first layer ends. A layer read one byte short or long
    // would spoil this count.
    EXPECT_EQ(l.GetLayers()[1].GetAnimationStateMachineDescriptor().GetStates().size(), 3u);
    // With a start position of 0, rfind can only match at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(l.ToString().rfind("Layer 0:\nAnimationStateMachine\n{\n", 0), 0u);
}

TEST(StateSystemRecordTest, AnimationRecordWidths) {
    cachegen::AnimationRecord plain;
    // Pins the size of a record without an on-finished callback, so that a change of width in the
    // encoder does not pass unnoticed.
    EXPECT_EQ(cachegen::EncodeAnimationRecord(plain).size(), 18u);
    cachegen::AnimationRecord finishing;
    finishing.hasOnFinished = true;
    finishing.onFinishedFuncType = 3;  // unknown, reported, read all the same
    finishing.onFinishedVariable = "AnimMode";
    finishing.onFinishedValue = 4;
    std::vector<uint8_t> bytes = cachegen::EncodeAnimationRecord(finishing);
    // A marker behind the record. The g1() below returns 0x5A only if the constructor consumed
    // exactly the record's bytes; a field read too narrow or too wide would return something else.
    bytes.push_back(0x5A);
    Packet packet(bytes);
    test::LogCapture log;
    AnimationDescriptor a(packet);
    EXPECT_TRUE(log.Contains("onFinishedFuncType == 0"));
    EXPECT_EQ(packet.g1(), 0x5A);  // the whole record and no more was read
    EXPECT_TRUE(a.HasOnFinished());
    // Reading only notes that there is a callback. The function itself needs a variable to write
    // to, so it stays empty until InitialiseCallbackFunctions is given the list.
    EXPECT_FALSE(a.GetOnFinishedCallback());

    VariableList variables;
    variables.AddUintVariable("AnimMode", 0, 100, 0);
    a.InitialiseCallbackFunctions(variables);
    ASSERT_TRUE(a.GetOnFinishedCallback());
    // The first call fetches the function and the second runs it. AnimMode starts at 0, so the 4
    // found next can only come from the record's onFinishedValue.
    a.GetOnFinishedCallback()();
    EXPECT_EQ(*variables.GetUintVariable("AnimMode"), 4u);
    EXPECT_NE(a.ToString(0).find("Has OnFinished func: True\n"), std::string::npos);
}

TEST(StateSystemRecordTest, ConditionsCompareByTheirCode) {
    struct Case {
        uint32_t code, value, variable;
        bool expected;
    };
    // Columns are code, value, variable, expected, and the variable is the left operand. Code 3
    // with value 5 is true for 4 and false for 5, which is variable < value; with the operands
    // swapped, 5 < 4 would fail the first of the pair. Code 2 is its opposite: true at 5, false at
    // 4.
    const Case cases[] = {{0, 5, 5, true},  {0, 5, 6, false}, {1, 5, 6, true}, {1, 5, 5, false},
                          {2, 5, 5, true},  {2, 5, 4, false}, {3, 5, 4, true}, {3, 5, 5, false},
                          {4, 5, 5, true},  {4, 5, 6, false},
                          // Unknown codes never fire instead of calling nothing.
                          {5, 5, 5, false}, {200, 0, 0, false}};
    for (const Case& c : cases) {
        cachegen::StateSystemRecord r;
        // The machine has no states named A or B, nor any at all: reading a transition does not
        // look its ends up.
        r.machine.transitions = {{"A", "B", 0, 0, c.code, "AnimMode", c.value}};
        Kind kind;
        const auto p = Read(cachegen::EncodeStateSystem(r), kind);
        ASSERT_NE(p, nullptr);
        const auto& t = static_cast<const AnimationStateMachineDescriptor&>(*p).GetTransitions()[0];
        VariableList variables;
        variables.AddUintVariable("AnimMode", 0, 1000, 0);
        // Made while AnimMode is still 0. A condition that copied the variable now would compare 0
        // with 5 in the first case and give false where true is expected.
        const auto condition = t.GetCanTransitionFunc(variables);
        variables.SetUintVariable("AnimMode", c.variable);  // read through the pointer, after making
        EXPECT_EQ(condition(), c.expected) << c.code << " " << c.value << " " << c.variable;
    }
}

TEST(StateSystemRecordTest, DamagedRecordsGiveNoDescription) {
    // The cuts below are counted from this encoding: 20 bytes from the front end inside a state,
    // and 60 off the back lose the transitions.
    std::vector<uint8_t> whole = cachegen::EncodeStateSystem({0, 0, WalkMachine(), {}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    // The kind is the second byte, and an unknown one is logged as a character, hence the letter
    // A. The other cases share one message because they all run out of data.
    std::vector<Case> cases = {
        {"unknown kind", {0, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Unknown state system type: A"},
        {"empty", {}, "animation state system record"},
        {"cut in a state", std::vector<uint8_t>(whole.begin(), whole.begin() + 20), "animation state system record"},
        {"cut before the transitions", std::vector<uint8_t>(whole.begin(), whole.end() - 60),
         "animation state system record"},
        // A count of four billion states in a short record ends with the data.
        {"huge count", {0, 0, 'S', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "animation state system record"},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        // Starts as a kind no case here can produce, so the None expected below must have been
        // written by the failed read.
        Kind kind = Kind::Layered;
        EXPECT_EQ(Read(c.bytes, kind), nullptr) << c.what;
        EXPECT_EQ(kind, Kind::None) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}

TEST(StateSystemRecordTest, UnknownNodesAndStateTypesLeaveNothingToPlay) {
    cachegen::StateSystemRecord r;
    cachegen::StateRecord odd;
    odd.name = "Odd";
    odd.animationType = 2;
    // No node has type 9. The record is still accepted, and only this state's tree is lost.
    odd.tree.type = 9;
    r.machine.states = {odd};
    test::LogCapture log;
    Kind kind;
    const auto p = Read(cachegen::EncodeStateSystem(r), kind);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(log.Contains("Unknown blend tree node type"));
    const auto& m = static_cast<const AnimationStateMachineDescriptor&>(*p);
    EXPECT_EQ(m.GetStates()[0].GetBlendTree(), nullptr);
    // The name is followed directly by the closing brace: a state with a null tree must print
    // without touching it.
    EXPECT_NE(m.ToString().find("Name: Odd\n        }\n"), std::string::npos);

    // A tree nested past any real depth is refused, not read into the stack.
    cachegen::BlendNodeRecord deep;
    deep.type = 0;
    // Wraps the leaf in 100 two-child nodes, each holding the previous one on its left, which
    // gives 101 levels against a limit of 64. The right child is a default node, there only
    // because a two-child node needs both.
    for (int i = 0; i < 100; ++i) {
        cachegen::BlendNodeRecord parent;
        parent.type = 1;
        parent.children = {deep, cachegen::BlendNodeRecord()};
        deep = parent;
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeBlendNode(deep);
    Packet packet(bytes);
    log.Clear();
    (void)BlendTreeNodeDescriptor::FromPacket(packet);
    // The refusal has to spoil the packet. Otherwise the levels above would go on to read their
    // right children and limits from the wrong place.
    EXPECT_FALSE(packet.Ok());
    // Exactly one message: the outer levels must not report the same fault again while they
    // return.
    EXPECT_EQ(log.Count("nested deeper than 64"), 1u);
    cachegen::StateSystemRecord inState;
    inState.machine.states = {{"Deep", 2, {}, deep}};
    kind = Kind::None;
    // Unlike an unknown node type, which costs only its own state, a tree nested too deep fails
    // the whole description.
    EXPECT_EQ(Read(cachegen::EncodeStateSystem(inState), kind), nullptr);
}

TEST(StateSystemRecordTest, BlendSpacesReadTheirLocationsAndCheckTheirTriangles) {
    cachegen::BlendNodeRecord leaf;
    cachegen::BlendNodeRecord space1;
    space1.type = 2;
    space1.min = -1;
    space1.max = 3;
    space1.variable = "Speed";
    space1.children = {leaf, leaf};
    // Deliberately in descending order. Location 0 must still be at 3, so locations keep the order
    // of the record and are not sorted by position.
    space1.positions = {3, -1};
    std::vector<uint8_t> bytes = cachegen::EncodeBlendNode(space1);
    Packet p1(bytes);
    const auto one = BlendTreeNodeDescriptor::FromPacket(p1);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->GetNodeType(), 2);
    const auto& d1 = static_cast<const BlendSpace1DDescriptor&>(*one);
    ASSERT_EQ(d1.GetLocations().size(), 2u);
    EXPECT_EQ(d1.GetLocations()[0].GetPosition(), 3.0f);
    EXPECT_EQ(d1.GetMin(), -1.0f);
    // The text covers the limits, variable and children, so equal text at the same indent shows
    // that the copy took the whole subtree.
    EXPECT_EQ(one->Clone()->ToString(1), one->ToString(1));

    struct Case {
        std::vector<int32_t> indices;
        size_t kept;
    };
    // With three locations the valid indices are 0 to 2. An index of 3, an index of -1 and a list
    // that is not a multiple of three each leave no triangles, while an empty list is acceptable
    // as it stands.
    const Case cases[] = {{{0, 1, 2}, 3}, {{0, 1, 3}, 0}, {{0, -1, 2}, 0}, {{0, 1}, 0}, {{}, 0}};
    for (const Case& c : cases) {
        cachegen::BlendNodeRecord space2;
        space2.type = 3;
        space2.variable = "X";
        space2.yVariable = "Y";
        space2.children = {leaf, leaf, leaf};
        // Pairs of x and y: the locations are (0, 0), (1, 0) and (0, 1). Taken as all x and then
        // all y, location 1 would have x 0 instead of the 1 expected below.
        space2.positions = {0, 0, 1, 0, 0, 1};
        space2.indices = c.indices;
        bytes = cachegen::EncodeBlendNode(space2);
        Packet p2(bytes);
        test::LogCapture log;
        const auto two = BlendTreeNodeDescriptor::FromPacket(p2);
        // Bad triangles do not cost the node: it is made with its locations, and only the index
        // list is emptied.
        ASSERT_NE(two, nullptr);
        const auto& d2 = static_cast<const BlendSpace2DDescriptor&>(*two);
        EXPECT_EQ(d2.GetLocations().size(), 3u);
        EXPECT_EQ(d2.GetLocations()[1].GetX(), 1.0f);
        EXPECT_EQ(d2.GetYVariable(), "Y");
        EXPECT_EQ(d2.GetTriangleIndices().size(), c.kept) << c.indices.size();
        // The message is due only when there was something to drop, so the empty list must stay
        // silent although it also keeps 0.
        EXPECT_EQ(log.Contains("triangles dropped"), c.kept == 0 && !c.indices.empty());
    }
}

TEST(StateSystemTextTest, TheDebugTextOfAMachine) {
    cachegen::StateSystemRecord r;
    r.machine = WalkMachine();
    // Drops Still and Walk; Walk is then added back from a fresh machine, because this one no
    // longer has it.
    r.machine.states.resize(1);
    r.machine.states[0].animation.loopBehaviour = 2;
    r.machine.states.push_back(WalkMachine().states[2]);
    r.machine.transitions.resize(1);
    Kind kind;
    const auto p = Read(cachegen::EncodeStateSystem(r), kind);
    ASSERT_NE(p, nullptr);
    const std::string animation =
        "            Animation\n"
        "            {\n"
        "                Animation ID: <Empty>\n"
        "                BasAnimType: %s\n"
        "                Seq ID: %s\n"
        "                Loop type: %s\n"
        "                Loop length: -1\n"
        "                Tween last frame to first: 1\n"
        "                Has OnFinished func: False\n"
        "            }\n";
    // Each replace fills the first placeholder still left, so the arguments must follow the order
    // of the lines: animation type, sequence id, loop type. The template needs all three, since
    // replacing at a failed find throws.
    auto fill = [&](std::string s, const char* bas, const char* seq, const char* loop, unsigned indent) {
        s.replace(s.find("%s"), 2, bas);
        s.replace(s.find("%s"), 2, seq);
        s.replace(s.find("%s"), 2, loop);
        std::string out;
        size_t start = 0;
        while (start < s.size()) {  // move the text by (indent - 3) levels
            // The + 1 keeps the newline with its line. The text must end in a newline: without
            // one, find gives npos, end wraps to 0 and the loop starts over for ever.
            const size_t end = s.find('\n', start) + 1;
            // The template is indented 12 spaces, which is level 3. For its first line, start is 0
            // and end is 22, so 10 characters remain, "Animation" and the newline, and level 4
            // puts 16 spaces before them.
            out += std::string(indent * 4, ' ') + s.substr(start + 12, end - start - 12);
            start = end;
        }
        return out;
    };
    // Idle's animation stands at level 3 and the blend's children at level 4, one inside the
    // node's brace. The comparison is exact, so any change of spacing in ToString must be made
    // here too.
    const std::string expected =
        "AnimationStateMachine\n{\n"
        "    States (2)\n    {\n"
        "        Animation State\n        {\n            Name: Idle\n" +
        fill(animation, "None", "808", "Never", 3) +
        "        }\n"
        "        Animation State\n        {\n            Name: Walk\n"
        "            TwoNodeBlend\n            {\n" +
        fill(animation, "WalkForward", "-1", "Default", 4) + fill(animation, "RunForward", "-1", "Default", 4) +
        "            Min: 0.000000\n            Max: 2.000000\n            }\n"
        "        }\n"
        "    }\n\n"
        "    Transitions (1)\n    {\n"
        "        Transition\n        {\n"
        "            From: Idle\n            To: Walk\n            Time (NS): 250000000\n"
        "            Blend Func: Linear\n            Has transition func: True\n"
        "        }\n"
        "    }\n\n"
        "    Starting State: Idle\n"
        "}\n";
    EXPECT_EQ(p->ToString(), expected);
}

// The first layer is complete, the second has empty lists, and the third leaves its lists out and
// names an unknown blend type. Loop lengths are strings, either a number or All, and times may
// carry a unit.
const char* const kLayeredJson = R"({
  "Layers": [
    {"StateMachine": {
       "StartState": "Idle",
       "States": [
         {"Name": "Idle", "Animation": {"SeqID": 808, "LoopBehaviour": "Never", "LoopLength": "All",
                                        "TweenLastFrameToFirst": false}},
         {"Name": "Move", "BlendTree": {"NodeType": "BlendSpace1D", "Type": "float", "Min": 0, "Max": 4,
            "Variable": "Speed", "Nodes": [
              {"Position": 0, "BlendTree": {"NodeType": "Animation", "BasAnimType": "WalkForward",
                                            "LoopBehaviour": "Default", "LoopLength": "12"}},
              {"Position": 4, "BlendTree": {"NodeType": "Animation", "BasAnimType": "Sprint",
                                            "LoopBehaviour": "Always", "LoopLength": "0"}}]}},
         {"Name": "Empty"}],
       "Transitions": [
         {"From": "Idle", "To": "Move", "Time": "5 ms", "Condition": {"Variable": "AnimMode"}},
         {"From": "Move", "To": "Idle", "Time": "5", "BlendFunc": "SmootherStep", "Condition": {}},
         {"From": "Move", "To": "Empty", "Time": "2 s", "BlendFunc": "Linear"}]},
     "BlendType": "Lerp", "BlendVar": "Upper", "TransitionInTime": "250 ms", "TransitionOutTime": "1000"},
    {"StateMachine": {"StartState": "A", "States": [], "Transitions": []}, "BlendType": "Additive",
     "TransitionInTime": "0", "TransitionOutTime": "0"},
    {"StateMachine": {"StartState": "A"}, "BlendType": "Sideways"}
  ]
})";

TEST(StateSystemJsonTest, ALayeredDocument) {
    // Must exist before FromJSON runs, because the messages checked further down are logged during
    // that one call.
    test::LogCapture log;
    Kind kind;
    const auto p = AnimationStateSystemDescriptor::FromJSON(Parse(kLayeredJson), &kind);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(kind, Kind::Layered);
    const auto& layers = static_cast<const LayeredAnimationStateMachineDescriptor&>(*p).GetLayers();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(layers[0].GetBlendType(), 1u);
    EXPECT_EQ(layers[0].GetBlendVar(), "Upper");
    // 250 ms is 250 times 1,000,000 ns. The time out has no unit and so is taken as nanoseconds
    // already.
    EXPECT_EQ(layers[0].GetTransitionInTime(), 250000000u);
    EXPECT_EQ(layers[0].GetTransitionOutTime(), 1000u);
    EXPECT_EQ(layers[1].GetBlendType(), 2u);
    // The unknown name Sideways falls back to 0, and the layer is kept.
    EXPECT_EQ(layers[2].GetBlendType(), 0u);
    EXPECT_TRUE(log.Contains("Unknown blend type"));

    const auto& m = layers[0].GetAnimationStateMachineDescriptor();
    ASSERT_EQ(m.GetStates().size(), 3u);
    const AnimationDescriptor& idle = m.GetStates()[0].GetAnimation();
    EXPECT_EQ(idle.GetSeqID(), 808);
    // All becomes the largest int32_t, while a numeric string such as "12" is read as its number.
    EXPECT_EQ(idle.GetLoopLength(), 2147483647);
    EXPECT_EQ(idle.GetLoopBehaviour(), AnimationLoopBehaviour::Never);
    EXPECT_FALSE(idle.GetTweenLastFrameToFirst());
    EXPECT_EQ(m.GetStates()[2].GetAnimationType(), 0u);
    const auto& space = static_cast<const BlendSpace1DDescriptor&>(*m.GetStates()[1].GetBlendTree());
    ASSERT_EQ(space.GetLocations().size(), 2u);
    const auto& walk = static_cast<const AnimationNodeDescriptor&>(*space.GetLocations()[0].GetBlendTree());
    EXPECT_EQ(walk.GetAnimation().GetBasAnimType(), BasAnimType::WalkForward);
    EXPECT_EQ(walk.GetAnimation().GetLoopLength(), 12);
    EXPECT_EQ(walk.GetAnimation().GetSeqID(), -1);
    const auto& sprint = static_cast<const AnimationNodeDescriptor&>(*space.GetLocations()[1].GetBlendTree());
    // An unknown animation name gives None and a message; the node and its location stay in the
    // space.
    EXPECT_EQ(sprint.GetAnimation().GetBasAnimType(), BasAnimType::None);
    EXPECT_TRUE(log.Contains("Unknown bas animation type: Sprint"));

    struct Case {
        uint64_t time;
        AnimationStateTransitionDescriptor::TransitionBlendFunc blend;
    };
    using B = AnimationStateTransitionDescriptor::TransitionBlendFunc;
    // The first transition names no blend function and gets SmoothStep. That differs from a
    // record, where blend code 0 is Linear.
    const Case cases[] = {{5000000, B::SmoothStep}, {5, B::SmootherStep}, {2000000000, B::Linear}};
    ASSERT_EQ(m.GetTransitions().size(), 3u);
    // Left empty: the first transition names AnimMode, which is not in the list, and its condition
    // must still be callable.
    VariableList variables;
    for (size_t i = 0; i < 3; ++i) {
        const auto& t = m.GetTransitions()[i];
        EXPECT_EQ(t.GetTimeNS(), cases[i].time) << i;
        EXPECT_EQ(t.GetBlendFunc(), cases[i].blend) << i;
        EXPECT_FALSE(t.UsesSimpleFunc());
        // Nothing says what to compare: the condition is false, never an empty call.
        EXPECT_FALSE(t.GetCanTransitionFunc(variables)());
        EXPECT_NE(t.ToString(0).find("Has transition func: False"), std::string::npos);
    }
}

TEST(StateSystemJsonTest, TimeStrings) {
    struct Case {
        const char* text;
        uint64_t ns;
    };
    // A unit that is not known is ignored, so "7 min" is 7 ns, and empty text is 0. The last case
    // is the largest uint64_t, which a signed or floating-point conversion would not return
    // exactly.
    const Case cases[] = {{"250 ms", 250000000}, {"2 s", 2000000000}, {"1000", 1000}, {"5 ms", 5000000},
                          {"5", 5},              {"7 min", 7},         {"", 0},       {"18446744073709551615", ~0ull}};
    for (const Case& c : cases) EXPECT_EQ(state_system_json::ReadTime(c.text), c.ns) << c.text;
}

TEST(StateSystemJsonTest, NodeFaults) {
    struct Case {
        const char* json;
        const char* logged;
        bool made;
    };
    // The last column tells whether a node comes back. An unknown type, an unsupported data type
    // or five locations in a 2D space give null. In the last case the left node is a plain number,
    // so its type reads as empty and is reported, yet the parent is made.
    const Case cases[] = {
        {R"({"NodeType": "Fancy"})", "Unknown blend tree node type: Fancy", false},
        {R"({"NodeType": "TwoNode", "Type": "int"})", "Unknown data type for node int", false},
        {R"({"NodeType": "BlendSpace2D", "Type": "float", "VariableX": "X", "VariableY": "Y", "Nodes": [
            {"PositionX": 0, "PositionY": 0, "BlendTree": {"NodeType": "Animation"}},
            {"PositionX": 1, "PositionY": 0, "BlendTree": {"NodeType": "Animation"}},
            {"PositionX": 0, "PositionY": 1, "BlendTree": {"NodeType": "Animation"}},
            {"PositionX": 1, "PositionY": 1, "BlendTree": {"NodeType": "Animation"}},
            {"PositionX": 2, "PositionY": 2, "BlendTree": {"NodeType": "Animation"}}]})",
         "m_blendSpacePositions.size() == 4", false},
        // Members of the wrong type read as absent instead of throwing.
        {R"({"NodeType": "TwoNode", "Type": "float", "Min": "low", "Max": [1], "Variable": 3,
            "LeftNode": 7, "RightNode": {"NodeType": "Animation", "SeqID": "x", "LoopLength": {}}})",
         "Unknown blend tree node type: ", true},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        const auto node = BlendTreeNodeDescriptor::FromJSON(Parse(c.json));
        EXPECT_EQ(node != nullptr, c.made) << c.json;
        EXPECT_TRUE(log.Contains(c.logged)) << c.json;
    }
}

TEST(StateSystemJsonTest, TheFourLocationSpaceHasFixedTriangles) {
    const auto node = BlendTreeNodeDescriptor::FromJSON(Parse(R"({"NodeType": "BlendSpace2D", "Type": "float",
        "VariableX": "X", "VariableY": "Y", "TriangleIndices": [0, 1, 2], "Nodes": [
        {"PositionX": 0, "PositionY": 0, "BlendTree": {"NodeType": "Animation"}},
        {"PositionX": 1, "PositionY": 0, "BlendTree": {"NodeType": "Animation"}},
        {"PositionX": 0, "PositionY": 1, "BlendTree": {"NodeType": "Animation"}},
        {"PositionX": 1, "PositionY": 1, "BlendTree": {"NodeType": "Animation"}}]})"));
    ASSERT_NE(node, nullptr);
    const auto& d = static_cast<const BlendSpace2DDescriptor&>(*node);
    // The document's own list 0, 1, 2 is not used. The fixed pair splits the square along the
    // diagonal from location 0 to 3: (0, 0), (0, 1), (1, 1) and (0, 0), (1, 1), (1, 0).
    EXPECT_EQ(d.GetTriangleIndices(), (std::vector<int32_t>{0, 2, 3, 0, 3, 1}));
    // Each index is followed by a space, the last one included, so the line ends in a space before
    // its newline.
    EXPECT_NE(d.ToString(0).find("    Triangle indices: 0 2 3 0 3 1 \n}\n"), std::string::npos);
}

}  // namespace
}  // namespace tvk::graphics
